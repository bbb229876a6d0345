#pragma once
// Marks an object as a page or popup: each time it is shown or hidden (its activation in the
// hierarchy changes) the trace gets `page` {path, shown}. Destruction with the scene is not a
// hide and writes nothing.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {

class PageMarker : public Cloneable<PageMarker> {
public:
    PageMarker() { setTicking(false); }
    PageMarker(const PageMarker&) = default;

    /// Whether the object is currently shown, as last traced.
    bool shown() const { return shown_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    bool shown_ = false;
};

}  // namespace engine::ui
