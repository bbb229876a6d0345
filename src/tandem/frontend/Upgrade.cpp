/*
 * Drives the garage page: it shows one vehicle of myCars on the turntable and keeps the price, the
 * captions and the buy or select button in step with carIndex. Enabling the page reloads ownership
 * and the stored vehicle. A browse click lowers the turntable at once and swaps the vehicle after
 * a delay, while a purchase writes to the store first and refreshes the page afterwards. The
 * button dispatcher has to be awake before this component, because awake() hooks up the named
 * buttons.
 */
#include "tandem/frontend/Upgrade.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/store/Store.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "tandem/audio/AudioClipManager.h"
#include "tandem/frontend/CoinsUpdate.h"
#include "tandem/frontend/PageHandler.h"
#include "tandem/frontend/UIInputHandler.h"
#include "tandem/services/AdManager.h"
#include "tandem/state/CoinsTotal.h"
#include "tandem/state/GameEnum.h"
#include "tandem/state/VehicleOwnership.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace tandem {

namespace {
// Both delays are longer than the 0.4 s descent, so the vehicle changes after the turntable has
// reached the bottom: 0.1 s into the rise for next, 0.2 s for previous. Raising kBaseMoveSeconds
// past 0.5 would swap the vehicle while it is still sinking.
constexpr double kNextSwapDelay = 0.5;
constexpr double kPreviousSwapDelay = 0.6;
constexpr float kBaseMoveSeconds = 0.4f;
}  // namespace

void Upgrade::awake() { RegisterActions(); }

void Upgrade::RegisterActions() {
    UIInputHandler* dispatcher = UIInputHandler::instance.get();
    if (!dispatcher) {
        spdlog::warn("garage: no button dispatcher in the scene; the named garage buttons do nothing");
        return;
    }
    engine::Ref<Upgrade> self(this);
    dispatcher->RegisterAction("NextCar", [self] {
        if (Upgrade* u = self.get()) u->NextClick();
    });
    dispatcher->RegisterAction("PreviousCar", [self] {
        if (Upgrade* u = self.get()) u->PreviousClick();
    });
    // carIndex is read when the action runs, so the purchase applies to the vehicle current at
    // that moment, not at registration.
    dispatcher->RegisterAction("CarBuy", [self] {
        if (Upgrade* u = self.get()) u->BuyClick(u->carIndex);
    });
}

void Upgrade::start() {
    started_ = true;
    instance.set(this);
    // The pose is recorded as world position and local angles because CheckCamZoom tweens in those
    // same spaces when it returns from the far view.
    if (engine::render::Camera* cam = mainCam.get()) {
        const glm::vec3 p = cam->transform().position();
        const glm::vec3 r = cam->transform().localEulerAngles();
        camInitPos_x = p.x, camInitPos_y = p.y, camInitPos_z = p.z;
        camInitRotation_x = r.x, camInitRotation_y = r.y, camInitRotation_z = r.z;
    }
    if (CoinsUpdate* coins = CoinsUpdate::instance.get(); coins && !coins->UpdateCoinsAction.empty())
        coins->UpdateCoinsAction.raise();
}

void Upgrade::onEnable() {
    SetCameraDrawing(true);
    Shown();
}

void Upgrade::onDisable() { SetCameraDrawing(false); }

void Upgrade::onDestroy() { instance.clearIf(this); }

void Upgrade::SetCameraDrawing(bool drawing) {
    if (engine::render::Camera* cam = mainCam.get()) cam->setEnabled(drawing);
}

// Keeps a stale stored index inside the list: with 5 vehicles a stored 7 becomes 4. An empty list
// gives 0, for which ShowOnly shows nothing.
int Upgrade::StoredCarIndex() const {
    const int stored = GameEnum::latestVehicleUnlocked();
    const int last = std::max(0, static_cast<int>(myCars.size()) - 1);
    const int index = std::clamp(stored, 0, last);
    if (index != stored)
        spdlog::warn("garage: stored vehicle index {} is outside 0..{}; showing vehicle {}", stored, last, index);
    return index;
}

