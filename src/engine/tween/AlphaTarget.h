#pragma once
// Something whose opacity a tween can drive: interface images, texts and group opacity
// implement it. Implementers must also be Components, so the tween dies with them.

namespace engine {

class AlphaTarget {
public:
    virtual ~AlphaTarget() = default;
    /// Opacity, 0 (invisible) to 1 (opaque).
    virtual float alpha() const = 0;
    virtual void setAlpha(float alpha) = 0;
};

}  // namespace engine
