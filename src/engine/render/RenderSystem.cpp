#include "engine/render/RenderSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Script.h"
#include "engine/platform/Allocator.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameSignature.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/SceneRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace engine::render {

RenderSystem* RenderSystem::find() { return Engine::find<RenderSystem>(); }

RenderSystem::RenderSystem(platform::Window* window, Config config) : window_(window), config_(config) {
    statsClock_ = [] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    target_.pixelSize = target_.logicalSize = config_.headlessSize;
    if (const char* env = std::getenv("TD_RENDER_SCALE")) config_.renderScale = std::strtof(env, nullptr);
    if (const char* env = std::getenv("TD_SHARP_UPSCALE")) config_.sharpUpscale = std::string(env) != "0";
    if (const char* env = std::getenv("TD_FOG_CULL")) queue_.setFogCulling(std::string(env) != "0");
    if (window_ && window_->glContext()) {
        software_ = window_->softwareRenderer();
        window_->makeCurrent();
        gl::Context::begin();
        ownsContext_ = true;
        auto scene = std::make_unique<gl::SceneRenderer>();
        std::string error;
        if (scene->init(&error)) {
            scene_ = std::move(scene);
        } else {
            spdlog::error("render: cannot set up the renderer, drawing nothing: {}", error);
        }
    }
    updateTarget();
    spdlog::info("render: {} renderer, screen {}x{}, 3D {}x{}", scene_ ? "OpenGL" : "null", target_.pixelSize.x,
                 target_.pixelSize.y, scene3d_.pixelSize.x, scene3d_.pixelSize.y);
}

RenderSystem::~RenderSystem() {
    if (window_) window_->makeCurrent();
    if (scene_) {
        for (void* fence : framesInFlight_) glDeleteSync(static_cast<GLsync>(fence));
        if (fragmentQueries_[0]) glDeleteQueries(2, fragmentQueries_);
    }
    sceneImage_.reset();
    scene_.reset();
    // Meshes and textures still held elsewhere see the context end and leave their names alone.
    if (ownsContext_) gl::Context::end();
}

const DrawCounters& RenderSystem::lastFrame() const { return scene_ ? scene_->counters() : nullCounters_; }

void RenderSystem::updateTarget() {
    if (window_) {
        window_->refreshSize();
        target_.pixelSize = glm::max(window_->drawableSize(), glm::ivec2(1));
        target_.logicalSize = glm::max(window_->size(), glm::ivec2(1));
        target_.gles = window_->gles();
    }
    target_.pixelRatio =
        static_cast<float>(target_.pixelSize.x) / static_cast<float>(std::max(1, target_.logicalSize.x));
    target_.framebuffer = 0;
    Camera::setScreenSize(target_.pixelSize);

    scene3d_ = target_;
    const float scale = renderScale();
    if (scale < 1.0f && scene_) {
        const glm::ivec2 size = glm::max(glm::ivec2(glm::round(glm::vec2(target_.pixelSize) * scale)), glm::ivec2(1));
        if (!sceneImage_) sceneImage_ = std::make_unique<RenderTexture>(size.x, size.y);
        sceneImage_->resize(size.x, size.y);
        if (sceneImage_->bindForDrawing()) {
            scene3d_.framebuffer = sceneImage_->framebuffer();
            scene3d_.pixelSize = size;
        }
    } else {
        sceneImage_.reset();
    }
}

float RenderSystem::renderScale() const {
    float s = config_.renderScale;
    if (!(s > 0.0f)) {
        // Small windows are cheap enough and would lose too much detail.
        s = software_ ? static_cast<float>(kSoftwareSceneLines) / static_cast<float>(std::max(1, target_.pixelSize.y))
                      : 1.0f;
    }
    return std::clamp(s, 0.1f, 1.0f);
}

int RenderSystem::addOverlayPass(OverlayPass pass, int order, OverlaySignature signature) {
    const int id = nextOverlayId_++;
    overlays_.push_back({id, order, std::move(pass), std::move(signature)});
    std::stable_sort(overlays_.begin(), overlays_.end(),
                     [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    return id;
}

void RenderSystem::removeOverlayPass(int id) {
    overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [id](const Overlay& o) { return o.id == id; }),
                    overlays_.end());
}

void RenderSystem::requestScreenshot(std::string path) { pendingScreenshots_.push_back(std::move(path)); }

void RenderSystem::defineScriptActions(Script& script) {
    script.define(
        "screenshot", 1, 1, [this](const Script::Args& args) { requestScreenshot(args.at(0)); }, true);
}

