#pragma once
// The renderer as an engine Subsystem. Each frame render() draws every enabled camera in
// increasing depth, then the overlay passes other modules registered (the interface), then
// writes pending screenshots and swaps the window. Built with a Window it draws with OpenGL;
// built without one (--headless) it is a null renderer: the same frame loop and components,
// nothing drawn. Created by the program after the Window, destroyed before it.

#include "engine/core/Subsystem.h"
#include "engine/render/DrawCounters.h"
#include "engine/render/FrameStats.h"
#include "engine/render/FrameTarget.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderSettings.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Script;
}
namespace engine::platform {
class Window;
}
namespace engine::render::gl {
class SceneRenderer;
}  // namespace engine::render::gl

namespace engine::render {

class RenderTexture;

class RenderSystem : public Subsystem {
public:
    using OverlayPass = std::function<void(const FrameTarget&)>;
    /// What an overlay pass would draw this frame, as a digest (see FrameSignature).
    using OverlaySignature = std::function<std::uint64_t(const FrameTarget&)>;

    struct Config {
        /// Screen size the cameras assume without a window (headless).
        glm::ivec2 headlessSize{1280, 720};
        /// Swap the window's buffers at the end of render() (off for benchmarks that only finish).
        bool swapBuffers = true;
        /// Share of the window's width and height the cameras that draw on screen use: below 1
        /// the 3D is drawn into an offscreen image that is stretched to the window (sharpUpscale),
        /// and the overlays (the interface) still draw at full size, so text stays sharp.
        /// 0 picks one: 1 on a GPU; on a software rasteriser (llvmpipe, softpipe), where every
        /// pixel costs CPU time, about kSoftwareSceneLines lines of 3D. The environment
        /// variable TD_RENDER_SCALE, when set, wins (for measuring).
        float renderScale = 0.0f;
        /// Stretch the scaled 3D to the nearest pixel when the window is a whole multiple of it
        /// (each scene pixel becomes a clean square block; about 2 ms a frame cheaper than the
        /// filtered stretch at 1280x720 under llvmpipe with two threads, for harder edges);
        /// filtered otherwise, or when off. The environment variable TD_SHARP_UPSCALE (0 or 1),
        /// when set, wins (for measuring).
        bool sharpUpscale = true;
        /// Leave a frame undrawn (no drawing, no swap: the screen keeps the last picture) when
        /// everything it depends on is as it was for the frame on screen: cameras, renderers,
        /// lights, the scene's look and every overlay pass's signature. Off while any overlay
        /// pass has no signature or particles are alive; a screenshot or an exposed window
        /// always draws.
        bool skipUnchangedFrames = false;
    };
    /// Height in pixels of the 3D the automatic render scale aims at on a software rasteriser.
    static constexpr int kSoftwareSceneLines = 360;

    /// window may be null: the null renderer. The window's GL context must be current.
    explicit RenderSystem(platform::Window* window) : RenderSystem(window, Config{}) {}
    RenderSystem(platform::Window* window, Config config);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    /// The engine's renderer, or nullptr.
    static RenderSystem* find();

    /// True when drawing with OpenGL; false for the null renderer (or when GL set-up failed).
    bool drawing() const { return scene_ != nullptr; }
    platform::Window* window() const { return window_; }
    /// Drawable size in pixels (the headless size without a window).
    glm::ivec2 screenSize() const { return target_.pixelSize; }
    const FrameTarget& frameTarget() const { return target_; }
    /// The render scale in use (see Config::renderScale; 1 = cameras draw straight on screen).
    float renderScale() const;
    /// Size in pixels the on-screen cameras draw at (screenSize() times the render scale).
    glm::ivec2 sceneSize() const { return scene3d_.pixelSize; }
    /// Changes the render scale from the next frame (0 = automatic).
    void setRenderScale(float scale) { config_.renderScale = scale; }
    void setSkipUnchangedFrames(bool on) { config_.skipUnchangedFrames = on; }
    /// Leaves out what the fog hides wholly (RenderQueue; on unless TD_FOG_CULL=0).
    void setFogCulling(bool on) { queue_.setFogCulling(on); }
    /// Counts the 3D fragments that pass the depth test (DrawCounters::fragments), for --stats.
    void setCountFragments(bool on) { countFragments_ = on; }
    /// Frames drawn and presented, and frames left undrawn because nothing had changed.
    int framesDrawn() const { return framesDrawn_; }
    int framesSkipped() const { return framesSkipped_; }
    /// The next frame is drawn whatever its signature (the window was uncovered, say).
    void invalidate() { lastSignature_.reset(); }

