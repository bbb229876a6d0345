#pragma once
// One-call builders for the usual widget trees, for scene builders and samples: each creates
// named objects under a parent, placed at one anchor point (anchor = pivot) with a position and
// size in canvas units, and returns the main component. Rounded looks use nine-sliced sprites
// from icons::roundedRect, shared between widgets.
//
// Texts and labels given here are interface texts: any with a letter in it is localised (its
// English words are the message id, see Text::setKey), and each may shrink to kShrinkLimit of
// its size to fit its box in a longer language.

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace engine {
class World;
class Transform;
}  // namespace engine

namespace engine::ui::widgets {

/// Where an element goes: anchor point of the parent (also the pivot), offset and size.
struct Place {
    glm::vec2 pos{0.0f};
    glm::vec2 size{100.0f};
    glm::vec2 anchor{0.5f};
};

/// How far a builder-made text may shrink to fit its box (fraction of its font size).
inline constexpr float kShrinkLimit = 0.6f;

/// Sets an interface text as the builders do: localised when it has a letter in it, plain
/// otherwise ("0", "1/35"), at `fontSize`, allowed to shrink to kShrinkLimit of it.
void setLabel(Text& t, const std::string& s, float fontSize);

/// A root object with a Canvas (1920x1080 reference, matching height).
Canvas& canvas(World& world, const std::string& name = "Canvas", int sortOrder = 0);
/// An empty element.
RectTransform& rect(World& world, Transform& parent, const std::string& name, const Place& at);
/// Element stretched over its parent with insets.
RectTransform& fill(World& world, Transform& parent, const std::string& name, float inset = 0.0f);
/// Rounded panel (radius in canvas units; 0 = square corners).
Image& panel(World& world, Transform& parent, const std::string& name, const Place& at, glm::vec4 color,
             float radius = 24.0f);
Text& text(World& world, Transform& parent, const std::string& name, const std::string& s, const Place& at,
           float fontSize = 40.0f, glm::vec4 color = glm::vec4(1.0f), HAlign align = HAlign::Center);
Image& image(World& world, Transform& parent, const std::string& name, std::shared_ptr<const Sprite> sprite,
             const Place& at, glm::vec4 color = glm::vec4(1.0f));
/// Rounded button with a centred label child "Text" (empty label: none).
Button& button(World& world, Transform& parent, const std::string& name, const std::string& label, const Place& at,
               glm::vec4 color, glm::vec4 labelColor = glm::vec4(1.0f), float fontSize = 40.0f);
/// Track "Background", "Fill Area/Fill" and a round "Handle Slide Area/Handle".
Slider& slider(World& world, Transform& parent, const std::string& name, const Place& at, glm::vec4 track,
               glm::vec4 fillColor, glm::vec4 knob = glm::vec4(1.0f));
/// Rounded box with "Text" and a grey "Placeholder".
InputField& inputField(World& world, Transform& parent, const std::string& name, const std::string& placeholder,
                       const Place& at, glm::vec4 box, glm::vec4 textColor, float fontSize = 40.0f);

/// Shared rounded-rectangle sprite of a radius in pixels.
std::shared_ptr<const Sprite> rounded(int radius);

}  // namespace engine::ui::widgets
