#pragma once
// "MainMenu" (build index 1) until the real menu pages exist: a plain scene to land in.

namespace engine {
class World;
}

namespace tandem {

void BuildPlaceholderMenu(engine::World& world);

} // namespace tandem