    /// Draws after all cameras, lower order first; returns an id for removeOverlayPass.
    /// Passes run only when drawing (not in the null renderer). A pass with a signature lets
    /// unchanged frames be skipped (Config::skipUnchangedFrames); it is asked before drawing.
    int addOverlayPass(OverlayPass pass, int order = 0, OverlaySignature signature = {});
    void removeOverlayPass(int id);

    /// Writes the next drawn frame (cameras and overlays) to a PNG file. The null renderer
    /// logs a warning and writes nothing.
    void requestScreenshot(std::string path);
    /// Defines the script action "screenshot FILE" (the rest of the line is the file name).
    void defineScriptActions(Script& script);
    /// Screenshots written so far.
    int screenshotsWritten() const { return screenshotsWritten_; }

    /// Frame times: the interval between successive frames, and the time spent in render().
    const FrameStats& frameTimes() const { return frameTimes_; }
    const FrameStats& renderTimes() const { return renderTimes_; }
    /// The clock the statistics use (milliseconds, any origin); a steady clock by default.
    /// Statistics only: nothing in the frame depends on it.
    void setStatsClock(std::function<double()> nowMs) { statsClock_ = std::move(nowMs); }
    /// Cameras, draw calls, items, triangles and particles of the last frame.
    const DrawCounters& lastFrame() const;

    /// Scene shader variants built and alive (0 for the null renderer). Those a scene cannot
    /// ask for are let go at its first frame, so this follows the scene, not the scenes before.
    int shaderVariants() const;

    /// Warms up every shader variant a material can ask for under the fog modes given: from
    /// the frame after the next one drawn, one a frame while the scene's own are all built,
    /// each is built, drawn once into a small scratch image and let go again (unless the
    /// scene wants it). The software driver compiles code for a variant's first draws, and the
    /// first variant that needs a kind of code pages that part of its compiler in; warmed at
    /// the start, behind a loading page, no later scene's first frames stop for that, and
    /// what the process holds does not grow as scenes bring new variants. It ends with the
    /// scene it was asked for in: the next scene builds what it needs itself, as without a
    /// warm-up. Nothing for the null renderer.
    void warmUpShaders(std::initializer_list<FogMode> fogModes);
    /// Variants still to warm up (0 once done, or when none were asked for).
    int shadersToWarmUp() const { return warmUpLeft_; }

    /// Reads the window's drawn image (RGBA, rows top first); empty when not drawing.
    std::vector<std::uint8_t> readScreen() const;

    void render() override;
    void sceneUnloading() override;

private:
    void updateTarget();
    void writeScreenshots();

    platform::Window* window_ = nullptr;
    Config config_;
    FrameTarget target_;
    FrameTarget scene3d_;  ///< where on-screen cameras draw: target_, or the scaled image
    std::unique_ptr<RenderTexture> sceneImage_;
    bool software_ = false;
    std::unique_ptr<gl::SceneRenderer> scene_;
    DrawCounters nullCounters_;
    RenderQueue queue_;
    struct Overlay {
        int id;
        int order;
        OverlayPass pass;
        OverlaySignature signature;
    };
    /// This frame's digest, or nothing when the frame must be drawn whatever came before.
    std::optional<std::uint64_t> frameSignature();
    std::optional<std::uint64_t> lastSignature_;
    void precompileShaders();
    int warmUpLeft_ = 0;
    int warmUpAskedAt_ = 0;     ///< frames drawn when the warm-up was asked for
    bool warmUpArmed_ = false;  ///< a frame has been drawn since: warming may go on
    void releaseUnwantedVariants();
    bool releaseVariantsPending_ = false;  ///< a scene was unloaded; its own variants go at the next frame
    void beginFragmentCount();
    void endFragmentCount();
    bool countFragments_ = false;
    unsigned fragmentQueries_[2] = {0, 0};
    int fragmentQuery_ = 0;  ///< the one this frame uses
    bool fragmentPending_[2] = {false, false};
    std::int64_t fragments_ = -1;  ///< the latest result read
    int framesDrawn_ = 0;
    int framesSkipped_ = 0;
    std::vector<Overlay> overlays_;
    int nextOverlayId_ = 1;
    std::vector<std::string> pendingScreenshots_;
    std::deque<void*> framesInFlight_;  // GLsync fences of the last frames
    void limitFramesInFlight();
    int screenshotsWritten_ = 0;
    FrameStats frameTimes_;
    FrameStats renderTimes_;
    std::function<double()> statsClock_;
    double lastFrameMs_ = -1.0;
    bool ownsContext_ = false;
};

}  // namespace engine::render
