#pragma once
// The interface's colours, shared by every scene's pages: dark panels over a veil, the game's
// orange for actions, green to go on, gold for coins and titles.

#include <glm/glm.hpp>

namespace tandem::palette {

inline constexpr glm::vec4 panel{0.10f, 0.13f, 0.20f, 0.92f};
inline constexpr glm::vec4 veil{0.0f, 0.0f, 0.0f, 0.55f};
inline constexpr glm::vec4 idle{0.25f, 0.30f, 0.40f, 1.0f};
inline constexpr glm::vec4 action{1.0f, 0.55f, 0.10f, 1.0f};
inline constexpr glm::vec4 green{0.20f, 0.75f, 0.35f, 1.0f};
inline constexpr glm::vec4 blue{0.20f, 0.50f, 0.95f, 1.0f};
inline constexpr glm::vec4 red{0.90f, 0.25f, 0.25f, 1.0f};
inline constexpr glm::vec4 gold{1.0f, 0.84f, 0.25f, 1.0f};

}  // namespace tandem::palette
