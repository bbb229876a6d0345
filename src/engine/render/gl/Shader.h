#pragma once
// A linked GLSL program. Sources are given without a version line; shaderHeader() is prepended
// so the same text builds for desktop GL 3.3 and GL ES 3.0. Used by the renderer and the UI.

#include "engine/render/gl/Gl.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <unordered_map>

namespace engine::render::gl {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ShaderProgram(ShaderProgram&& o) noexcept;
    ShaderProgram& operator=(ShaderProgram&& o) noexcept;

    /// Compiles and links; on failure returns false, logs, and puts the compiler's log in *log.
    bool build(std::string_view vertexSource, std::string_view fragmentSource, std::string* log = nullptr,
               std::string_view name = "shader");
    bool valid() const { return program_ != 0; }
    GLuint id() const { return program_; }
    void use() const { glUseProgram(program_); }
    /// Cached uniform location (-1 when the uniform is absent or optimised away).
    GLint uniform(const char* name) const;

    void set(const char* name, int v) const { glUniform1i(uniform(name), v); }
    void set(const char* name, float v) const { glUniform1f(uniform(name), v); }
    void set(const char* name, const glm::vec2& v) const { glUniform2f(uniform(name), v.x, v.y); }
    void set(const char* name, const glm::vec3& v) const { glUniform3f(uniform(name), v.x, v.y, v.z); }
    void set(const char* name, const glm::vec4& v) const { glUniform4f(uniform(name), v.x, v.y, v.z, v.w); }
    void set(const char* name, const glm::mat4& m) const;

private:
    void release();
    GLuint program_ = 0;
    std::uint64_t generation_ = 0;
    mutable std::unordered_map<std::string, GLint> uniforms_;
};

/// Compiles one shader stage; 0 on failure with the log in *log.
GLuint compileShader(GLenum stage, std::string_view source, std::string* log);

}  // namespace engine::render::gl