void Upgrade::Shown() {
    // Loaded before CheckBuyBtn, which decides between buying and selecting from this cached
    // string rather than from the store.
    vehiclePurchasedStr = engine::Store::getString(GameEnum::vehiclePurchased);
    carIndex = StoredCarIndex();
    ShowOnly(carIndex);
    CheckBuyBtn();
    ChangeTruckDetails();
    if (engine::GameObject* l = loading.get()) l->setActive(false);
    if (AdManager* hub = AdManager::instance.get()) hub->RunActions(static_cast<int>(myPage::upgrade), 1);
}

void Upgrade::ShowOnly(int index) {
    // Hiding all first leaves a single vehicle visible whichever was shown before; an index
    // outside the list leaves none.
    for (auto& car : myCars)
        if (engine::GameObject* o = car.get()) o->setActive(false);
    if (index >= 0 && index < static_cast<int>(myCars.size()))
        if (engine::GameObject* o = myCars[static_cast<std::size_t>(index)].get()) o->setActive(true);
}

// vehicleCost is also the amount BuyClick charges, so this has to run after a change of carIndex.
void Upgrade::CheckBuyBtn() {
    const bool listed = carIndex >= 0 && carIndex < static_cast<int>(vehicleCostArray.size());
    vehicleCost = listed ? vehicleCostArray[static_cast<std::size_t>(carIndex)] : 0;
    if (engine::ui::Text* t = priceText.get()) t->setText(std::to_string(vehicleCost));
    CarUnlockCheck(carIndex);
}

bool Upgrade::CarUnlockCheck(int index) {
    const bool owned = isVehicleOwned(vehiclePurchasedStr, index);
    if (engine::GameObject* b = selectBtn.get()) b->setActive(owned);
    if (engine::GameObject* b = buyBtn.get()) b->setActive(!owned);
    return owned;
}

void Upgrade::SetText(const engine::Ref<engine::ui::Text>& text, const std::vector<Caption>& table, int index) {
    engine::ui::Text* t = text.get();
    if (!t || index < 0 || index >= static_cast<int>(table.size())) return;  // no entry: the old caption stays
    const Caption& c = table[static_cast<std::size_t>(index)];
    t->setKey(c.id, c.args);
}

void Upgrade::ChangeTruckDetails() {
    // An empty vehiclePower table switches off all five captions, the name included.
    if (vehiclePower.empty()) return;
    SetText(truckPowerTxt, vehiclePower, carIndex);
    SetText(truckTorqueTxt, vehicleSpeed, carIndex);
    SetText(truckWeightTxt, vehicleWeight, carIndex);
    SetText(truckChassisTxt, vehicleGrip, carIndex);
    SetText(vehicleNameTxt, vehicleName, carIndex);
}

void Upgrade::CheckCamZoom() {
    if (engine::render::Camera* cam = mainCam.get()) {
        // zoomOutIndexArray counts vehicles from 1: an entry 5 selects the far view for carIndex
        // 4.
        const bool far =
            std::find(zoomOutIndexArray.begin(), zoomOutIndexArray.end(), carIndex + 1) != zoomOutIndexArray.end();
        const glm::vec3 position = far ? kFarCamPosition : glm::vec3(camInitPos_x, camInitPos_y, camInitPos_z);
        const glm::vec3 rotation =
            far ? kFarCamRotation : glm::vec3(camInitRotation_x, camInitRotation_y, camInitRotation_z);
        engine::Tween::moveTo(*cam, engine::Space::World, position, time_).ease(effectType);
        engine::Tween::rotateTo(*cam, engine::Space::Local, rotation, time_).ease(effectType);
    }
    if (engine::ui::Text* t = currentCarDisplayTxt.get())
        t->setText(std::to_string(carIndex + 1) + "/" + std::to_string(myCars.size()));
}

