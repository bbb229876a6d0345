/*
 * Turns a DrawList into OpenGL draw calls and hooks that into the renderer as an overlay pass. The
 * overlay's signature callback builds the frame's list and hashes it; the draw callback then hands
 * the list to UiRenderer, which sets up its GL objects when needed, uploads changed sprites and
 * issues a call per non-empty batch. GL names are tied to the context generation they were made
 * in, so a new context leads to new objects rather than reuse of old names.
 */
#include "engine/ui/UiRenderer.h"

#include "engine/render/FrameSignature.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/Texture2D.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiSystem.h"

#include <spdlog/spdlog.h>
#include <cstddef>

namespace engine::ui {

namespace gl = engine::render::gl;

namespace {
// Positions arrive in target pixels with the origin at the bottom left. On a 1920 wide target x =
// 960 becomes 960 / 1920 * 2 - 1 = 0, the middle of clip space.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uTarget;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uTarget * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv) * vColor;
}
)";

// Returns early when the texture belongs to this context and holds the sprite's current version. A
// new context needs a new name; a new version alone refills the existing one.
void uploadSprite(const Sprite& s, std::uint64_t generation) {
    Sprite::GpuHandle& h = s.gpu();
    const bool fresh = h.texture == 0 || h.context != generation;
    if (!fresh && h.version == s.version()) return;
    if (fresh) {
        // A name from a context that is gone is not ours to delete.
        h.texture = 0;
        glGenTextures(1, &h.texture);
        h.context = generation;
    }
    glBindTexture(GL_TEXTURE_2D, h.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, std::max(1, s.width()), std::max(1, s.height()), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, s.pixels().empty() ? nullptr : s.pixels().data());
    // A 1x1 picture has no smaller levels, and without pixels there is nothing to reduce. The
    // minifying filter below must agree with this choice, since a mipmap filter needs a complete
    // set of levels.
    const bool mip = s.smooth() && s.mipmaps() && (s.width() > 1 || s.height() > 1) && !s.pixels().empty();
    if (mip) gl::uploadMipLevels(s.pixels().data(), s.width(), s.height());
    else glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    s.smooth() ? (mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, s.smooth() ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Recorded before the pixels go, so that later draws take the early return and do not ask for
    // them again.
    h.version = s.version();
    // A picture painted in code can be painted again should it be wanted: no CPU copy is kept.
    s.dropPixels();
}
}  // namespace

UiRenderer::~UiRenderer() { release(); }

// Deletes the GL objects only while the context that made them is still current in generation;
// otherwise the same numbers could name another context's objects. Either way the members go back
// to zero.
void UiRenderer::release() {
    if (generation_ && gl::Context::alive() && gl::Context::generation() == generation_) {
        if (vbo_) glDeleteBuffers(1, &vbo_);
        if (vao_) glDeleteVertexArrays(1, &vao_);
        if (white_) glDeleteTextures(1, &white_);
    }
    vao_ = vbo_ = white_ = 0;
    generation_ = 0;
}

// Makes the shader, vertex layout and white texture once per context generation. The generation is
// stored before the shader is built, so a failure is remembered for this context and tried again
// only in a new one.
bool UiRenderer::ensure() {
    if (!gl::Context::alive()) return false;
    if (generation_ == gl::Context::generation() && shader_.valid()) return true;
    if (failed_ && generation_ == gl::Context::generation()) return false;
    // Names left from an earlier context are forgotten, not deleted, because they mean nothing in
    // this one.
    vao_ = vbo_ = white_ = 0;
    generation_ = gl::Context::generation();
    std::string log;
    if (!shader_.build(kVertex, kFragment, &log, "ui")) {
        // failed_ still holds the previous attempt's result here, so repeated failures across
        // contexts log once.
        if (!failed_) spdlog::error("ui: interface shader does not build: {}", log);
        failed_ = true;
        return false;
    }
    failed_ = false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    // Batches without a texture sample this single white pixel, which leaves the vertex colour
    // unchanged and lets one shader serve them all.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return gl::checkErrors("ui setup");
}

