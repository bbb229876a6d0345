/*
 * Holds objects above the player for the map view and lays icons over the map panel. A
 * MakeMapObject registers a copy of its image, which is kept with its owner in one static list,
 * and MiniMapController walks that list in lateUpdate to place the icons. FollowPlayerCam and the
 * controller fetch the player's body from GameManager in delayed calls, and neither acts while
 * that reference is empty.
 */
#include "tandem/game/MiniMap.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "tandem/game/GameManager.h"

#include <algorithm>

namespace tandem {

void PlaceAbove(engine::GameObject& self, const engine::GameObject& player) {
    engine::Transform& t = self.transform();
    const glm::vec3 p = player.transform().position();
    t.setPosition({p.x, t.position().y, p.z});
    t.setEulerAngles({90.0f, player.transform().eulerAngles().y, 0.0f});
}

void FollowPlayerCam::awake() {
    invoke("TakePlayer", 0.5, [this] {
        // The drivable body moves; the vehicle's root stays where it was placed.
        if (GameManager::instance) player = GameManager::instance->PlayerBody();
        // Set even when no GameManager was found; lateUpdate also tests the player, so an empty
        // reference leaves the camera where it is.
        followPlayer = true;
    });
}

void FollowPlayerCam::lateUpdate() {
    if (followPlayer && player) PlaceAbove(gameObject(), *player);
}

void Minimap::lateUpdate() {
    if (player) PlaceAbove(gameObject(), *player);
}

// ---- icons ----

void MakeMapObject::start() {
    if (!image) return;
    MiniMapController::RegisterMapObject(gameObject(), *image);
    registered_ = true;
}

// Disabling and destroying can both reach the same object. The flag lets whichever comes first
// remove the record and makes the other do nothing.
void MakeMapObject::onDisable() {
    if (registered_) MiniMapController::RemoveMapObject(gameObject());
    registered_ = false;
}

void MakeMapObject::onDestroy() {
    if (registered_) MiniMapController::RemoveMapObject(gameObject());
    registered_ = false;
}

void MiniMapController::RegisterMapObject(engine::GameObject& owner, engine::GameObject& image) {
    engine::GameObject* copy = owner.world().instantiate(image);
    // Switched on explicitly, so the copy shows even if its template is kept inactive.
    copy->setActive(true);
    mapObjects.push_back({copy, &owner});
}

void MiniMapController::RemoveMapObject(engine::GameObject& owner) {
    auto& list = mapObjects;
    // Icons are destroyed while their records still refer to them; the erase below then drops
    // those records.
    for (auto& rec : list)
        if (rec.owner.get() == &owner && rec.icon) rec.icon->world().destroy(*rec.icon);
    // Records of destroyed owners are dropped too: nothing can remove them later.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const MapObject& r) { return r.owner.get() == &owner || !r.owner; }),
               list.end());
}

void MiniMapController::start() {
    invoke("SetPlayer", 0.0, [this] {
        if (GameManager::instance) playerPos = GameManager::instance->PlayerBody();
    });
}

void MiniMapController::lateUpdate() {
    // The icons are placed for the map drawn this frame; without a renderer (headless) no map
    // is ever drawn.
    if (playerPos && engine::render::RenderSystem::find()) DrawMapIcons();
}

void MiniMapController::DrawMapIcons() {
    auto* panel = gameObject().getComponent<engine::ui::RectTransform>();
    if (!panel || !mapCamera) return;
    glm::vec2 c[4];  // lower-left, upper-left, upper-right, lower-right
    panel->canvasCorners(c);
    const glm::vec2 size = panel->size();
    // Computed once, since every icon in the loop shares the same panel.
    const glm::mat4 canvasToPanel = glm::inverse(panel->localToCanvas());
    for (MapObject& rec : mapObjects) {
        if (!rec.icon || !rec.owner) continue;
        const glm::vec3 v = mapCamera->worldToViewportPoint(rec.owner->transform().position());
        engine::Transform& icon = rec.icon->transform();
        // Needed only the first time an icon is drawn; on later frames it already hangs under the
        // panel.
        if (icon.parent() != &transform()) icon.setParent(&transform(), false);
        // Viewport 0 to 1 spans the panel, and the clamp holds outside objects at its edge. With
        // the left edge at 100 and the right at 300, v.x 0.25 gives 150, while 1.4 gives 380 and
        // is held at 300.
        const float x = std::clamp(c[0].x + v.x * size.x, c[0].x, c[2].x);
        const float y = std::clamp(c[0].y + v.y * size.y, c[0].y, c[1].y);
        // Canvas coordinates back into the panel's own space, relative to its pivot.
        const glm::vec4 local = canvasToPanel * glm::vec4(x, y, 0.0f, 1.0f);
        if (auto* rt = rec.icon->getComponent<engine::ui::RectTransform>()) {
            // The position below is measured from the panel's pivot, so both anchors are put
            // there; with other anchors the same numbers would land shifted.
            rt->setAnchors(panel->pivot(), panel->pivot());
            rt->setAnchoredPosition({local.x, local.y});
        } else {
            icon.setLocalPosition({local.x, local.y, 0.0f});
        }
    }
}

}  // namespace tandem
