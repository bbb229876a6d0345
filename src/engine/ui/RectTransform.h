#pragma once
// The rectangle of an interface element, laid out inside its parent's rectangle.
//
// Units are canvas units (reference pixels of the Canvas, y up). The element's Transform holds
// the pivot's position relative to the parent's pivot (so Transform world positions are canvas
// coordinates, origin at the canvas's lower-left corner), its rotation and its scale. The
// anchored position is the pivot's offset from the anchor reference point (the anchor
// rectangle interpolated at the pivot). The anchored position is what stays put when the
// parent's rectangle changes (window resize, anchors, pivot); writing the Transform's
// position moves the element, so position, scale and rotation tweens work on elements as
// they do on any object. Until an element is first laid out its Transform local position is
// taken as its anchored position.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>

namespace engine::ui {

class Canvas;

/// An axis-aligned rectangle: lower-left corner and size.
struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    bool contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

class RectTransform : public Cloneable<RectTransform> {
public:
    RectTransform() { setTicking(false); }
    /// A copy (instantiate) keeps the anchored position in whatever parent it lands in.
    RectTransform(const RectTransform& o)
        : Cloneable(o),
          anchorMin_(o.anchorMin_),
          anchorMax_(o.anchorMax_),
          pivot_(o.pivot_),
          sizeDelta_(o.sizeDelta_),
          offset_(o.offset_),
          offsetValid_(o.offsetValid_),
          syncedParent_(nullptr),
          copied_(true) {}
    RectTransform& operator=(const RectTransform&) = delete;

    /// Anchors as fractions of the parent's rectangle (0,0 lower-left .. 1,1 upper-right).
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    void setAnchorMin(glm::vec2 a);
    void setAnchorMax(glm::vec2 a);
    void setAnchors(glm::vec2 min, glm::vec2 max);
    /// Pivot as a fraction of the own rectangle; rotation and scale turn about it.
    glm::vec2 pivot() const { return pivot_; }
    void setPivot(glm::vec2 p);
    /// Size beyond the anchor rectangle (the plain size when both anchors coincide).
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(glm::vec2 s) { sizeDelta_ = s; }
    /// The rectangle's size: anchor rectangle in the parent plus sizeDelta.
    glm::vec2 size() const;
    /// Sets sizeDelta so that size() == s in the current parent.
    void setSize(glm::vec2 s);

    glm::vec2 anchoredPosition() const;
    void setAnchoredPosition(glm::vec2 p);
    /// Anchors at 0,0 and 1,1 with the given insets from the parent's edges (pivot kept).
    void stretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);
    /// One anchor point for both anchors and the pivot, at the given position and size.
    void place(glm::vec2 anchorAndPivot, glm::vec2 anchoredPosition, glm::vec2 size);

    /// The own rectangle in local units, relative to the pivot.
    Rect rect() const;
    /// Local rectangle to canvas coordinates (the Transform chain).
    glm::mat4 localToCanvas() const;
    /// Centre of the rectangle in canvas coordinates.
    glm::vec2 canvasCenter() const;
    /// The four corners in canvas coordinates: lower-left, upper-left, upper-right, lower-right.
    void canvasCorners(glm::vec2 out[4]) const;
    /// True when a canvas point lies inside the (possibly rotated, scaled) rectangle.
    bool containsCanvasPoint(glm::vec2 p) const;

    /// The Canvas this element is drawn on (nearest one up the hierarchy), or nullptr.
    Canvas* canvas() const;
    /// The parent's RectTransform, or nullptr.
    RectTransform* parentRect() const;

    /// Keeps the anchored position when the parent's rectangle changed since the last call
    /// (after a re-parent the Transform's pose stands instead). The layout pass calls it every
    /// frame, the getters too.
    void sync() const;

private:
    glm::vec2 anchorOffset() const;

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 sizeDelta_{100.0f};
    // The anchor reference point last applied, relative to the parent's pivot.
    mutable glm::vec2 offset_{0.0f};
    mutable bool offsetValid_ = false;
    mutable const Transform* syncedParent_ = nullptr;
    mutable bool copied_ = false;
    mutable const Transform* cachedParent_ = nullptr;
    mutable Ref<RectTransform> cachedParentRect_;
};

}  // namespace engine::ui
