#include "tandem/game/InGameScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shapes.h"
#include "engine/ui/Icons.h"
#include "engine/ui/PageMarker.h"
#include "engine/ui/Widgets.h"
#include "tandem/audio/AudioClipManager.h"
#include "tandem/audio/SoundClips.h"
#include "tandem/frontend/AutoSwitchControls.h"
#include "tandem/frontend/ControllsSound.h"
#include "tandem/frontend/ControlsPanel.h"
#include "tandem/frontend/Pages.h"
#include "tandem/frontend/Palette.h"
#include "tandem/frontend/UIInputHandler.h"
#include "tandem/game/AiManager.h"
#include "tandem/game/CameraTouchMovementControl.h"
#include "tandem/game/ChainGauge.h"
#include "tandem/game/ChainLink.h"
#include "tandem/game/GameManager.h"
#include "tandem/game/LCEffect.h"
#include "tandem/game/level/LevelData.h"
#include "tandem/game/level/LevelsInstantiate.h"
#include "tandem/game/MiniMap.h"
#include "tandem/game/PlayerArrow.h"
#include "tandem/game/PlayerManager.h"
#include "tandem/game/PlayerModel.h"
#include "tandem/game/RaceTracker.h"
#include "tandem/game/ResultPages.h"
#include "tandem/game/SpeedReadout.h"
#include "tandem/game/TouchRegion.h"
#include "tandem/game/VantorCameraView.h"
#include "tandem/state/SharedState.h"
#include "vehicle/controls/TouchControls.h"
#include "vehicle/drive/AICarController.h"
#include "vehicle/drive/Autopilot.h"
#include "vehicle/drive/CarController.h"
#include "vehicle/drive/Chain.h"
#include "vehicle/drive/VehicleFactory.h"
#include "vehicle/FollowCamera.h"
#include "vehicle/KitSettings.h"
#include "vehicle/VehicleSpec.h"

#include <spdlog/spdlog.h>

#include <cmath>

