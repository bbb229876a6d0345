#pragma once
// The garage page: browses the showroom's vehicles one at a time, shows each one's price,
// position and captions, buys a vehicle with coins and selects an owned one for the next level.
// Built by BuildGaragePage, which fills the fields below; `carIndex` (UpgradeShared) is the
// vehicle the level scene drives.

#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "tandem/state/SharedState.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace engine {
class GameObject;
namespace ui {
class Text;
}
namespace render {
class Camera;
}
}  // namespace engine

namespace tandem {

class Upgrade : public engine::Component, public UpgradeShared {
public:
    Upgrade() { setTicking(false); }

    // ---- scene values ----
    /// The showroom's vehicle models in garage order (index i = character i of the ownership string).
    std::vector<engine::Ref<engine::GameObject>> myCars;
    /// Cost in coins of each vehicle, by index.
    std::vector<int> vehicleCostArray;
    /// One caption: an English message id and its arguments ({"{0} km/h", {"180"}}).
    struct Caption {
        std::string id;
        std::vector<std::string> args;
    };
    /// Caption tables by vehicle; an empty table leaves its text untouched.
    std::vector<Caption> vehicleName, vehiclePower, vehicleSpeed, vehicleWeight, vehicleGrip;
    engine::Ref<engine::ui::Text> vehicleNameTxt, truckPowerTxt, truckTorqueTxt, truckWeightTxt, truckChassisTxt;
    /// The cost of the vehicle on display, in decimal.
    engine::Ref<engine::ui::Text> priceText;
    /// "k/m": the position of the vehicle on display among the models.
    engine::Ref<engine::ui::Text> currentCarDisplayTxt;
    engine::Ref<engine::GameObject> nextBtn, previousBtn, selectBtn, buyBtn;
    /// Loading overlay, hidden whenever the garage shows.
    engine::Ref<engine::GameObject> loading;
    /// The turntable the vehicles stand on.
    engine::Ref<engine::GameObject> baseObject;
    /// The showroom camera; it draws only while this page shows.
    engine::Ref<engine::render::Camera> mainCam;
    /// Vehicle numbers (1-based) shown from the far camera position.
    std::vector<int> zoomOutIndexArray{6, 7, 9, 10, 14, 19, 23, 27, 30};
    /// Duration and easing of the camera move.
    float time_ = 0.8f;
    engine::Ease effectType = engine::Ease::InQuint;

    // ---- state ----
    /// Cost of the vehicle on display (copied from vehicleCostArray whenever the display changes).
    int vehicleCost = 0;
    /// The page's copy of the stored ownership string.
    std::string vehiclePurchasedStr;
    /// Camera world position and local rotation (degrees) recorded at the page's first start.
    float camInitPos_x = 0, camInitPos_y = 0, camInitPos_z = 0;
    float camInitRotation_x = 0, camInitRotation_y = 0, camInitRotation_z = 0;

    /// The garage of the current menu scene, set when the page first starts.
    static inline engine::InstanceSlot<Upgrade> instance;

    /// Far camera pose for the vehicles of zoomOutIndexArray.
    static constexpr glm::vec3 kFarCamPosition{0.0f, 16.0f, 29.0f};
    static constexpr glm::vec3 kFarCamRotation{10.0f, -180.0f, 0.0f};
    /// Turntable heights (local y): lowered while the vehicle swaps, and at rest.
    static constexpr float kBaseDownY = -500.0f, kBaseUpY = -463.0f;

    // ---- browsing and buying ----
    /// Lowers the turntable and shows the next vehicle 0.5 s later (game time).
    void NextClick();
    /// Lowers the turntable and shows the previous vehicle 0.6 s later (game time).
    void PreviousClick();
    /// Buys vehicle `index` (always the one on display) when the coins suffice and it is not
    /// owned yet; ownership, coins and "latestVehicleUnlocked" are stored together or not at all.
    void BuyClick(int index);
    /// The select button: browsing sound, then the level selection.
    void SelectClick();

    // ---- steps ----
    /// Price of the vehicle on display, then the select/buy swap.
    void CheckBuyBtn();
    /// Shows select (owned, answers true) or buy (not owned, answers false) for vehicle `index`.
    bool CarUnlockCheck(int index);
    /// Captions of the vehicle on display from the tables; nothing at all without power captions.
    void ChangeTruckDetails();
    /// Moves the camera far or back for the vehicle on display and updates the position text.
    void CheckCamZoom();
    void MoveBaseDown();
    void MoveBaseUp();
    void ChangeNextCar();
    void ChangePreviousCar();

    /// The stored vehicle index brought into 0..models-1 (a hand-edited or old store), logged when moved.
    int StoredCarIndex() const;

protected:
    void awake() override;
    void onEnable() override;
    void start() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void Shown();
    void ShowOnly(int index);
    void RegisterActions();
    void SetCameraDrawing(bool drawing);
    static void SetText(const engine::Ref<engine::ui::Text>& text, const std::vector<Caption>& table, int index);

    bool started_ = false;
};

}  // namespace tandem
