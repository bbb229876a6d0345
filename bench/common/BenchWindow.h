#pragma once
// The window every drawing benchmark opens: hidden, vsync off (frames are timed uncapped),
// SDL's offscreen driver unless SDL_VIDEODRIVER names another. On failure the benchmark is
// skipped with the reason and nullptr comes back.

#include "engine/platform/Window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace bench {

inline engine::platform::WindowConfig offscreenConfig() {
    engine::platform::WindowConfig wc;
    wc.hidden = true;
    wc.vsync = false;
    if (!std::getenv("SDL_VIDEODRIVER")) wc.videoDriver = "offscreen";
    return wc;
}

inline std::unique_ptr<engine::platform::Window> openWindow(benchmark::State& state,
                                                            const engine::platform::WindowConfig& wc) {
    std::string error;
    auto window = engine::platform::Window::create(wc, &error);
    if (!window) state.SkipWithError(("no GL context: " + error).c_str());
    return window;
}

}  // namespace bench
