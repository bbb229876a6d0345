/*
 * Carries a sample program from its command line to the end of its frame loop, with one Run record
 * steering the steps. The options must be read first, because the window title, the choice of
 * clock and the end of the loop are taken from that record. A screenshot path switches the engine
 * to the virtual clock and makes the loop count frames. A headless run is counted too, but stays
 * on the real clock.
 */
#include "SampleApp.h"

#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace sample {

// An option in last place, with no value after it, is refused like an unknown one. On success i
// rests on the value, so the caller's own ++i reaches the next option.
bool takeCommonOption(int argc, char** argv, int& i, Run& run) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return false;
    if (a == "--screenshot") run.screenshot = argv[++i];
    else if (a == "--frames") run.frames = std::atoi(argv[++i]);
    else return false;
    return true;
}

std::unique_ptr<engine::platform::Window> openWindow(const Run& run, engine::platform::WindowConfig config) {
    config.title = run.name;
    std::string error;
    auto window = engine::platform::Window::create(config, &error);
    if (!window) std::fprintf(stderr, "%s: %s\n", run.name.c_str(), error.c_str());
    return window;
}

std::unique_ptr<engine::Engine> makeEngine(const Run& run) {
    const bool fixed = !run.screenshot.empty();
    std::unique_ptr<engine::Clock> clock;
    if (fixed) clock = std::make_unique<engine::VirtualClock>();
    else clock = std::make_unique<engine::RealClock>();
    return std::make_unique<engine::Engine>(std::move(clock),
                                            engine::Engine::Config{1.0 / 60.0, fixed ? 0.0 : 1.0 / 60.0});
}

namespace {

// Without the input subsystem nobody reads SDL's queue: do the little a window needs.
bool pumpWindowEvents(engine::platform::Window& window) {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) open = false;
        if (e.type == SDL_WINDOWEVENT) window.handleEvent(e);
    }
    return open;
}

}  // namespace

void runFrames(engine::Engine& engine, engine::render::RenderSystem& renderer, engine::platform::Window* window,
               const Run& run) {
    const bool counted = !run.screenshot.empty() || run.headless;
    for (int frame = 0;; ++frame) {
        // With an Input subsystem present the local event pump must stay out, or it would take
        // events from the same queue.
        engine::input::Input* input = engine::input::Input::find();
        if (window && !input && !pumpWindowEvents(*window)) break;
        // Frames count from 0: with 30, the request is made just before frame 29 runs, and the
        // loop ends right after it.
        if (!run.screenshot.empty() && frame == run.frames - 1) renderer.requestScreenshot(run.screenshot);
        engine.frame();
        if (engine.quitRequested() || (counted && frame >= run.frames - 1)) break;
        if (input && input->keyDown(SDL_SCANCODE_ESCAPE)) break;
    }
}

}  // namespace sample