void RenderSystem::sceneUnloading() {
    // A warm-up belongs to the scene that asked for it (the start's loading page): what is left
    // of it when that scene goes (a first run, with the driver's disk cache still empty, takes
    // long) is left to the scenes' own building, so it never slows a level or the menu.
    if (scene_ && warmUpLeft_ > 0) {
        spdlog::info("render: shader warm-up ended with its scene, {} variants left", warmUpLeft_);
        scene_->dropWarmUp();
        warmUpLeft_ = 0;
    }
    RenderSettings::reset();
    releaseVariantsPending_ = true;
    queue_.releaseLists();
    if (scene_) scene_->releaseFrameLists();
}

// At the new scene's first frame, once its renderers and lights are in place and before it
// draws: the shader variants only the scenes before it asked for go, so what the driver holds
// depends on this scene, not on how many came before. Whatever this frame draws with is built
// before it draws; the rest of what it may need follows two a frame (precompileShaders).
void RenderSystem::releaseUnwantedVariants() {
    if (!releaseVariantsPending_) return;
    releaseVariantsPending_ = false;
    if (scene_->releaseUnwanted(queue_) > 0) platform::returnFreedMemory();
}

int RenderSystem::shaderVariants() const { return scene_ ? scene_->builtVariants() : 0; }

std::optional<std::uint64_t> RenderSystem::frameSignature() {
    if (!config_.skipUnchangedFrames) return std::nullopt;
    FrameSignature s;
    s.add(target_.pixelSize);
    s.add(scene3d_.pixelSize);
    s.add(config_.sharpUpscale);
    bool alwaysChanges = false;
    addSceneToSignature(s, queue_, alwaysChanges);
    if (alwaysChanges) return std::nullopt;
    for (const Overlay& o : overlays_) {
        if (!o.signature) return std::nullopt;
        s.add(o.id);
        s.add(o.signature(target_));
    }
    return s.value();
}

void RenderSystem::render() {
    const double start = statsClock_();
    if (lastFrameMs_ >= 0.0) frameTimes_.add(start - lastFrameMs_);
    lastFrameMs_ = start;

    updateTarget();
    if (scene_) {
        window_->makeCurrent();
        queue_.beginFrame();
        releaseUnwantedVariants();
        const std::optional<std::uint64_t> signature = frameSignature();
        // A screenshot needs this frame's pixels; an uncovered window needs them again.
        const bool mustDraw = !pendingScreenshots_.empty() || (window_->takeRedrawRequest() && signature);
        if (signature && lastSignature_ == signature && !mustDraw) {
            precompileShaders();
            ++framesSkipped_;
            renderTimes_.add(statsClock_() - start);
            return;  // the picture on screen is this frame's already
        }
        lastSignature_ = signature;
        ++framesDrawn_;
        scene_->counters().reset();
        std::vector<Camera*> cameras = Camera::allCameras();
        // Increasing depth; equal depths keep texture cameras first so the screen can show them.
        std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
            if (a->depth != b->depth) return a->depth < b->depth;
            return (a->targetTexture != nullptr) > (b->targetTexture != nullptr);
        });
        bool screenDrawn = false;
        beginFragmentCount();
        for (const Camera* c : cameras) {
            if (c->targetTexture && c->drawInterval > 1 && c->targetTexture->framesDrawn() > 0 &&
                framesDrawn_ % c->drawInterval != 0)
                continue;
            scene_->drawCamera(*c, queue_, scene3d_);
            screenDrawn = screenDrawn || !c->targetTexture;
        }
        endFragmentCount();
        if (screenDrawn && scene3d_.framebuffer != target_.framebuffer) {
            // A whole multiple stretched to the nearest pixel is the scene's pixels as square
            // blocks; any other ratio is filtered, or pixels would come out uneven.
            const bool whole = target_.pixelSize.x % scene3d_.pixelSize.x == 0 &&
                               target_.pixelSize.y % scene3d_.pixelSize.y == 0 &&
                               target_.pixelSize.x / scene3d_.pixelSize.x == target_.pixelSize.y / scene3d_.pixelSize.y;
            scene_->present(sceneImage_->textureId(), target_.framebuffer, target_.pixelSize,
                            !(config_.sharpUpscale && whole));
        } else if (!screenDrawn) {
            // No camera on screen: show black rather than last frame's leftovers.
            glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
            glViewport(0, 0, target_.pixelSize.x, target_.pixelSize.y);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        for (const Overlay& o : std::vector<Overlay>(overlays_)) {
            glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
            glViewport(0, 0, target_.pixelSize.x, target_.pixelSize.y);
            o.pass(target_);
        }
        gl::checkErrors("frame");
    }
    writeScreenshots();
    if (scene_ && config_.swapBuffers) window_->swap();
    if (scene_) {
        limitFramesInFlight();
        precompileShaders();
    }
    renderTimes_.add(statsClock_() - start);
}

