#pragma once
// The level's map: a top-down camera kept above the player's vehicle and turned with its
// heading, and icons for registered objects drawn over the map panel where the map camera sees
// them (on the panel's edge when outside its view).

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine::render {
class Camera;
}

namespace tandem {

/// Keeps its object above the player (x and z; own height), looking straight down with the
/// player's yaw. FollowPlayerCam takes the player 0.5 s after creation; Minimap has it set.
class FollowPlayerCam : public engine::Cloneable<FollowPlayerCam> {
public:
    engine::Ref<engine::GameObject> player;
    bool followPlayer = false;

    void awake() override;
    void lateUpdate() override;
};

class Minimap : public engine::Cloneable<Minimap> {
public:
    engine::Ref<engine::GameObject> player;

    void lateUpdate() override;
};

/// Puts `target` above `player`, looking down, turned with the player's yaw.
void PlaceAbove(engine::GameObject& self, const engine::GameObject& player);

/// The map's record of one icon.
struct MapObject {
    engine::Ref<engine::GameObject> icon;
    engine::Ref<engine::GameObject> owner;
};

/// Registers its object on the map with `image` while it is on.
class MakeMapObject : public engine::Cloneable<MakeMapObject> {
public:
    engine::Ref<engine::GameObject> image;

    void start() override;
    void onDisable() override;
    void onDestroy() override;

private:
    bool registered_ = false;
};

/// On the map panel: places every registered icon each frame.
class MiniMapController : public engine::Cloneable<MiniMapController> {
public:
    /// Shared by all map panels.
    static inline std::vector<MapObject> mapObjects;

    engine::Ref<engine::GameObject> playerPos;
    engine::Ref<engine::render::Camera> mapCamera;

    static void RegisterMapObject(engine::GameObject& owner, engine::GameObject& image);
    static void RemoveMapObject(engine::GameObject& owner);

    void start() override;
    void lateUpdate() override;

private:
    void DrawMapIcons();
};

}  // namespace tandem
