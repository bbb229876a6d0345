#pragma once
// Real input for tests: a hidden window on SDL's offscreen driver (one per test suite, as
// opening GL contexts is slow), and SDL mouse events pushed into SDL's own queue, so the engine's
// input pump reads them exactly as it reads a player's.

#include "engine/platform/Window.h"

#include <gtest/gtest.h>
#include <SDL.h>
#include <glm/glm.hpp>

#include <string>

namespace enginetest {

/// A hidden offscreen window of `size`, or nullptr with the reason in `skipReason`.
inline engine::platform::Window* openOffscreenWindow(glm::ivec2 size, std::string& skipReason) {
    engine::platform::WindowConfig wc;
    wc.videoDriver = "offscreen";
    wc.size = size;
    wc.hidden = true;
    wc.msaaSamples = 0;
    wc.vsync = false;
    std::string error;
    engine::platform::Window* window = engine::platform::Window::create(wc, &error).release();
    if (!window) skipReason = "no offscreen window: " + error;
    return window;
}

inline void pushSdlEvent(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

/// The left mouse button going down or up at window point `at`.
inline void pushMouseButton(engine::platform::Window& window, bool down, glm::vec2 at) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(window.sdlWindow());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(at.x);
    e.button.y = static_cast<int>(at.y);
    pushSdlEvent(e);
}

/// The mouse moving to window point `at`, with the left button held or not.
inline void pushMouseMove(engine::platform::Window& window, glm::vec2 at, bool held) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window.sdlWindow());
    e.motion.state = held ? SDL_BUTTON_LMASK : 0;
    e.motion.x = static_cast<int>(at.x);
    e.motion.y = static_cast<int>(at.y);
    pushSdlEvent(e);
}

}  // namespace enginetest
