#pragma once
// The fade from black when a scene starts: the object's image is black, its opacity falls from
// 1 by frame time / fadeInTime each frame while the scene is younger than fadeInTime, and then
// the object hides itself. Placed on a full-screen image above a scene's interface.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Image;
}

namespace tandem {

class FadeIn : public engine::Component {
public:
    /// Game seconds the fade lasts, counted from the scene's load (0 hides it on the first frame).
    float fadeInTime = 1.0f;
    /// The opacity drawn now; starts opaque.
    float opacity = 1.0f;

protected:
    void awake() override;
    void update() override;

private:
    void paint();
    engine::Ref<engine::ui::Image> image_;
};

}  // namespace tandem