// After the first frame is on screen: the shader variants this scene may need, two a frame;
// once they are all built, one warmed up a frame while any are left, from the frame after the
// one that first drew once the warm-up was asked for.
void RenderSystem::precompileShaders() {
    if (framesDrawn_ == 0) return;
    const bool sceneDone = scene_->precompileFor(queue_, 2) == 0;
    if (warmUpLeft_ == 0) return;
    if (!warmUpArmed_) {
        // Not in the frame that puts the asking scene on screen: the start's first frames and
        // the first input it answers wait for none of it.
        warmUpArmed_ = framesDrawn_ > warmUpAskedAt_;
        return;
    }
    if (!sceneDone) return;
    warmUpLeft_ = scene_->warmUpNext(1);
    if (warmUpLeft_ == 0) spdlog::info("render: shader variants warmed up");
}

void RenderSystem::warmUpShaders(std::initializer_list<FogMode> fogModes) {
    if (!scene_) return;
    unsigned bits = 0;
    for (FogMode mode : fogModes) bits |= 1u << static_cast<unsigned>(mode);
    scene_->queueWarmUp(bits);
    warmUpLeft_ = scene_->warmUpNext(0);
    warmUpAskedAt_ = framesDrawn_;
    warmUpArmed_ = false;
}

// Two queries in turn: the one read was ended two frames ago, which limitFramesInFlight has
// already waited for, so reading it never stalls.
void RenderSystem::beginFragmentCount() {
    if (!countFragments_ || target_.gles) return;  // OpenGL ES 3.0 only tells whether any passed
    if (!fragmentQueries_[0]) glGenQueries(2, fragmentQueries_);
    const int q = fragmentQuery_;
    if (fragmentPending_[q]) {
        GLuint64 samples = 0;
        glGetQueryObjectui64v(fragmentQueries_[q], GL_QUERY_RESULT, &samples);
        fragments_ = static_cast<std::int64_t>(samples);
        fragmentPending_[q] = false;
    }
    glBeginQuery(GL_SAMPLES_PASSED, fragmentQueries_[q]);
}

void RenderSystem::endFragmentCount() {
    if (!countFragments_ || target_.gles) return;
    glEndQuery(GL_SAMPLES_PASSED);
    fragmentPending_[fragmentQuery_] = true;
    fragmentQuery_ = 1 - fragmentQuery_;
    scene_->counters().fragments = fragments_;
}

// Without vsync (the offscreen driver, --fast) nothing stops the CPU from queueing frames faster
// than the rasteriser draws them, and the driver keeps every queued frame's buffers alive. Wait
// for the frame before last, so at most two are in flight.
void RenderSystem::limitFramesInFlight() {
    framesInFlight_.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    while (framesInFlight_.size() > 2) {
        auto fence = static_cast<GLsync>(framesInFlight_.front());
        glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000ull);
        glDeleteSync(fence);
        framesInFlight_.pop_front();
    }
}

std::vector<std::uint8_t> RenderSystem::readScreen() const {
    if (!scene_) return {};
    const glm::ivec2 s = target_.pixelSize;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(s.x) * static_cast<std::size_t>(s.y) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, s.x, s.y, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    const std::size_t row = static_cast<std::size_t>(s.x) * 4;
    for (int y = 0; y < s.y / 2; ++y)
        std::swap_ranges(px.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)),
                         px.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y + 1)),
                         px.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(s.y - 1 - y)));
    return px;
}

void RenderSystem::writeScreenshots() {
    if (pendingScreenshots_.empty()) return;
    std::vector<std::string> paths;
    paths.swap(pendingScreenshots_);
    if (!scene_) {
        for (const auto& p : paths) spdlog::warn("render: no picture to save as {} (nothing is drawn)", p);
        return;
    }
    std::vector<std::uint8_t> px = readScreen();
    const glm::ivec2 s = target_.pixelSize;
    // The picture is opaque whatever alpha the passes left behind.
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), s.x, s.y, 32, s.x * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        spdlog::error("render: cannot make the screenshot image: {}", SDL_GetError());
        return;
    }
    for (const auto& p : paths) {
        std::error_code ec;
        const std::filesystem::path parent = std::filesystem::path(p).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        if (IMG_SavePNG(surface, p.c_str()) != 0) {
            spdlog::error("render: cannot write screenshot {}: {}", p, IMG_GetError());
            continue;
        }
        ++screenshotsWritten_;
        spdlog::info("render: screenshot {}", p);
    }
    SDL_FreeSurface(surface);
}

}  // namespace engine::render
