#include "engine/platform/Window.h"

#include <epoxy/gl.h>
#include <SDL.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <vector>

namespace engine::platform {

bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

namespace {

void setContextAttributes(bool gles, int samples) {
    SDL_GL_ResetAttributes();
    if (gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

}  // namespace

std::unique_ptr<Window> Window::create(const WindowConfig& config, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
        spdlog::warn("platform: {}", why);
        if (error) *error = why;
        return nullptr;
    };

    // Without a display SDL would fail to open x11; the offscreen driver still gives an EGL
    // pbuffer context through Mesa, so screenshots work on a machine with no X server.
    std::string driver = config.videoDriver;
    const char* envDriver = std::getenv("SDL_VIDEODRIVER");
    if (driver.empty() && !(envDriver && *envDriver) && !hasDisplay()) driver = "offscreen";
    if (!driver.empty()) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);

    std::unique_ptr<Window> w(new Window());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(std::string("SDL video init failed: ") + SDL_GetError());
    w->videoInit_ = true;
    w->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (config.onVideoReady) {
        config.onVideoReady();
        // What that started may be bringing up SDL's audio on its own thread, so a window that
        // fails from here on leaves video up rather than quit a subsystem beside it.
        w->videoInit_ = false;
    }

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.hidden) flags |= SDL_WINDOW_HIDDEN;

    // A software rasteriser gets no MSAA unless asked: it would cost more than the whole rest of
    // the frame. So unless it is, the first try has none, and only a GPU is made again with the
    // samples asked for (a software start then makes its window and context once). Drivers
    // without MSAA refuse either the window or the context: the last try has none again.
    const bool wantMsaa = config.msaaSamples > 0;
    std::vector<int> tries;
    if (!wantMsaa) tries = {0};
    else if (config.msaaOnSoftware) tries = {config.msaaSamples, 0};
    else tries = {0, config.msaaSamples, 0};
    for (std::size_t t = 0; t < tries.size(); ++t) {
        const int samples = tries[t];
        const bool last = t + 1 == tries.size();
        setContextAttributes(config.gles, samples);
        w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      config.size.x, config.size.y, flags);
        if (!w->window_) {
            if (last) return fail(std::string("cannot open window: ") + SDL_GetError());
            continue;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            SDL_GL_MakeCurrent(w->window_, w->context_);
            const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
            w->renderer_ = r ? r : "";
            const bool probe = t == 0 && samples == 0 && wantMsaa && !last;
            if (!probe || w->softwareRenderer()) break;
            SDL_GL_DeleteContext(w->context_);
            w->context_ = nullptr;
        }
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
        if (last) return fail(std::string("cannot create GL context: ") + SDL_GetError());
    }
    if (!w->context_) return fail("cannot create GL context");
    w->gles_ = config.gles;
    SDL_GL_MakeCurrent(w->window_, w->context_);
    if (SDL_GL_SetSwapInterval(config.vsync ? 1 : 0) != 0 && config.vsync) SDL_GL_SetSwapInterval(0);

    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    w->samples_ = samples;
    int db = 1;
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &db);
    w->doubleBuffered_ = db != 0;
    w->refreshSize();
    spdlog::info("platform: {} window {}x{} (drawable {}x{}), {} on {}, MSAA {}", w->driver_, w->size_.x, w->size_.y,
                 w->drawable_.x, w->drawable_.y, reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                 reinterpret_cast<const char*>(glGetString(GL_RENDERER)), w->samples_);
    w->videoInit_ = true;  // an open window quits video when it closes, at the end of the run
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::refreshSize() {
    if (!window_) return;
    SDL_GetWindowSize(window_, &size_.x, &size_.y);
    SDL_GL_GetDrawableSize(window_, &drawable_.x, &drawable_.y);
}

bool Window::handleEvent(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT || !window_ || event.window.windowID != SDL_GetWindowID(window_)) return false;
    const glm::ivec2 before = drawable_;
    const glm::ivec2 beforeSize = size_;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            refreshSize();
            redraw_ = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: redraw_ = true; break;
        default: break;
    }
    return before != drawable_ || beforeSize != size_;
}

void Window::swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

bool Window::presentCleared(glm::vec4 color) {
    if (!makeCurrent()) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawable_.x, drawable_.y);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
    swap();
    return true;
}

void Window::setTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

bool Window::softwareRenderer() const {
    return renderer_.find("llvmpipe") != std::string::npos || renderer_.find("softpipe") != std::string::npos ||
           renderer_.find("swrast") != std::string::npos;
}

bool Window::makeCurrent() { return window_ && context_ && SDL_GL_MakeCurrent(window_, context_) == 0; }

}  // namespace engine::platform
