/*
 * Turns GLSL text into linked programs and remembers where their uniforms live. build() sends both
 * stages through compileShader(), links them, and stores the program with the context generation
 * it was made in. program_ stays 0 until a link succeeds, so valid() is true only for a usable
 * program. uniform() then fills its name cache lazily, and release() empties it along with the
 * program.
 */
#include "engine/render/gl/Shader.h"

#include <spdlog/spdlog.h>
#include <glm/gtc/type_ptr.hpp>

#include <vector>

namespace engine::render::gl {

GLuint compileShader(GLenum stage, std::string_view source, std::string* log) {
    const std::string full = std::string(shaderHeader()) + std::string(source);
    const char* text = full.c_str();
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed byte, so buf.data() is a terminated string even when the driver reports
    // a log length of 0.
    std::vector<char> buf(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
    glGetShaderInfoLog(s, len, nullptr, buf.data());
    if (log) *log = buf.data();
    glDeleteShader(s);
    return 0;
}

ShaderProgram::~ShaderProgram() { release(); }

ShaderProgram::ShaderProgram(ShaderProgram&& o) noexcept
    : program_(o.program_), generation_(o.generation_), uniforms_(std::move(o.uniforms_)) {
    // The source gives up its program, so its destructor deletes nothing.
    o.program_ = 0;
}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& o) noexcept {
    if (this != &o) {
        release();
        program_ = o.program_;
        generation_ = o.generation_;
        uniforms_ = std::move(o.uniforms_);
        o.program_ = 0;
    }
    return *this;
}

void ShaderProgram::release() {
    // Program names belong to one context: after a new one is made, the same number may name
    // someone else's object, so an old name is only forgotten.
    if (program_ && Context::alive() && Context::generation() == generation_) glDeleteProgram(program_);
    program_ = 0;
    uniforms_.clear();
}

bool ShaderProgram::build(std::string_view vertexSource, std::string_view fragmentSource, std::string* log,
                          std::string_view name) {
    // The old program goes first, so a failed build leaves the object invalid rather than still
    // drawing with the previous shader. Its cached locations go too, as they hold for one link
    // only.
    release();
    std::string err;
    GLuint vs = compileShader(GL_VERTEX_SHADER, vertexSource, &err);
    if (!vs) {
        spdlog::error("render: vertex shader '{}' failed: {}", name, err);
        if (log) *log = err;
        return false;
    }
    GLuint fs = compileShader(GL_FRAGMENT_SHADER, fragmentSource, &err);
    if (!fs) {
        spdlog::error("render: fragment shader '{}' failed: {}", name, err);
        if (log) *log = err;
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Detached, the stages are really deleted: an attached one lives on with its compiled code
    // (on a software rasteriser, much of what the program itself takes) for relinks we never do.
    glDetachShader(p, vs);
    glDetachShader(p, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> buf(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
        glGetProgramInfoLog(p, len, nullptr, buf.data());
        spdlog::error("render: shader '{}' failed to link: {}", name, buf.data());
        if (log) *log = buf.data();
        glDeleteProgram(p);
        return false;
    }
    program_ = p;
    generation_ = Context::generation();
    return true;
}

GLint ShaderProgram::uniform(const char* name) const {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const GLint loc = glGetUniformLocation(program_, name);
    // A missing uniform's -1 is cached as well, so it is asked for once; GL silently ignores
    // values set at location -1.
    uniforms_.emplace(name, loc);
    return loc;
}

// glUniform calls write to the program in use, so use() must come before any set(). glm stores
// columns first as GL does, hence no transpose.
void ShaderProgram::set(const char* name, const glm::mat4& m) const {
    glUniformMatrix4fv(uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace engine::render::gl
