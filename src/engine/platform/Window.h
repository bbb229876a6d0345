#pragma once
// The game window and its GL context. The program creates one at start (not in --headless);
// the renderer draws into it and the input layer forwards window events to it.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine::platform {

#if defined(TD_PORTRAIT)
inline constexpr glm::ivec2 kDefaultWindowSize{720, 1280};
#else
inline constexpr glm::ivec2 kDefaultWindowSize{1280, 720};
#endif

struct WindowConfig {
    std::string title = "Tandem Drive";
    glm::ivec2 size = kDefaultWindowSize;  ///< logical size (screen points)
    bool resizable = true;
    bool highDpi = true;
    bool hidden = false;  ///< tests and benchmarks do not need it on screen
    int msaaSamples = 4;  ///< falls back to no MSAA when the driver refuses
    /// Keep MSAA on a software rasteriser (llvmpipe), where it costs about 2.5x the frame time.
    bool msaaOnSoftware = false;
    bool vsync = true;
#if defined(TD_GLES)
    bool gles = true;  ///< OpenGL ES 3.0 instead of desktop 3.3 core
#else
    bool gles = false;  ///< OpenGL ES 3.0 instead of desktop 3.3 core
#endif
    /// SDL video driver to use ("offscreen", "x11", ...). Empty: SDL_VIDEODRIVER if set, else
    /// "offscreen" when there is no display, else SDL's choice.
    std::string videoDriver;
    /// Called once SDL's video is up, before the window and its context are made (the slow part
    /// on a software rasteriser): work that must not run during SDL's own initialisation, such
    /// as opening the sound device on another thread, can start here and overlap the rest.
    std::function<void()> onVideoReady;
};

/// True when an X11 or Wayland display is named in the environment.
bool hasDisplay();

class Window {
public:
    /// Initialises SDL video, opens the window and makes its GL context current.
    /// Returns nullptr (and the reason in *error) when no window or context can be made.
    static std::unique_ptr<Window> create(const WindowConfig& config, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Logical size in screen points.
    glm::ivec2 size() const { return size_; }
    /// Size of the drawable in pixels (larger than size() on high-DPI screens).
    glm::ivec2 drawableSize() const { return drawable_; }
    /// The input layer hands over every SDL_WINDOWEVENT here; returns true when the size changed.
    bool handleEvent(const SDL_Event& event);
    /// Re-reads the sizes from SDL (the renderer calls it once a frame).
    void refreshSize();

    void swap();
    /// Clears the window to one colour and shows it: a first frame that needs no shader, for
    /// the moments before the renderer is ready. False without a GL context.
    bool presentCleared(glm::vec4 color);
    /// True once after the window was shown, uncovered or resized: what is on screen may be
    /// gone, so a renderer that leaves unchanged frames undrawn must draw the next one.
    bool takeRedrawRequest() {
        const bool r = redraw_;
        redraw_ = false;
        return r;
    }
    void setTitle(const std::string& title);
    bool makeCurrent();

    SDL_Window* sdlWindow() const { return window_; }
    void* glContext() const { return context_; }
    const std::string& videoDriver() const { return driver_; }
    bool offscreen() const { return driver_ == "offscreen"; }
    /// GL_RENDERER of the context ("llvmpipe (LLVM 15.0.6, 256 bits)", ...).
    const std::string& glRenderer() const { return renderer_; }
    /// True on a software rasteriser.
    bool softwareRenderer() const;
    bool gles() const { return gles_; }
    /// MSAA samples of the default framebuffer (0 without).
    int samples() const { return samples_; }
    bool doubleBuffered() const { return doubleBuffered_; }

private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string driver_;
    std::string renderer_;
    glm::ivec2 size_{0};
    glm::ivec2 drawable_{0};
    int samples_ = 0;
    bool gles_ = false;
    bool doubleBuffered_ = true;
    bool videoInit_ = false;
    bool redraw_ = true;
};

}  // namespace engine::platform
