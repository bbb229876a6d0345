#pragma once
// The boot scene (build index 0): the first scene of every run.

namespace engine {
class World;
}

namespace tandem {

/// Builds the boot scene: the configuration reader `XMLReader` (kept across scenes), then the
/// loader that hands over to "MainMenu" on its first frame.
void BuildBootScene(engine::World& world);

}  // namespace tandem
