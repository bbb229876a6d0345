#pragma once
// A value between min and max that a finger drags: pressing sets the value under the finger,
// dragging follows it. The fill rect stretches from the start to the value and the handle
// sits on the value (both optional, children of the slider).

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class RectTransform;

class Slider : public Cloneable<Slider, Selectable>, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Slider() = default;
    Slider(const Slider&) = default;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    /// Sets both ends; the value is kept within them.
    void setRange(float min, float max);
    /// Values snap to whole numbers.
    bool wholeNumbers() const { return whole_; }
    void setWholeNumbers(bool on);
    Direction direction() const { return direction_; }
    void setDirection(Direction d);

    float value() const { return value_; }
    /// Clamped (and rounded for whole numbers); listeners hear a change.
    void setValue(float v);
    /// Same without calling the listeners (loading a setting).
    void setValueWithoutNotify(float v);
    /// 0..1 along the slider.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    RectTransform* fillRect() const { return fill_.get(); }
    void setFillRect(RectTransform* r);
    RectTransform* handleRect() const { return handle_.get(); }
    void setHandleRect(RectTransform* r);

    UiEvent<float>& onValueChanged() { return onValueChanged_; }

    void onPointerDown(const PointerEventData& e) override;
    void onDrag(const PointerEventData& e) override;
    void remapReferences(const CloneMap& map) override;

protected:
    void onEnable() override;

private:
    float clampValue(float v) const;
    void setFromCanvasPoint(glm::vec2 canvasPoint);
    void updateVisuals();

    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
    bool whole_ = false;
    Direction direction_ = Direction::LeftToRight;
    Ref<RectTransform> fill_;
    Ref<RectTransform> handle_;
    UiEvent<float> onValueChanged_;
};

}  // namespace engine::ui