void Upgrade::NextClick() {
    MoveBaseDown();
    invoke("ChangeNextCar", kNextSwapDelay, [this] { ChangeNextCar(); });
}

void Upgrade::PreviousClick() {
    MoveBaseDown();
    invoke("ChangePreviousCar", kPreviousSwapDelay, [this] { ChangePreviousCar(); });
}

void Upgrade::MoveBaseDown() {
    engine::GameObject* base = baseObject.get();
    if (!base) return;
    // The rise is chained to the end of the descent. The tween moves another object but its
    // callback uses this component, hence the binding to it.
    engine::Tween::moveTo(*base, engine::Space::Local, engine::Axes::y(kBaseDownY), kBaseMoveSeconds)
        .ease(engine::Ease::OutSine)
        .onComplete([this] { MoveBaseUp(); })
        .bindTo(*this);
}

void Upgrade::MoveBaseUp() {
    engine::GameObject* base = baseObject.get();
    if (!base) return;
    engine::Tween::moveTo(*base, engine::Space::Local, engine::Axes::y(kBaseUpY), kBaseMoveSeconds)
        .ease(engine::Ease::OutSine);
}

void Upgrade::ChangeNextCar() {
    // The size is made signed before subtracting, so an empty list gives -1 and the next test
    // stops the swap. The limit is tested here because earlier clicks may have moved carIndex
    // during the delay.
    const int last = static_cast<int>(myCars.size()) - 1;
    if (carIndex >= last) return;
    ++carIndex;
    CheckCamZoom();
    if (engine::GameObject* b = previousBtn.get()) b->setActive(true);
    ShowOnly(carIndex);
    if (carIndex == last)
        if (engine::GameObject* b = nextBtn.get()) b->setActive(false);
    CheckBuyBtn();
    ChangeTruckDetails();
}

void Upgrade::ChangePreviousCar() {
    if (carIndex <= 0) return;
    --carIndex;
    CheckCamZoom();
    // After a step back there is a later vehicle again, so next returns even if the end of the
    // list had hidden it.
    if (engine::GameObject* b = nextBtn.get()) b->setActive(true);
    ShowOnly(carIndex);
    if (carIndex == 0)
        if (engine::GameObject* b = previousBtn.get()) b->setActive(false);
    CheckBuyBtn();
    ChangeTruckDetails();
}

void Upgrade::BuyClick(int index) {
    // A second "CarBuy" of a double tap arrives after the first has bought: it must not charge.
    if (isVehicleOwned(vehiclePurchasedStr, index)) return;
    const int total = CoinsTotal::TotalCoins();
    // An exact match is enough: 500 coins buy a vehicle costing 500 and leave 0.
    if (total < vehicleCost) return;
    // Changed on a copy, so a refused index or a failed write leaves the cached ownership as it
    // was.
    std::string ownership = vehiclePurchasedStr;
    if (!setVehicleOwned(ownership, index)) return;
    // Ownership, the coins paid and the vehicle to reopen on are kept together or not at all.
    if (!engine::Store::writeAll({{GameEnum::vehiclePurchased, ownership},
                                  {GameEnum::TotalCoins, total - vehicleCost},
                                  {GameEnum::latestVehicleUnlockedKey, index}})) {
        spdlog::error("garage: buying vehicle {} could not be stored; nothing was bought", index);
        return;
    }
    vehiclePurchasedStr = engine::Store::getString(GameEnum::vehiclePurchased);
    if (CoinsUpdate* coins = CoinsUpdate::instance.get()) coins->UpdateCoinsTxt();
    // Swaps the buy button for the select button without reopening the page.
    CarUnlockCheck(index);
}

void Upgrade::SelectClick() {
    AudioClipManager::Instance->Play(1);
    if (PageHandler* pages = PageHandler::instance.get()) pages->Open_LevelSelection();
}

}  // namespace tandem
