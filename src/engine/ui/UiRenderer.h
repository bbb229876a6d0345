#pragma once
// Draws the interface's DrawList with OpenGL over whatever is in the framebuffer (the 3D
// view): alpha-blended, no depth, in list order. Sprites are uploaded on first draw and again
// after their pixels change. Lives while a GL context does; call draw with it current.
//
// The program plugs it in as the renderer's overlay pass:
//   ui.setBuildInRender(false);
//   renderSystem.addOverlay([&](const render::FrameTarget& t) { uiRenderer.draw(ui.build(t.pixelSize), t.pixelSize,
//   t.framebuffer); });

#include "engine/core/Subsystem.h"
#include "engine/render/gl/Shader.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace engine::render {
class RenderSystem;
}

namespace engine::ui {

class DrawList;
class UiSystem;

class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Draws into `framebuffer` (0 = the window) of `pixels` size. False without a live context
    /// or when the shader does not build (logged once).
    bool draw(const DrawList& list, glm::ivec2 pixels, unsigned framebuffer = 0);

    /// Triangles drawn by the last call (for the frame statistics).
    std::uint32_t lastTriangles() const { return lastTriangles_; }
    std::uint32_t lastBatches() const { return lastBatches_; }

private:
    bool ensure();
    void release();

    render::gl::ShaderProgram shader_;
    unsigned vao_ = 0, vbo_ = 0, white_ = 0;
    std::uint64_t generation_ = 0;
    bool failed_ = false;
    std::uint32_t lastTriangles_ = 0, lastBatches_ = 0;
};

/// A digest of a list's triangles, textures and their versions (the overlay's frame signature).
std::uint64_t signatureOf(const DrawList& list);

/// Draws the UiSystem's frame as an overlay pass of the renderer, after every camera and before
/// screenshots and the swap: while it lives the UiSystem builds its DrawList in that pass at the
/// drawable's pixel size. Add it as a subsystem after both (engine.addSubsystem<UiOverlay>(ui,
/// renderer)) so it goes before them; it has no frame phases of its own. With the null renderer
/// it does nothing.
class UiOverlay : public Subsystem {
public:
    UiOverlay(UiSystem& ui, render::RenderSystem& renderer, int order = 100);
    ~UiOverlay() override;
    UiOverlay(const UiOverlay&) = delete;
    UiOverlay& operator=(const UiOverlay&) = delete;

    UiRenderer& renderer() { return gl_; }

private:
    UiSystem& ui_;
    render::RenderSystem& render_;
    UiRenderer gl_;
    int pass_ = 0;
    bool prebuilt_ = false;  ///< the renderer's signature call built this frame's list
};

}  // namespace engine::ui
