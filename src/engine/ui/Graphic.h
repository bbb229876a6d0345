#pragma once
// Base of every drawn interface element (Text, Image): a colour with alpha, and whether
// pointer presses stop at it. Lives on an object with a RectTransform under a Canvas (the
// RectTransform is added with it when missing). Tweens fade it through AlphaTarget.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/AlphaTarget.h"

#include <glm/glm.hpp>

namespace engine::ui {

class RectTransform;
class DrawList;

class Graphic : public Component, public AlphaTarget {
public:
    Graphic() { setTicking(false); }
    Graphic(const Graphic&) = default;

    /// Colour multiplied into the element (rgb 0..1, alpha 0..1).
    const glm::vec4& color() const { return color_; }
    void setColor(const glm::vec4& c) { color_ = c; }
    float alpha() const override { return color_.a; }
    void setAlpha(float a) override { color_.a = a; }

    /// When false, presses pass through this element to whatever lies below.
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    /// Colour a Selectable lays over its target graphic (normal, pressed, disabled looks).
    const glm::vec4& tint() const { return tint_; }
    void setTint(const glm::vec4& t) { tint_ = t; }

    RectTransform& rect() const;

    /// Appends this element's triangles. `groupAlpha` is the product of the enclosing groups;
    /// `pixelsPerUnit` is target pixels per canvas unit (texts render their glyphs at it).
    virtual void draw(DrawList& out, const glm::mat4& localToCanvas, float groupAlpha, float pixelsPerUnit) = 0;

protected:
    void awake() override;
    /// Colour to draw with: colour x tint, alpha x groups.
    glm::vec4 drawColor(float groupAlpha) const;

private:
    glm::vec4 color_{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 tint_{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget_ = true;
    mutable Ref<RectTransform> rect_;  // cached; a copy looks its own up again
};

}  // namespace engine::ui
