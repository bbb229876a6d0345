#include "tandem/game/GameManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/locale/Localization.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/store/Store.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "tandem/audio/AudioClipManager.h"
#include "tandem/audio/SoundClips.h"
#include "tandem/game/AiManager.h"
#include "tandem/game/ChainLink.h"
#include "tandem/game/level/BlastBarrel.h"
#include "tandem/game/level/CheckTrigger.h"
#include "tandem/game/level/LevelData.h"
#include "tandem/game/level/LevelsInstantiate.h"
#include "tandem/game/LevelRules.h"
#include "tandem/game/LevelServices.h"
#include "tandem/game/PlayerManager.h"
#include "tandem/game/VantorCameraView.h"
#include "tandem/services/AdManager.h"
#include "tandem/state/CoinsTotal.h"
#include "tandem/state/GameEnum.h"
#include "tandem/state/StoredFlag.h"
#include "vehicle/drive/AICarController.h"
#include "vehicle/drive/CarController.h"
#include "vehicle/FollowCamera.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

namespace tandem {

namespace {

constexpr const char* kNoVehicle = "There is no vehicle {0} to play with.";
constexpr const char* kNoComputerVehicle = "There is no computer vehicle {0} to play with.";

void show(const engine::Ref<engine::GameObject>& o, bool on) {
    if (o) o->setActive(on);
}

void playSlot(int slot) { AudioClipManager::Instance->Play(slot); }

// `missing` is the refusal's message id, with the index as its argument.
template <class T, class Refusal>
engine::GameObject* pick(const std::vector<engine::Ref<T>>& list, int index, const char* missing, Refusal& why) {
    // The choice comes from the menu or the command line; a bad one is reported, never read
    // outside the list.
    if (index < 0 || index >= static_cast<int>(list.size()) || !list[index]) {
        if (why.empty()) why = {missing, {std::to_string(index)}};
        return nullptr;
    }
    return list[index].get();
}

}  // namespace

// ---- creation and first frame ----

void GameManager::awake() {
    if (cameFromMenu) isTesting = false;
    isLevelComplete = false;
    isLevelFail = false;
    ResetRunWideLevelFlags();
    instance.set(this);
    UpdateCoinText();
    StoredFlags::HELP.CreateIfMissing(false);
    show(controls, false);
    show(loading, false);
}

void GameManager::onDestroy() {
    instance.clearIf(this);
    // Leaving by any way (home, next, a page's button during a slow-motion gate or a pause)
    // must not take a stopped clock into the next scene.
    engine::Time::setTimeScale(1.0);
}

// The flags the level's rules share outlive the scene; each level starts with them clear, so
// nothing one level decided (a broken chain, a ground touch, a barrel's push) reaches the next.
void GameManager::ResetRunWideLevelFlags() {
    eRaceResults = raceResults::none;
    ChainLink::isLevelFail = false;
    PlayerManager::isCollided = false;
    CheckTrigger::isLevelComplete = false;
    BlastBarrel::explodeNow = false;
    BlastBarrel::resetGroundCollision = false;
}

void GameManager::start() {
    playWithoutChain = isTesting || MenuShared::playWithoutChain;
    if (!playWithoutChain) {
        show(raceTracker, false);
        if (mainCamera)
            if (auto* cam = mainCamera->getComponent<engine::render::Camera>()) cam->usePhysicalProperties = false;
    }
    show(instruction_1, false);
    invoke("ShowInstruction_1", 1.0, [this] { ShowInstruction_1(); });
    if (auto* player = AudioClipManager::Instance.get()) {
        player->SetSound(0, SoundClips::shared().clip(playBgSound));
        player->Play(0);
    }
    if (!BuildLevel()) return;
    LevelServices::ReportPage(static_cast<int>(myPage::inGame), LevelSelectionShared::LevelNumber);
    traceLevel("start", "");
}

int GameManager::CurrentLevelNumber() const { return isTesting ? testingLevel : LevelSelectionShared::LevelNumber; }

engine::GameObject* GameManager::PlayerBody() const {
    engine::GameObject* v = myVehicle.get();
    if (!v || v->transform().childCount() == 0) return nullptr;
    return &v->transform().children()[0]->gameObject();
}

engine::GameObject* GameManager::AiBody() const {
    engine::GameObject* v = aiVehicle.get();
    if (!v || v->transform().childCount() == 0) return v;
    return &v->transform().children()[0]->gameObject();
}

void GameManager::Refuse(const Refusal& why) {
    refused_ = true;
    spdlog::error("level: {}", engine::locale::substitute(why.id, why.args));
    if (levelRefusedTxt) levelRefusedTxt->setKey(why.id, why.args);
    show(levelRefused, true);
    show(instruction_1, false);
}

// The steps of building a level, in order: choose, place the level copy, place the vehicles at
// the chain's ends, hang the chain, then the camera, the AI's speed and the drivers' lanes.
bool GameManager::BuildLevel() {
    Refusal why;
    engine::GameObject* levelTemplate = ChooseLevelAndVehicles(why);
    if (!levelTemplate || !myVehicle || !aiVehicle) {
        SetAiSpeed();  // the note still reads right, though nothing can be driven
        Refuse(why.empty() ? Refusal{"This level cannot be played.", {}} : why);
        return false;
    }
    if (!StoredFlags::HELP.get()) show(controlsHelp, true);
    myVehicle->setActive(true);
    aiVehicle->setActive(true);
    PlaceLevelCopy(*levelTemplate);
    PlaceVehiclesAtTheChain();
    if (auto* physics = engine::physics::PhysicsWorld::get())
        physics->ignoreLayerCollision(kVehicleLayer, kVehicleLayer, !playWithoutChain);
    if (chainBuilder && !playWithoutChain) chain = chainBuilder(*this);
    show(chain, !playWithoutChain);
    if (auto* follow = gameObject().world().findObjectOfType<vehicle::FollowCamera>(true)) {
        follow->setTarget(PlayerBody());
        follow->snap();
    }
    SetAiSpeed();
    for (auto& fn : onLevelBuilt) fn();
    return true;
}

engine::GameObject* GameManager::ChooseLevelAndVehicles(Refusal& why) {
    const int level = CurrentLevelNumber();
    engine::GameObject* levelTemplate = nullptr;
    if (levelss && level >= 1 && level <= levelss->levels()) levelTemplate = levelss->levelTemplate(level);
    if (!levelTemplate) {
        // A refused level file says which file, field and problem; the player can fix it.
        const std::string reason = levelss ? levelss->refusal(level) : std::string();
        // The reason names a file and field: it stays as it is in every language.
        why = reason.empty() ? Refusal{"There is no level {0} to play.", {std::to_string(level)}}
                             : Refusal{"Level {0} cannot be played: {1}", {std::to_string(level), reason}};
    }
    if (isTesting) {
        myVehicle = pick(player_Vehicle, testing_PlayerVehicle - 1, kNoVehicle, why);
        aiVehicle = pick(ai_Vehicle, testing_aiVehicle - 1, kNoComputerVehicle, why);
    } else if (cameFromMenu) {
        myVehicle = pick(player_Vehicle, UpgradeShared::carIndex, kNoVehicle, why);
        aiVehicle =
            pick(ai_Vehicle, ai_Vehicle.empty() ? 0 : engine::Random::range(0, static_cast<int>(ai_Vehicle.size())),
                 kNoComputerVehicle, why);
    } else {
        why = {"No level was chosen: start a level from the menu.", {}};
    }
    return levelTemplate;
}

void GameManager::PlaceLevelCopy(const engine::GameObject& levelTemplate) {
    engine::GameObject* copy =
        gameObject().world().instantiate(levelTemplate, levelsHolder ? &levelsHolder->transform() : nullptr);
    copy->setActive(true);
    copy->transform().setPosition({0.0f, 0.0f, -1000.0f});
    copy->transform().setEulerAngles(glm::vec3(0.0f));
    myLevel = copy;
    if (auto* data = copy->getComponent<LevelData>()) {
        data->timeToReachText = timeToReachText;
        // The chain's ends, and so the cars, start on this level's own road, at its deck height.
        if (chainJointLeft) chainJointLeft->transform().setPosition(data->startPositionFor(-1.0f));
        if (chainJointRight) chainJointRight->transform().setPosition(data->startPositionFor(1.0f));
    }
}

void GameManager::PlaceVehiclesAtTheChain() {
    AiManager* ai = AiManager::instance.get();
    if (chainJointLeft) {
        myVehicle->transform().setPosition(chainJointLeft->transform().position());
        myVehicle->transform().setRotation(chainJointLeft->transform().rotation());
    }
    if (chainJointRight) {
        aiVehicle->transform().setPosition(chainJointRight->transform().position() +
                                           (ai ? ai->chainAttachPos : glm::vec3(0.0f)));
        aiVehicle->transform().setRotation(chainJointRight->transform().rotation());
    }
    if (engine::GameObject* body = PlayerBody(); body && chainJointLeft)
        chainJointLeft->transform().setParent(&body->transform());
    if (chainJointRight) chainJointRight->transform().setParent(&aiVehicle->transform());
    invoke("AttachChainToChainHolder", 1.0, [this] { AttachChainToChainHolder(); });
}

void GameManager::SetAiSpeed() {
    aiSped = levelss ? AiSpeedForLevel(levelss->aiSpeed(), CurrentLevelNumber(), playWithoutChain) : 0.0f;
    if (aiVehicle)
        if (auto* driver = aiVehicle->getComponentInChildren<vehicle::AICarController>(true)) driver->maxSpeed = aiSped;
    if (aiSpeedTxtDescription) aiSpeedTxtDescription->setKey(kAiSpeedDescription, {AiSpeedFigure(aiSped)});
}

void GameManager::AttachChainToChainHolder() {
    AiManager* ai = AiManager::instance.get();
    if (chainJointRight && ai && ai->chainHolder)
        chainJointRight->transform().setPosition(ai->chainHolder->transform().position());
}

// ---- instruction, help, countdown ----

void GameManager::ShowInstruction_1() {
    if (refused_) return;
    show(instruction_1, true);
    if (playWithChainDes) playWithChainDes->setKey(ModeInstruction(playWithoutChain));
}

void GameManager::HideInstruction_1() {
    if (StoredFlags::HELP.get()) {
        if (countDownTxt) countDownTxt->gameObject().setActive(true);
        CountDown();
        show(controls, false);
    }
    playSlot(2);
    show(instruction_1, false);
    if (VantorCameraView::instance) VantorCameraView::instance->DefaultCamera();
    if (!StoredFlags::HELP.get()) {
        show(help, true);
        invoke("DisableAllStartHelp", 1.0, [this] { DisableAllStartHelp(); });
    }
}

void GameManager::DisableAllStartHelp() {
    StoredFlags::HELP.set(true);
    show(help, false);
    show(handHelp, false);
    if (countDownTxt) countDownTxt->gameObject().setActive(true);
    CountDown();
}

void GameManager::CountDown() {
    // Game-time waits: a pause holds the countdown, so it never releases the cars or shows the
    // controls behind the pause page.
    runAsync(CountDownRoutine());
}

// A member coroutine, not a capturing lambda: the frame keeps `this`, a lambda's captures
// would die with the temporary lambda.
engine::Routine GameManager::CountDownRoutine() {
    for (int i = 3; i >= 0; --i) {
        if (countDownTxt) {
            engine::Transform& t = countDownTxt->gameObject().transform();
            t.setLocalScale(glm::vec3(0.0f));
            countDownTxt->setAlpha(1.0f);
            engine::Tween::scaleFrom(t, engine::Axes::all(3.0f), 0.9f).ease(engine::Ease::OutQuad);
            engine::Tween::alphaTo(*countDownTxt, 0.0f, 0.7f);
            if (i == 0) countDownTxt->setKey("GO!");
            else countDownTxt->setText(std::to_string(i));
        }
        co_await engine::WaitForSeconds{1.0};
    }
    if (ended_) co_return;  // abandoned from the pause page meanwhile
    show(controls, true);
    if (LevelData* data = myLevel ? myLevel->getComponent<LevelData>() : nullptr) data->starttimerdelegate.raise();
    for (auto& release : onControlsReady) release();
    co_await engine::WaitForSeconds{1.0};
    if (countDownTxt) countDownTxt->gameObject().setActive(false);
    show(controls, true);
}

void GameManager::TextAlphaOne() {
    if (countDownTxt) countDownTxt->setAlpha(1.0f);
}

void GameManager::OffCountDownText() {
    if (countDownTxt) countDownTxt->gameObject().setActive(false);
    show(controls, true);
}

// ---- ends of a level ----

// The one place a level becomes decided: after it no rule ends the level again and no failure
// is still on its way.
bool GameManager::MarkEnded(bool failed) {
    if (ended_) return false;
    ended_ = true;
    failPending_ = false;
    if (failed) isLevelFail = true;
    MoveRaceTracker();
    return true;
}

void GameManager::LevelComplete(const char* rule) {
    if (!CanComplete()) return;
    MarkEnded(false);
    playSlot(6);
    LevelServices::ReportPage(static_cast<int>(myPage::levelComplete), LevelSelectionShared::LevelNumber);
    invoke("EnableLCPage", 1.0, [this] { show(levelCompletePage, true); });
    if (!isTesting) NextLevelUnlock();
    traceLevel("complete", rule);
}

void GameManager::ShowLevelFailPopUp(const char* rule) {
    if (!MarkEnded(true)) return;
    playSlot(3);
    LevelServices::ReportPage(static_cast<int>(myPage::levelFail), LevelSelectionShared::LevelNumber);
    invoke("ShowLFPage", 1.0, [this] {
        show(levelFailPage, true);
        // A lost level does not drive on behind its page (a won one stops after its celebration).
        StopVehicles();
    });
    traceLevel("fail", rule);
}

bool GameManager::ScheduleLevelFail(const char* rule, double delay) {
    if (ended_ || failPending_) return false;
    failPending_ = true;
    // `rule` is one of the callers' string literals, so it outlives the wait.
    invoke("ShowLevelFailPopUp", delay, [this, rule] { ShowLevelFailPopUp(rule); });
    return true;
}

void GameManager::NextLevelUnlock() {
    GameEnum::RaiseLevelCounter(playWithoutChain, LevelSelectionShared::LevelNumber);
}

void GameManager::StopVehicles() {
    BrakeToHalt(myVehicle.get());
    BrakeToHalt(aiVehicle.get());
}

void GameManager::BrakeToHalt(engine::GameObject* vehicle) {
    if (!vehicle) return;
    if (auto* ai = vehicle->getComponentInChildren<vehicle::AICarController>(true)) ai->hold();
    std::vector<vehicle::CarController*> cars;
    vehicle->getComponentsInChildren<vehicle::CarController>(cars, true);
    for (auto* car : cars) {
        // Drivers (the AI, an autopilot) take precedence over held input: take them off.
        for (auto* driver : car->gameObject().getComponents<vehicle::CarDriver>()) driver->setEnabled(false);
        car->canControl = true;
        car->holdInput(0.0f, 0.0f, 1.0f);
    }
}

void GameManager::TraceArrival(bool player) {
    bool& arrived = player ? playerArrived_ : aiArrived_;
    if (arrived) return;
    arrived = true;
    if (!engine::Trace::enabled()) return;
    nlohmann::json fields = {{"who", player ? "player" : "ai"},
                             {"level", CurrentLevelNumber()},
                             {"mode", playWithoutChain ? "race" : "chained"}};
    // The other car's road still to go, measured along the AI's route, and its speed now.
    engine::GameObject* other = player ? AiBody() : PlayerBody();
    const vehicle::AICarController* ai =
        aiVehicle ? aiVehicle->getComponentInChildren<vehicle::AICarController>(true) : nullptr;
    if (other && ai && !ai->route().empty()) {
        const vehicle::Route& r = ai->route();
        const float toGo = std::max(r.length() - r.project(other->transform().position()).distance, 0.0f);
        fields["otherToGo"] = std::round(static_cast<double>(toGo) * 10.0) / 10.0;
        if (auto* car = other->getComponent<vehicle::CarController>())
            fields["otherKmh"] = std::round(static_cast<double>(car->forwardSpeed()) * 10.0) / 10.0;
    }
    engine::Trace::emit("arrival", std::move(fields));
}

void GameManager::UpdateCoinText() {
    if (totalCoins) totalCoins->setText(std::to_string(CoinsTotal::TotalCoins()));
}

void GameManager::MoveRaceTracker() {
    if (raceTracker) engine::Tween::moveTo(*raceTracker, engine::Space::World, engine::Axes::y(1500.0f), 0.5f);
}

// ---- pause and leaving ----

void GameManager::PauseClick() {
    if (ended_) return;  // nothing left to pause once the result is decided
    playSlot(2);
    show(pausePage, true);
    engine::Time::setTimeScale(0.0);
}

void GameManager::ResumeClick() {
    playSlot(2);
    show(pausePage, false);
    engine::Time::setTimeScale(1.0);
}

void GameManager::HomeClick() {
    show(loading, true);
    playSlot(2);
    engine::Time::setTimeScale(1.0);
    if (auto* e = engine::Engine::current()) e->scenes().loadScene("MainMenu");
}

void GameManager::PauseRetryClick() {
    show(loading, true);
    playSlot(2);
    engine::Time::setTimeScale(1.0);
    show(pausePage, false);
    // The level stops here: nothing it scheduled may still fail or complete it behind the page.
    if (MarkEnded(true)) {
        cancelInvoke();
        show(instruction_1, false);
        StopVehicles();
        traceLevel("fail", "retry");
    }
    show(levelFailPage, true);
}

void GameManager::ShowInstruction_2() { show(instruction_2, true); }

void GameManager::HideInstruction_2() {
    show(instruction_2, false);
    playSlot(2);
}

// ---- effects nothing in the level starts on its own ----

void GameManager::ThunderLightning() { startRoutine(LightningRoutine()); }

engine::Routine GameManager::LightningRoutine() {
    auto set = [](float v) { engine::render::RenderSettings::current().ambientSkyColor = {v, v, v, 1.0f}; };
    for (;;) {
        set(1.0f);
        co_await engine::WaitForSeconds{0.2};
        set(0.0f);
        co_await engine::WaitForSeconds{0.2};
        set(1.0f);
        co_await engine::WaitForSeconds{0.2};
        set(0.0f);
        co_await engine::WaitForSeconds{15.0};
    }
}

void GameManager::FadeScreenIn() {
    if (!screenFader) return;
    screenFader->setActive(true);
    auto* fader = screenFader->getComponent<engine::ui::Graphic>();
    if (!fader) return;
    engine::Tween::alphaTo(*fader, 1.0f, 0.5f).ignoreTimeScale();
    invoke("FadeScreenOut", 1.0, [fader] { engine::Tween::alphaTo(*fader, 0.0f, 0.5f).ignoreTimeScale(); });
}

void GameManager::traceLevel(const char* what, const std::string& rule) {
    if (!engine::Trace::enabled()) return;
    nlohmann::json fields = {
        {"what", what}, {"level", CurrentLevelNumber()}, {"mode", playWithoutChain ? "race" : "chained"}};
    if (!rule.empty()) fields["rule"] = rule;
    engine::Trace::emit("level", std::move(fields));
}

}  // namespace tandem
