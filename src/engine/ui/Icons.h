#pragma once
// Small pictures drawn in code: a vector painter that fills anti-aliased shapes into an RGBA
// buffer, and the interface's icon set made with it. Monochrome icons are white so an Image's
// colour tints them; the coin, gift and flags carry their own colours. Safe from any thread.

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine::ui {

class Sprite;

/// Paints into size.x x size.y pixels; shape coordinates are pixels, y down, (0,0) the top-left
/// corner. The shapes are recorded and painted only when the pixels are wanted: pixels() paints
/// them now, toSprite() hands them to a sprite that paints them when it is first drawn or read.
class Painter {
public:
    Painter(int width, int height);

    void fillRect(glm::vec2 min, glm::vec2 max, glm::vec4 color);
    void fillRoundRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color);
    void fillCircle(glm::vec2 center, float radius, glm::vec4 color);
    void ring(glm::vec2 center, float radius, float thickness, glm::vec4 color);
    /// Part of a ring from angle a0 to a1 (radians, 0 = right, growing clockwise on screen).
    void arc(glm::vec2 center, float radius, float thickness, float a0, float a1, glm::vec4 color);
    /// A round-capped stroke.
    void line(glm::vec2 a, glm::vec2 b, float width, glm::vec4 color);
    /// Any simple polygon (even-odd rule).
    void fillPolygon(const std::vector<glm::vec2>& points, glm::vec4 color);
    /// Cuts a shape out (alpha multiplied by 1 - coverage): holes, keyholes.
    void eraseCircle(glm::vec2 center, float radius);
    void eraseRect(glm::vec2 min, glm::vec2 max);

    int width() const { return w_; }
    int height() const { return h_; }
    /// The shapes so far, painted (straight-alpha RGBA8, row 0 at the top).
    const std::vector<std::uint8_t>& pixels() const;
    /// A sprite of the shapes so far, painted when its pixels are first wanted.
    std::shared_ptr<Sprite> toSprite() const;

    /// Where recorded shapes are painted.
    class Raster;

private:
    using Shape = std::function<void(Raster&)>;
    void add(Shape shape);

    int w_, h_;
    std::vector<Shape> shapes_;
    mutable std::vector<std::uint8_t> px_;
    mutable std::size_t painted_ = 0;  ///< shapes already in px_
};

namespace icons {

enum class Direction { Left, Right, Up, Down };

/// White rounded rectangle with a nine-slice border of `radius` (panels, buttons): use it on
/// an Image of type Sliced. With outline > 0 only a frame of that width is drawn.
std::shared_ptr<Sprite> roundedRect(int radius, float outline = 0.0f);
/// White disc (knobs, dots).
std::shared_ptr<Sprite> circle(int size = 64);
std::shared_ptr<Sprite> coin(int size = 128);
std::shared_ptr<Sprite> lock(int size = 128);
std::shared_ptr<Sprite> star(int size = 128);
std::shared_ptr<Sprite> arrow(Direction d, int size = 128);
std::shared_ptr<Sprite> pause(int size = 128);
std::shared_ptr<Sprite> camera(int size = 128);
std::shared_ptr<Sprite> soundOn(int size = 128);
std::shared_ptr<Sprite> soundOff(int size = 128);
std::shared_ptr<Sprite> check(int size = 128);
std::shared_ptr<Sprite> gift(int size = 128);
std::shared_ptr<Sprite> car(int size = 128);
/// A flag of equal stripes in the given colours (vertical: side by side), 3:2.
std::shared_ptr<Sprite> flag(const std::vector<glm::vec4>& stripes, bool vertical, int height = 96);

}  // namespace icons
}  // namespace engine::ui
