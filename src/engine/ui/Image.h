#pragma once
// A picture element: a Sprite (or a plain colour when none is set), stretched, nine-sliced
// (rounded panels keep their corners) or filled part-way (horizontal, vertical or radial),
// optionally keeping the picture's aspect. It can also show a GL texture made elsewhere
// (a camera's render texture for a map panel).

#include "engine/core/Object.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Graphic.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine::ui {

class Sprite;

class Image : public Cloneable<Image, Graphic> {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    /// Fill origins: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    /// Radial360 0 bottom, 1 right, 2 top, 3 left.
    enum Origin {
        kLeft = 0,
        kRight = 1,
        kBottom = 0,
        kTop = 1,
        kRadialBottom = 0,
        kRadialRight = 1,
        kRadialTop = 2,
        kRadialLeft = 3
    };

    Image() = default;
    Image(const Image&) = default;

    const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }

    Type type() const { return type_; }
    void setType(Type t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void setFillMethod(FillMethod m) { fillMethod_ = m; }
    int fillOrigin() const { return fillOrigin_; }
    void setFillOrigin(int origin) { fillOrigin_ = origin; }
    /// 0 = nothing drawn, 1 = all (Filled images only); clamped to 0..1.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);
    bool fillClockwise() const { return fillClockwise_; }
    void setFillClockwise(bool cw) { fillClockwise_ = cw; }
    /// Fits the picture inside the rect without distorting it (Simple and Filled).
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on) { preserveAspect_ = on; }
    /// Canvas units per sprite border pixel for Sliced images (0.5 halves the corners).
    float sliceScale() const { return sliceScale_; }
    void setSliceScale(float s) { sliceScale_ = s; }

    /// A GL texture made elsewhere to show instead of the sprite, asked for its name each frame
    /// (a camera's render texture: `[rt] { return rt->textureId(); }`; 0 draws nothing).
    /// flipV for render targets whose rows run bottom-up.
    void setExternalTexture(std::function<unsigned()> source, bool flipV = true) {
        external_ = std::move(source);
        externalFlipV_ = flipV;
    }
    bool hasExternalTexture() const { return static_cast<bool>(external_); }

    /// The triangles in the element's local units, white (draw multiplies the colour in).
    std::vector<UiVertex> geometry() const;

    void draw(DrawList& out, const glm::mat4& localToCanvas, float groupAlpha, float pixelsPerUnit) override;

private:
    std::shared_ptr<const Sprite> sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    float fillAmount_ = 1.0f;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
    float sliceScale_ = 1.0f;
    std::function<unsigned()> external_;
    bool externalFlipV_ = true;
};

}  // namespace engine::ui
