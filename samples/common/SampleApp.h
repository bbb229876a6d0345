#pragma once
// What every sample program shares: its window, its engine on the right clock, and the frame loop
// that either runs until the window is closed (or Escape) or renders a fixed number of frames and
// saves the last one as a PNG.

#include "engine/core/Engine.h"
#include "engine/platform/Window.h"

#include <memory>
#include <string>

namespace engine::render {
class RenderSystem;
}

namespace sample {

struct Run {
    std::string name;        ///< the program's name, for the title and messages
    std::string screenshot;  ///< non-empty: render `frames` frames on the virtual clock, save the last
    int frames = 30;
    bool headless = false;  ///< no window: run `frames` frames with the null renderer
};

/// Takes --screenshot FILE and --frames N at argv[i] (moving i past them); false for others.
bool takeCommonOption(int argc, char** argv, int& i, Run& run);

/// Opens the sample's window; prints why and returns null when it cannot.
std::unique_ptr<engine::platform::Window> openWindow(const Run& run, engine::platform::WindowConfig config = {});

/// An engine on the real clock, or on the virtual clock for a screenshot so the picture is the
/// same on every run.
std::unique_ptr<engine::Engine> makeEngine(const Run& run);

/// The frame loop. Samples without the input subsystem still close on the window's close button
/// and Escape.
void runFrames(engine::Engine& engine, engine::render::RenderSystem& renderer, engine::platform::Window* window,
               const Run& run);

}  // namespace sample
