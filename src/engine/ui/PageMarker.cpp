/*
 * Traces the object being shown and hidden; shown_ holds the last traced state, so a repeated call
 * for the same state writes nothing.
 */
#include "engine/ui/PageMarker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

namespace engine::ui {

void PageMarker::onEnable() {
    if (shown_) return;
    shown_ = true;
    Trace::emit("page", {{"path", gameObject().path()}, {"shown", true}});
}

void PageMarker::onDisable() {
    if (!shown_ || isPendingDestroy() || gameObject().isPendingDestroy()) return;
    shown_ = false;
    Trace::emit("page", {{"path", gameObject().path()}, {"shown", false}});
}

}  // namespace engine::ui