namespace tandem {

namespace ui = engine::ui;
namespace w = engine::ui::widgets;
using engine::GameObject;
using engine::Transform;
using engine::World;

namespace {

constexpr glm::vec4 kPanel = palette::panel, kVeil = palette::veil, kAction = palette::action, kGreen = palette::green,
                    kBlue = palette::blue, kRed = palette::red, kGold = palette::gold;

struct Assets {
    vehicle::KitSettings kit;
    vehicle::VehicleCatalogue garage, ai;
    bool ok = false;
};

// Read once a run: the level scene is built again for every level played.
const Assets& assets() {
    static Assets a = [] {
        Assets out;
        std::string e;
        out.ok = vehicle::KitSettings::load(engine::Paths::asset("vehicles/kit.json"), out.kit, e) &&
                 vehicle::VehicleCatalogue::load(engine::Paths::asset("vehicles/garage.json"), out.garage, e) &&
                 vehicle::VehicleCatalogue::load(engine::Paths::asset("vehicles/ai.json"), out.ai, e);
        if (!out.ok) spdlog::error("level: {}", e);
        return out;
    }();
    return a;
}

using pages::action;
using pages::page;

// ---- the level's interface ----

void buildHud(World& world, Transform& canvas, GameManager& gm, VantorCameraView& view) {
    // Coins, top-left.
    ui::Image& coinBox = w::panel(world, canvas, "coinBox", {{40, -40}, {300, 90}, {0, 1}}, kPanel, 45);
    w::image(world, coinBox.transform(), "coinIcon", ui::icons::coin(), {{50, 0}, {64, 64}, {0, 0.5f}});
    gm.totalCoins = &w::text(world, coinBox.transform(), "totalCoins", "0", {{-30, 0}, {180, 70}, {1, 0.5f}}, 44, kGold,
                             ui::HAlign::Right);
    // Timer, top-centre, and its warning.
    ui::Image& timerBox = w::panel(world, canvas, "timerBox", {{0, -40}, {260, 90}, {0.5f, 1}}, kPanel, 45);
    gm.timeToReachText = &w::text(world, timerBox.transform(), "timeToReachText", "", {{0, 0}, {240, 80}}, 52);
    gm.timeToReachText->setTraced(true);
    gm.outOfTimeTxt = &w::text(world, canvas, "outOfTimeTxt", "Hurry up! Time is running out!",
                               {{0, -150}, {900, 70}, {0.5f, 1}}, 44, kRed);
    gm.outOfTimeTxt->gameObject().setActive(false);
    // Pause and camera buttons, top-right.
    ui::Button& pause = action(world, canvas, "PauseClick", "", {{-40, -40}, {110, 110}, {1, 1}}, kPanel, &gm,
                               &GameManager::PauseClick);
    w::image(world, pause.transform(), "icon", ui::icons::pause(), {{0, 0}, {64, 64}});
    ui::Button& cam = action(world, canvas, "CameraChange", "", {{-170, -40}, {110, 110}, {1, 1}}, kPanel, &view,
                             &VantorCameraView::CameraChange);
    w::image(world, cam.transform(), "icon", ui::icons::camera(), {{0, 0}, {70, 70}});
    // Countdown, centre.
    gm.countDownTxt = &w::text(world, canvas, "countDownTxt", "", {{0, 60}, {1100, 300}}, 220, kGold);
    gm.countDownTxt->setTraced(true);
    gm.countDownTxt->gameObject().setActive(false);
    // Chained mode: the player's speed beside the announced one, left of the timer; the chain's
    // tension right of it. The stand-in player of scripted runs reads them.
    auto& readout = w::rect(world, canvas, "speedReadout", {{-395, -40}, {0, 0}, {0.5f, 1}})
                        .gameObject()
                        .addComponent<SpeedReadout>();
    ui::Image& speedBox = w::panel(world, readout.transform(), "panel", {{0, -45}, {400, 90}}, kPanel, 45);
    readout.panel = &speedBox.gameObject();
    readout.speedTxt = &w::text(world, speedBox.transform(), "speedTxt", "", {{20, 0}, {200, 70}, {0, 0.5f}}, 42,
                                kGreen, ui::HAlign::Left);
    readout.aiSpeedTxt = &w::text(world, speedBox.transform(), "aiSpeedTxt", "", {{-20, 0}, {180, 70}, {1, 0.5f}}, 32,
                                  kGold, ui::HAlign::Right);
    readout.speedTxt->setTraced(true);
    readout.aiSpeedTxt->setTraced(true);
    auto& gauge =
        w::rect(world, canvas, "chainGauge", {{395, -40}, {0, 0}, {0.5f, 1}}).gameObject().addComponent<ChainGauge>();
    ui::Image& gaugeBox = w::panel(world, gauge.transform(), "panel", {{0, -45}, {400, 90}}, kPanel, 45);
    gauge.panel = &gaugeBox.gameObject();
    w::text(world, gaugeBox.transform(), "label", "CHAIN", {{25, 0}, {130, 60}, {0, 0.5f}}, 32, glm::vec4(1.0f),
            ui::HAlign::Left);
    w::panel(world, gaugeBox.transform(), "track", {{-25, 0}, {220, 34}, {1, 0.5f}}, glm::vec4(0, 0, 0, 0.5f), 17);
    gauge.bar = &w::panel(world, gaugeBox.transform(), "bar", {{-25, 0}, {220, 34}, {1, 0.5f}}, kGreen, 17);
    gauge.bar->setType(ui::Image::Type::Filled);
    gauge.bar->setFillMethod(ui::Image::FillMethod::Horizontal);
    gauge.bar->setFillAmount(0.0f);
    auto& model = world.createObject("playerModel").addComponent<PlayerModel>();
    model.readout = &readout;
    model.gauge = &gauge;
}

void buildInstruction(World& world, Transform& canvas, GameManager& gm) {
    GameObject& p = page(world, canvas, "instruction_1");
    gm.instruction_1 = &p;
    ui::Image& box = w::panel(world, p.transform(), "box", {{0, 0}, {1100, 560}}, kPanel, 36);
    w::text(world, box.transform(), "title", "HOW TO PLAY", {{0, -50}, {900, 80}, {0.5f, 1}}, 56, kGold);
    gm.playWithChainDes = &w::text(world, box.transform(), "playWithChainDes", "", {{0, 40}, {1000, 120}}, 46);
    gm.playWithChainDes->setTraced(true);
    gm.aiSpeedTxtDescription = &w::text(world, box.transform(), "aiSpeedTxtDescription", "", {{0, -70}, {1000, 100}},
                                        38, glm::vec4(0.8f, 0.9f, 1.0f, 1.0f));
    gm.aiSpeedTxtDescription->setTraced(true);
    action(world, box.transform(), "HideInstruction_1", "START", {{0, 50}, {360, 110}, {0.5f, 0}}, kGreen, &gm,
           &GameManager::HideInstruction_1);

    GameObject& p2 = page(world, canvas, "instruction_2");
    gm.instruction_2 = &p2;
    ui::Image& box2 = w::panel(world, p2.transform(), "box", {{0, 0}, {1000, 480}}, kPanel, 36);
    w::text(world, box2.transform(), "text", "Keep beside your partner: a chain that pulls too hard breaks.",
            {{0, 40}, {900, 200}}, 42);
    action(world, box2.transform(), "HideInstruction_2", "OK", {{0, 50}, {300, 100}, {0.5f, 0}}, kGreen, &gm,
           &GameManager::HideInstruction_2);
}

constexpr glm::vec4 kHintShadow{0.0f, 0.0f, 0.0f, 0.65f};

void buildHelp(World& world, Transform& canvas, GameManager& gm) {
    GameObject& help = page(world, canvas, "help");
    gm.help = &help;
    // Both hints lie over the road, whose white lines would swallow white letters without a shadow.
    w::text(world, help.transform(), "text", "Hold the pedals to drive, steer with the arrows.",
            {{0, 120}, {1400, 100}}, 50)
        .setShadow(kHintShadow);
    GameObject& hand = page(world, canvas, "handHelp", false);
    gm.handHelp = &hand;
    w::image(world, hand.transform(), "hand", ui::icons::arrow(ui::icons::Direction::Down),
             {{-700, 330}, {120, 120}, {1, 0}}, kGold);
    GameObject& controlsHelp = page(world, canvas, "controlsHelp", false);
    gm.controlsHelp = &controlsHelp;
    // Between the right steering arrow (which ends near x 560) and the brake (from x 1415), so no
    // white control hides a white letter; a longer translation wraps onto a second line there.
    w::text(world, controlsHelp.transform(), "text", "Gas and brake on the right, steering on the left",
            {{26, 30}, {840, 100}, {0.5f, 0}}, 32)
        .setShadow(kHintShadow);
}

void buildPausePage(World& world, Transform& canvas, GameManager& gm) {
    GameObject& p = page(world, canvas, "pausePage");
    gm.pausePage = &p;
    ui::Image& box = w::panel(world, p.transform(), "box", {{0, 0}, {800, 620}}, kPanel, 36);
    w::text(world, box.transform(), "title", "PAUSED", {{0, -60}, {600, 90}, {0.5f, 1}}, 64, kGold);
    action(world, box.transform(), "ResumeClick", "RESUME", {{0, 40}, {480, 110}}, kGreen, &gm,
           &GameManager::ResumeClick);
    action(world, box.transform(), "PauseRetryClick", "RETRY", {{-130, 70}, {230, 100}, {0.5f, 0}}, kBlue, &gm,
           &GameManager::PauseRetryClick);
    action(world, box.transform(), "HomeClick", "HOME", {{130, 70}, {230, 100}, {0.5f, 0}}, kAction, &gm,
           &GameManager::HomeClick);
}

void buildResultPages(World& world, Transform& canvas, GameManager& gm) {
    // Complete page.
    GameObject& lc = page(world, canvas, "levelCompletePage");
    gm.levelCompletePage = &lc;
    auto& complete = lc.addComponent<LevelComplete>();
    ui::Image& box = w::panel(world, lc.transform(), "box", {{0, 0}, {1000, 720}}, kPanel, 36);
    w::text(world, box.transform(), "title", "LEVEL COMPLETE!", {{0, -60}, {900, 100}, {0.5f, 1}}, 70, kGold);
    w::text(world, box.transform(), "rewardLabel", "Reward", {{-180, 120}, {300, 70}}, 40);
    complete.levelRewardTxt =
        &w::text(world, box.transform(), "levelRewardTxt", "", {{160, 120}, {300, 70}}, 48, kGold);
    w::text(world, box.transform(), "totalLabel", "Total coins", {{-180, 30}, {300, 70}}, 40);
    complete.totalCoinsText = &w::text(world, box.transform(), "totalCoinsText", "", {{160, 30}, {300, 70}}, 48, kGold);
    // The score badge in the page's corner shows the coin total too.
    w::image(world, box.transform(), "scoreCoin", ui::icons::coin(), {{40, -40}, {56, 56}, {0, 1}});
    complete.totalScoreTxt = &w::text(world, box.transform(), "totalScoreTxt", "", {{110, -40}, {200, 56}, {0, 1}}, 34,
                                      kGold, ui::HAlign::Left);
    complete.levelRewardTxt->setTraced(true);
    complete.totalCoinsText->setTraced(true);
    ui::Button& next = action(world, box.transform(), "NextBtnClick", "NEXT", {{170, 70}, {300, 110}, {0.5f, 0}},
                              kGreen, &complete, &LevelComplete::NextBtnClick);
    complete.nextBtn = &next.gameObject();
    // Named buttons: the scene's dispatcher animates them and acts 0.4 s later.
    UIInputHandler::BindNamedButton(
        w::button(world, box.transform(), "HomeClicked", "HOME", {{-170, 70}, {300, 110}, {0.5f, 0}}, kAction), "Home");
    UIInputHandler::BindNamedButton(
        w::button(world, box.transform(), "2xCoins", "2x COINS", {{0, 200}, {360, 90}, {0.5f, 0}}, kBlue), "2xCoins");
    ui::Image& newGame = w::panel(world, box.transform(), "newGameGameObj", {{0, -200}, {800, 90}}, kGreen, 20);
    w::text(world, newGame.transform(), "text", "All levels done! Try the other mode.", {{0, 0}, {780, 80}}, 38);
    newGame.gameObject().setActive(false);
    complete.newGameGameObj = &newGame.gameObject();

    // Fail page.
    GameObject& lf = page(world, canvas, "levelFailPage");
    gm.levelFailPage = &lf;
    auto& fail = lf.addComponent<LevelFail>();
    ui::Image& fbox = w::panel(world, lf.transform(), "box", {{0, 0}, {1000, 640}}, kPanel, 36);
    w::text(world, fbox.transform(), "title", "LEVEL FAILED", {{0, -60}, {900, 100}, {0.5f, 1}}, 70, kRed);
    w::text(world, fbox.transform(), "totalLabel", "Total coins", {{-180, 60}, {300, 70}}, 40);
    fail.totalCoinsText = &w::text(world, fbox.transform(), "totalCoinsText", "", {{160, 60}, {300, 70}}, 48, kGold);
    fail.skipLevelBtn =
        &w::button(world, fbox.transform(), "skipLevelBtn", "SKIP LEVEL", {{-190, 70}, {340, 110}, {0.5f, 0}}, kBlue);
    fail.retryBtn =
        &w::button(world, fbox.transform(), "retryBtn", "RETRY", {{190, 70}, {340, 110}, {0.5f, 0}}, kAction);

    // Pre-fail panel (nothing opens it yet; kept for its time-up and crashed variants).
    GameObject& pre = page(world, canvas, "PreLevelFail");
    auto& pf = pre.addComponent<PreLevelFail>();
    ui::Image& pbox = w::panel(world, pre.transform(), "box", {{0, 0}, {900, 560}}, kPanel, 36);
    pf.youCrashed =
        &w::text(world, pbox.transform(), "youCrashed", "YOU CRASHED", {{0, -80}, {800, 90}, {0.5f, 1}}, 60, kRed)
             .gameObject();
    pf.timeUp =
        &w::text(world, pbox.transform(), "timeUp", "TIME UP", {{0, -80}, {800, 90}, {0.5f, 1}}, 60, kRed).gameObject();
    pf.timeUp->setActive(false);
    pf.watchVideoBtn =
        &w::button(world, pbox.transform(), "watchVideoBtn", "WATCH VIDEO", {{0, 20}, {420, 100}}, kBlue).gameObject();
    pf.freeResumeBtn =
        &w::button(world, pbox.transform(), "freeResumeBtn", "FREE RESUME", {{0, -100}, {420, 100}}, kGreen)
             .gameObject();
    pf.continueBtn =
        &w::button(world, pbox.transform(), "continueBtn", "CONTINUE", {{0, -100}, {420, 100}}, kGreen).gameObject();
    pf.continueBtn->setActive(false);
}

void buildRaceTracker(World& world, Transform& canvas, GameManager& gm) {
    // Top of the screen, under the timer; the end of a level slides it up and away.
    ui::RectTransform& panel = w::fill(world, canvas, "raceTracker");
    gm.raceTracker = &panel.gameObject();
    auto& tracker = panel.gameObject().addComponent<RaceTracker>();
    tracker.playerSlider =
        &w::slider(world, panel.transform(), "playerSlider", {{0, -170}, {820, 22}, {0.5f, 1}}, kPanel, kGreen, kGreen);
    tracker.aiSlider =
        &w::slider(world, panel.transform(), "aiSlider", {{0, -214}, {820, 22}, {0.5f, 1}}, kPanel, kRed, kRed);
    for (auto* s : {tracker.playerSlider.get(), tracker.aiSlider.get()}) {
        s->setDirection(ui::Slider::Direction::RightToLeft);
        s->setInteractable(false);
    }
    tracker.playerGlowImg = &w::image(world, panel.transform(), "playerGlowImg", ui::icons::star(),
                                      {{-460, -158}, {50, 50}, {0.5f, 1}}, kGold)
                                 .gameObject();
    tracker.aiGlowImg =
        &w::image(world, panel.transform(), "aiGlowImg", ui::icons::star(), {{-460, -202}, {50, 50}, {0.5f, 1}}, kGold)
             .gameObject();
    // Each speed patch hangs from a point near its screen edge: the tracker slides it to local
    // x = -500 / 500 (off screen) and back to -10 / 10.
    auto patch = [&](const char* holderName, const char* name, glm::vec2 edge, float inset, glm::vec4 color,
                     const char* label, const char* textName) {
        ui::RectTransform& holder = w::rect(world, panel.transform(), holderName, {{inset, -190}, {0, 0}, edge});
        ui::Image& p = w::panel(world, holder.transform(), name, {{0, 0}, {230, 110}}, color, 24);
        ui::RectTransform* rt = p.gameObject().getComponent<ui::RectTransform>();
        rt->setPivot({edge.x, 0.5f});
        p.transform().setLocalPosition({0.0f, 0.0f, 0.0f});
        w::text(world, p.transform(), "label", label, {{0, -8}, {220, 36}, {0.5f, 1}}, 26);
        ui::Text& t = w::text(world, p.transform(), textName, "0", {{0, 8}, {220, 62}, {0.5f, 0}}, 50);
        return std::pair<GameObject*, ui::Text*>{&p.gameObject(), &t};
    };
    auto mine = patch("yourSpeedHolder", "yourSpeedPatch", {0.0f, 1.0f}, 30, kGreen, "YOU km/h", "yourSpeedTxt");
    auto rival = patch("rivalSpeedHolder", "rivalSpeedPatch", {1.0f, 1.0f}, -30, kRed, "RIVAL km/h", "rivalSpeedTxt");
    tracker.yourSpeedTxt = mine.second;
    tracker.rivalSpeedTxt = rival.second;
    // Traced, like the chained readout: the speeds a race was driven at are read from the trace.
    tracker.yourSpeedTxt->setTraced(true);
    tracker.rivalSpeedTxt->setTraced(true);
    tracker.playersSpeedTextPatch = {mine.first, rival.first};
}

void buildOverlays(World& world, Transform& canvas, GameManager& gm) {
    GameObject& refused = page(world, canvas, "levelRefused");
    gm.levelRefused = &refused;
    ui::Image& rbox = w::panel(world, refused.transform(), "box", {{0, 0}, {1100, 460}}, kPanel, 36);
    w::text(world, rbox.transform(), "title", "CANNOT START", {{0, -50}, {900, 90}, {0.5f, 1}}, 60, kRed);
    gm.levelRefusedTxt = &w::text(world, rbox.transform(), "levelRefusedTxt", "", {{0, 20}, {1000, 140}}, 40);
    gm.levelRefusedTxt->setTraced(true);
    action(world, rbox.transform(), "HomeClick", "MENU", {{0, 50}, {320, 100}, {0.5f, 0}}, kAction, &gm,
           &GameManager::HomeClick);

    GameObject& loading = page(world, canvas, "loading");
    gm.loading = &loading;
    loading.getComponent<ui::Image>()->setColor({0.05f, 0.07f, 0.12f, 1.0f});
    w::text(world, loading.transform(), "text", "Loading...", {{0, 0}, {800, 120}}, 64);
    ui::RectTransform& fader = w::fill(world, canvas, "screenFader");
    auto& img = fader.gameObject().addComponent<ui::Image>();
    img.setColor({0, 0, 0, 0});
    img.setRaycastTarget(false);
    fader.gameObject().setActive(false);
    gm.screenFader = &fader.gameObject();
}

/// The map: a top-down camera above the player drawing into a texture that a corner panel
/// shows, with an icon for each vehicle.
void buildMap(World& world, Transform& canvas) {
    auto texture = engine::render::RenderTexture::create(256, 256);
    GameObject& mapCamObj = world.createObject("mapCamera");
    mapCamObj.transform().setPosition({0.0f, 140.0f, -1000.0f});
    mapCamObj.transform().setEulerAngles({90.0f, 0.0f, 0.0f});
    auto& mapCam = mapCamObj.addComponent<engine::render::Camera>();
    mapCam.orthographic = true;
    mapCam.orthographicSize = 70.0f;
    mapCam.farClipPlane = 400.0f;
    mapCam.depth = -10.0f;
    mapCam.targetTexture = texture;
    // Every second frame: it scrolls under the icons by about a pixel a frame at full speed, and
    // its pass is a second walk of the level through the rasteriser.
    mapCam.drawInterval = 2;
    mapCamObj.addComponent<FollowPlayerCam>();

    ui::Image& frame = w::panel(world, canvas, "mapFrame", {{30, -270}, {250, 250}, {0, 1}}, kPanel, 20);
    ui::Image& map = w::image(world, frame.transform(), "mapPanel", nullptr, {{0, 0}, {230, 230}});
    map.setExternalTexture([texture] { return texture->textureId(); });
    map.setRaycastTarget(false);
    auto& controller = map.gameObject().addComponent<MiniMapController>();
    controller.mapCamera = &mapCam;
}

/// An icon template for the map (copied per registered object).
GameObject& mapIcon(World& world, const std::string& name, glm::vec4 color) {
    GameObject& holder = world.createObject(name + "Icon");
    ui::RectTransform& r = holder.addComponent<ui::RectTransform>();
    r.setSizeDelta({26.0f, 26.0f});
    auto& img = holder.addComponent<ui::Image>();
    img.setSprite(ui::icons::circle());
    img.setColor(color);
    img.setRaycastTarget(false);
    holder.setActive(false);
    return holder;
}

// ---- the world ----

struct Rig {
    GameObject* cameraObject = nullptr;
    VantorCameraView* view = nullptr;
};

Rig buildCameraRig(World& world, GameManager& gm) {
    GameObject& follow = world.createObject("FollowCamera");
    const vehicle::CameraSettings& settings = assets().kit.camera;
    follow.addComponent<vehicle::FollowCamera>().settings = settings;
    // The orbit turns about the point the follow camera looks at (the player's car), and the rig
    // hangs back from it where the follow camera is: a drag swings the camera round the car
    // instead of turning it away from it.
    const float reach = std::hypot(settings.distance, settings.height - settings.lookHeight);
    GameObject& orbit = world.createObject("CameraOrbit", &follow.transform());
    orbit.transform().setLocalPosition({0.0f, 0.0f, reach});
    orbit.transform().setLocalEulerAngles({15.0f, 0.0f, 0.0f});
    orbit.addComponent<CameraTouchMovementControl>();
    GameObject& rig = world.createObject("CameraRig", &orbit.transform());
    rig.transform().setLocalPosition({0.0f, 0.0f, -reach});
    auto& view = rig.addComponent<VantorCameraView>();
    GameObject& longView = world.createObject("longViewPos", &orbit.transform());
    longView.transform().setLocalPosition({0.0f, 4.0f, -10.0f});
    longView.transform().setLocalEulerAngles({10.0f, 0.0f, 0.0f});
    view.longViewPos = &longView;
    GameObject& camObj = world.createObject("MainCamera", &rig.transform());
    auto& cam = camObj.addComponent<engine::render::Camera>();
    cam.fieldOfView = 60.0f;
    cam.farClipPlane = 900.0f;
    cam.usePhysicalProperties = true;
    gm.mainCamera = &camObj;

    // Weather follows the camera.
    using engine::render::ParticlePreset;
    auto weather = [&](const char* name, ParticlePreset preset) {
        GameObject& o = world.createObject(name, &camObj.transform());
        o.addComponent<engine::render::ParticleSystem>(preset);
        o.setActive(false);
        return &o;
    };
    view.rainParticlesObj = weather("rainParticlesObj", ParticlePreset::Rain);
    view.snowParticleObj = weather("snowParticleObj", ParticlePreset::Snow);
    view.dustParticleObj = weather("dustParticleObj", ParticlePreset::Dust);
    return {&camObj, &view};
}

GameObject* buildVehicle(World& world, const vehicle::VehicleSpec& spec, bool ai, const std::string& name) {
    vehicle::VehicleOptions o;
    o.ai = ai;
    o.autopilot = !ai;
    o.layer = GameManager::kVehicleLayer;
    o.name = name;
    vehicle::VehicleParts parts = vehicle::VehicleFactory::create(world, spec, assets().kit, o);
    if (!parts.root) return nullptr;
    if (ai) {
        // The body carries the colliders, so the finish trigger reaches the manager there.
        auto& manager = parts.body->addComponent<AiManager>();
        manager.chainHolder = parts.chainHookLeft;
        if (parts.car) parts.car->canControl = false;
        parts.body->addComponent<MakeMapObject>().image = &mapIcon(world, name, kRed);
    } else {
        parts.body->addComponent<MakeMapObject>().image = &mapIcon(world, name, kGreen);
        parts.body->setTag("Player");
        parts.body->addComponent<PlayerManager>().myName = parts.nameLabel;
        // The chained mode's arrow floats over the player's car, pointing down at it.
        GameObject& arrow = world.createObject("PlayerArrow", &parts.body->transform());
        arrow.transform().setLocalPosition({0.0f, parts.layout.size.y + 0.8f, 0.0f});
        arrow.transform().setLocalEulerAngles({180.0f, 0.0f, 0.0f});
        auto material =
            std::make_shared<engine::render::Material>(engine::render::Color(0.2f, 1.0f, 0.4f, 1.0f), "arrow");
        material->emission = engine::render::Color(0.1f, 0.5f, 0.2f, 1.0f);
        arrow.addComponent<engine::render::MeshRenderer>(
            std::make_shared<engine::render::Mesh>(engine::render::shapes::cone(0.28f, 0.55f, 4)), material);
        arrow.addComponent<PlayerArrow>();
        // Nobody drives before the countdown ends, whatever the keyboard says.
        if (parts.car) parts.car->canControl = false;
    }
    parts.root->setActive(false);
    return parts.root;
}

/// The level controller with its level catalogue and rewards, on the scene's root object.
GameManager& buildController(World& world) {
    GameObject& root = world.createObject("GameManager");
    auto& gm = root.addComponent<GameManager>();
    auto& levels = root.addComponent<LevelsInstantiate>();
    gm.levelss = &levels;
    std::string error;
    if (!levels.load(error)) spdlog::error("level: {}", error);
    // The rewards come with the level catalogue.
    gm.levelReward = levels.catalogue().levelReward;
    return gm;
}

void buildSoundAndSun(World& world, GameManager& gm) {
    auto& sound = world.createObject("AudioClipManager").addComponent<AudioClipManager>();
    sound.Sounds = SoundClips::shared().slots("InGame");
    gm.playBgSound = "playBgSound";
    GameObject& sun = world.createObject("Directional Light");
    sun.addComponent<engine::render::Light>(engine::render::LightType::Directional);
    sun.transform().setEulerAngles({50.0f, -30.0f, 0.0f});
    // The pause page's home button keeps its own handler: the dispatcher waits on game time,
    // which stands still while the game is paused.
    auto& dispatcher = world.createObject("UIInputHandler").addComponent<UIInputHandler>();
    dispatcher.effectType = engine::Ease::OutQuad;
    dispatcher.RegisterAction("Home", LevelSceneButtons::Home);
    dispatcher.RegisterAction("2xCoins", LevelSceneButtons::DoubleReward);
}

/// The level's holder, the chain's two ends and the vehicles: one player vehicle per garage
/// vehicle, but only the one that can be chosen is built (the others stay empty entries:
/// building thirty cars for one level would waste the start), and every AI vehicle.
void buildVehicles(World& world, GameManager& gm) {
    const Assets& a = assets();
    gm.levelsHolder = &world.createObject("levelsHolder");
    // Where the vehicles are placed: the level controller moves them to the start of the level's
    // road once its copy is placed (LevelData::startPositionFor).
    gm.chainJointLeft = &world.createObject("chainJointLeft");
    gm.chainJointRight = &world.createObject("chainJointRight");
    const int chosen =
        gm.isTesting && !GameManagerShared::cameFromMenu ? gm.testing_PlayerVehicle - 1 : UpgradeShared::carIndex;
    gm.player_Vehicle.resize(a.garage.vehicles.size());
    if (chosen >= 0 && chosen < static_cast<int>(a.garage.vehicles.size()))
        gm.player_Vehicle[chosen] = buildVehicle(world, a.garage.vehicles[chosen], false, "PlayerVehicle");
    for (std::size_t i = 0; i < a.ai.vehicles.size(); ++i)
        gm.ai_Vehicle.push_back(buildVehicle(world, a.ai.vehicles[i], true, "AiVehicle" + std::to_string(i + 1)));
}

/// The chain between the placed vehicles' hooks (chained mode), with its watcher.
GameObject* buildChain(GameManager& m) {
    GameObject* body = m.PlayerBody();
    if (!body || !m.aiVehicle) return nullptr;
    vehicle::VehicleParts mine = vehicle::VehicleFactory::find(*m.myVehicle);
    vehicle::VehicleParts theirs = vehicle::VehicleFactory::find(*m.aiVehicle);
    if (!mine.rigidBody || !theirs.rigidBody || !mine.chainHookRight || !theirs.chainHookLeft) return nullptr;
    GameObject& chain = vehicle::Chain::build(
        m.gameObject().world(), assets().kit.chain, *mine.rigidBody, mine.chainHookRight->transform().localPosition(),
        *theirs.rigidBody, theirs.chainHookLeft->transform().localPosition(), GameManager::kVehicleLayer, "chain");
    chain.addComponent<ChainLink>();
    return &chain;
}

/// Once the level is placed: each driver gets its lane; chained, the AI drives with the player
/// (it eases off when ahead and starts gently).
void giveDriversTheirLanes(GameManager& gm) {
    LevelData* data = gm.myLevel ? gm.myLevel->getComponent<LevelData>() : nullptr;
    if (!data || !gm.aiVehicle || !gm.myVehicle) return;
    vehicle::VehicleParts ai = vehicle::VehicleFactory::find(*gm.aiVehicle);
    vehicle::VehicleParts mine = vehicle::VehicleFactory::find(*gm.myVehicle);
    if (ai.ai) {
        ai.ai->setWaypoints(data->drivingLane(1.0f), false);
        ai.ai->setPartner(gm.playWithoutChain ? nullptr : mine.rigidBody);
        ai.ai->launchRamp = gm.playWithoutChain ? 0.0f : 25.0f;
    }
    if (mine.autopilot) {
        mine.autopilot->setLane(vehicle::Route(data->drivingLane(-1.0f), false));
        mine.autopilot->setReference(ai.ai);
    }
}

/// When the countdown ends: the arrow's mode check, and both cars may drive.
void releaseTheCars(GameManager& gm) {
    if (GameObject* body = gm.PlayerBody()) {
        if (auto* arrow = body->getComponentInChildren<PlayerArrow>(true)) arrow->CheckArrow();
        if (auto* car = body->getComponent<vehicle::CarController>()) car->canControl = true;
    }
    if (gm.aiVehicle) {
        vehicle::VehicleParts ai = vehicle::VehicleFactory::find(*gm.aiVehicle);
        if (ai.car) ai.car->canControl = true;
        if (ai.ai) ai.ai->release();
    }
}

/// Confetti in front of the camera, switched on at the finish.
void buildCelebration(World& world, const Rig& rig) {
    auto& effect = world.createObject("LCEffect").addComponent<LCEffect>();
    GameObject& confetti = world.createObject("confetti", &rig.cameraObject->transform());
    confetti.transform().setLocalPosition({0.0f, 2.0f, 6.0f});
    confetti.addComponent<engine::render::ParticleSystem>(engine::render::ParticlePreset::Confetti);
    confetti.setActive(false);
    effect.levelCompleteEffect.push_back(&confetti);
}

/// The kit's touch controls in touch-screen mode with the player's stored steering choice, and
/// the pedals' press sound.
void buildDrivingControls(World& world, Transform& parent) {
    vehicle::TouchControlPanel& panel = vehicle::TouchControlPanel::build(world, parent, assets().kit);
    GameObject& o = panel.gameObject();
    o.addComponent<AutoSwitchControls>().panel = &panel;
    o.addComponent<ControlsPanel>().panel = &panel;
    for (vehicle::HoldButton* pedal : {panel.gas.get(), panel.brake.get()}) {
        if (!pedal) continue;
        auto& source = pedal->gameObject().addComponent<engine::AudioSource>();
        source.loop = false;
        auto& sound = pedal->gameObject().addComponent<ControllsSound>();
        sound.mySound = &source;
        sound.myClip = SoundClips::shared().clip("pedal");
    }
}

/// The interface, bottom to top: the touch region under everything, the HUD, the driving
/// controls, the race tracker, the map, then the panels and pages.
void buildInterface(World& world, GameManager& gm, const Rig& rig) {
    ui::Canvas& canvas = w::canvas(world, "Canvas", 0);
    Transform& c = canvas.transform();
    ui::RectTransform& touchArea = w::fill(world, c, "TouchRegion");
    touchArea.gameObject().addComponent<ui::Image>().setColor({0, 0, 0, 0});
    touchArea.gameObject().addComponent<TouchRegion>();
    buildHud(world, c, gm, *rig.view);
    ui::RectTransform& controls = w::fill(world, c, "controls");
    buildDrivingControls(world, controls.transform());
    gm.controls = &controls.gameObject();
    buildRaceTracker(world, c, gm);
    buildMap(world, c);
    buildInstruction(world, c, gm);
    buildHelp(world, c, gm);
    buildPausePage(world, c, gm);
    buildResultPages(world, c, gm);
    buildOverlays(world, c, gm);
}

}  // namespace

void BuildInGameScene(World& world) {
    world.beginBuild();
    GameManager& gm = buildController(world);
    buildSoundAndSun(world, gm);
    const Rig rig = buildCameraRig(world, gm);
    buildVehicles(world, gm);
    gm.chainBuilder = buildChain;
    gm.onLevelBuilt.push_back([&gm] { giveDriversTheirLanes(gm); });
    gm.onControlsReady.push_back([&gm] { releaseTheCars(gm); });
    buildCelebration(world, rig);
    buildInterface(world, gm, rig);
    world.endBuild();
}

}  // namespace tandem