bool UiRenderer::draw(const DrawList& list, glm::ivec2 pixels, unsigned framebuffer) {
    lastTriangles_ = lastBatches_ = 0;
    if (!ensure()) return false;
    // Comes after ensure, which guarantees a live context, and before the empty-list return, so
    // discarded textures are freed even when nothing is drawn.
    for (unsigned t : gpu_garbage::take(generation_)) glDeleteTextures(1, &t);
    if (list.vertices().empty()) return true;

    // These three switches are put back after drawing, so the passes that follow find them as they
    // were.
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE), blend = glIsEnabled(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, pixels.x, pixels.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses a factor of one so that coverage adds up properly: 0.5 drawn over an opaque
    // target gives 0.5 + 1 * 0.5 = 1, where the colour factor would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    shader_.use();
    shader_.set("uTarget", glm::vec2(pixels));
    shader_.set("uTex", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices().size() * sizeof(UiVertex)),
                 list.vertices().data(), GL_STREAM_DRAW);
    // Batches are drawn in list order because, without a depth test, later ones must cover earlier
    // ones.
    for (const DrawBatch& b : list.batches()) {
        if (b.count == 0) continue;
        if (b.externalTexture) {
            glBindTexture(GL_TEXTURE_2D, b.externalTexture);
        } else if (b.sprite) {
            // The upload may return without binding anything, so the bind after it is always
            // needed.
            uploadSprite(*b.sprite, generation_);
            glBindTexture(GL_TEXTURE_2D, b.sprite->gpu().texture);
        } else {
            glBindTexture(GL_TEXTURE_2D, white_);
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        lastTriangles_ += b.count / 3;
        ++lastBatches_;
    }
    glBindVertexArray(0);
    if (depth) glEnable(GL_DEPTH_TEST);
    if (cull) glEnable(GL_CULL_FACE);
    if (!blend) glDisable(GL_BLEND);
    return gl::checkErrors("ui draw");
}

UiOverlay::UiOverlay(UiSystem& ui, render::RenderSystem& renderer, int order) : ui_(ui), render_(renderer) {
    // Without GL (the null renderer) passes never run; UiSystem keeps its own screen size then.
    if (!renderer.drawing()) return;
    // UiSystem::render stops building from here on; otherwise the list would be built twice a
    // frame.
    ui_.setBuildInRender(false);
    // The signature builds the frame's list; the pass then draws that list (or builds its own
    // when the renderer did not ask).
    pass_ = render_.addOverlayPass(
        [this](const render::FrameTarget& t) {
            // The flag is used up by each draw, so a list built for one signature is not taken for
            // a later frame.
            const DrawList& list = prebuilt_ ? ui_.drawList() : ui_.build(t.pixelSize);
            prebuilt_ = false;
            gl_.draw(list, t.pixelSize, t.framebuffer);
        },
        order,
        [this](const render::FrameTarget& t) {
            prebuilt_ = true;
            return signatureOf(ui_.build(t.pixelSize));
        });
}

std::uint64_t signatureOf(const DrawList& list) {
    render::FrameSignature s;
    s.addBytes(list.vertices().data(), list.vertices().size() * sizeof(UiVertex));
    for (const DrawBatch& b : list.batches()) {
        s.add(b.sprite.get());
        // Pixels can change while the sprite's address stays the same; the version makes that
        // visible in the digest.
        if (b.sprite) s.add(b.sprite->version());
        // A camera's texture changes with what its camera sees, which the renderer hashes itself.
        s.add(b.externalTexture);
        s.add(b.first);
        s.add(b.count);
    }
    return s.value();
}

// The callbacks capture this object, so the pass must go before it does. A zero pass_ means none
// was added and there is nothing to undo.
UiOverlay::~UiOverlay() {
    if (!pass_) return;
    render_.removeOverlayPass(pass_);
    ui_.setBuildInRender(true);
}

}  // namespace engine::ui
