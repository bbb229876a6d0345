// The garage: what it shows when it opens, browsing with the turntable and the far camera, the
// captions, buying (exact and one-too-few coins, the double tap through the dispatcher, a store
// that refuses the write), the stored-index mend, and the page under real SDL mouse events with
// its showroom rendered offscreen.
#include "../../engine/events/RealInput.h"
#include "../../engine/store/StoreTestSupport.h"
#include "../state/StateFixture.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/events/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "tandem/frontend/FigureBars.h"
#include "tandem/frontend/GaragePage.h"
#include "tandem/frontend/Showroom.h"
#include "tandem/frontend/UIInputHandler.h"
#include "tandem/frontend/Upgrade.h"
#include "tandem/state/GameEnum.h"
#include "vehicle/VehicleSpec.h"

#include <gtest/gtest.h>
#include <SDL.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>

using engine::GameObject;
using tandem::Upgrade;

namespace {

const vehicle::VehicleCatalogue& catalogue() {
    static const vehicle::VehicleCatalogue garage = [] {
        vehicle::VehicleCatalogue c;
        std::string error;
        EXPECT_TRUE(vehicle::VehicleCatalogue::load(TD_SOURCE_ASSET_DIR "/vehicles/garage.json", c, error)) << error;
        return c;
    }();
    return garage;
}

int costOf(int index) { return catalogue().vehicles[static_cast<std::size_t>(index)].cost; }

/// The menu scene as far as the garage needs it: the dispatcher first, a canvas, the garage page
/// and its showroom, on a virtual clock with the tween system.
class GarageScene {
public:
    explicit GarageScene(std::unique_ptr<engine::Engine> e) : engine_(std::move(e)) {}
    GarageScene() : GarageScene(makeEngine()) {}

    static std::unique_ptr<engine::Engine> makeEngine(double frameSeconds = 1.0 / 60.0) {
        auto e = std::make_unique<engine::Engine>(std::make_unique<engine::VirtualClock>(),
                                                  engine::Engine::Config{frameSeconds, 0.0});
        e->addSubsystem<engine::TweenSystem>();
        return e;
    }
    void build(const vehicle::VehicleCatalogue& garage = catalogue()) {
        engine::World& world = engine_->world();
        world.beginBuild();
        world.createObject("UIInputHandler").addComponent<tandem::UIInputHandler>();
        engine::ui::Canvas& canvas = engine::ui::widgets::canvas(world, "Canvas");
        parts = tandem::BuildGaragePage(world, canvas.transform(), garage);
        world.endBuild();
    }
    /// What the page handler's Open_Upgrade does: the page and the showroom shown.
    void open() {
        parts.page->setActive(true);
        parts.environment->setActive(true);
        engine_->frame();
    }
    void close() {
        parts.page->setActive(false);
        parts.environment->setActive(false);
        engine_->frame();
    }
    void run(double seconds) {
        const double end = engine_->time().realtimeSinceStartup + seconds;
        while (engine_->time().realtimeSinceStartup + 1e-9 < end) engine_->frame();
    }

    Upgrade& garage() const { return *parts.page->getComponent<Upgrade>(); }
    bool shown(const engine::Ref<GameObject>& o) const { return o.get() && o->activeInHierarchy(); }
    static std::string text(const engine::Ref<engine::ui::Text>& t) { return t.get() ? t->text() : "<none>"; }
    /// Indices of the vehicle models shown.
    std::vector<int> shownCars() const {
        std::vector<int> out;
        for (std::size_t i = 0; i < garage().myCars.size(); ++i)
            if (shown(garage().myCars[i])) out.push_back(static_cast<int>(i));
        return out;
    }
    glm::vec3 camPosition() const { return garage().mainCam->transform().position(); }
    float baseY() const { return garage().baseObject->transform().localPosition().y; }
    /// Browses with the next button's action and waits until the swap and the camera are done.
    void next(int times = 1) {
        for (int i = 0; i < times; ++i) {
            garage().NextClick();
            run(1.4);  // the swap at 0.5 s, then the camera's 0.8 s move
        }
    }
    GameObject* hint() const { return engine_->world().findIncludingInactive("Canvas/upgradePage/handHelpObj"); }

    std::unique_ptr<engine::Engine> engine_;
    tandem::GarageParts parts;
};

class GarageTest : public statetest::StateTest {
protected:
    GarageTest() { tandem::GameEnum::CreateMissingProgressKeys(); }
    GarageScene scene;
};

}  // namespace

TEST_F(GarageTest, AFreshInstallationOpensOnTheFreeVehicleWithTheHintForTwoSecondsOnce) {
    scene.build();
    ASSERT_EQ(scene.garage().myCars.size(), 30u);
    ASSERT_NE(scene.hint(), nullptr);
    scene.open();
    Upgrade& g = scene.garage();
    EXPECT_EQ(Upgrade::instance.get(), &g);
    EXPECT_EQ(tandem::UpgradeShared::carIndex, 0);
    EXPECT_EQ(scene.shownCars(), std::vector<int>{0});
    EXPECT_TRUE(scene.shown(g.selectBtn));
    EXPECT_FALSE(scene.shown(g.buyBtn));
    EXPECT_EQ(GarageScene::text(g.priceText), "0");
    EXPECT_EQ(GarageScene::text(g.vehicleNameTxt), "Jcura ");
    EXPECT_EQ(GarageScene::text(g.truckPowerTxt), catalogue().vehiclePower[0]);
    EXPECT_EQ(GarageScene::text(g.currentCarDisplayTxt), "") << "showing the page leaves the position text";
    EXPECT_FALSE(scene.shown(g.loading));
    EXPECT_TRUE(g.mainCam->enabled()) << "the showroom camera draws while the garage shows";

    EXPECT_TRUE(scene.hint()->activeInHierarchy());
    EXPECT_TRUE(store.hasKey("handhelp"));
    scene.run(1.9);
    EXPECT_TRUE(scene.hint()->activeInHierarchy());
    scene.run(0.2);
    EXPECT_FALSE(scene.hint()->activeInHierarchy());

    scene.close();
    EXPECT_FALSE(g.mainCam->enabled());

    GarageScene again;  // the next menu scene: the hint stays hidden
    again.build();
    again.open();
    again.run(0.1);
    EXPECT_FALSE(again.hint()->activeInHierarchy());
}

TEST_F(GarageTest, BuyingWithExactlyTheCostAndWithOneCoinTooFew) {
    struct Case {
        const char* name;
        int coinsOverCost;
        bool bought;
    };
    for (const Case& c : {Case{"exact", 0, true}, Case{"one too few", -1, false}}) {
        SCOPED_TRACE(c.name);
        store.setString("vehiclePurchased", tandem::GameEnum::defaultVehiclePurchased);
        store.setInt("latestVehicleUnlocked", 0);
        store.setInt("totalCoins", costOf(3) + c.coinsOverCost);
        GarageScene s;
        s.build();
        s.open();
        s.next(3);
        Upgrade& g = s.garage();
        ASSERT_EQ(g.carIndex, 3);
        EXPECT_EQ(GarageScene::text(g.priceText), std::to_string(costOf(3)));
        ASSERT_TRUE(s.shown(g.buyBtn));

        g.BuyClick(g.carIndex);
        EXPECT_EQ(store.getString("vehiclePurchased"),
                  c.bought ? "100100000000000000000000000000" : tandem::GameEnum::defaultVehiclePurchased);
        EXPECT_EQ(store.getInt("totalCoins"), c.bought ? 0 : costOf(3) - 1);
        EXPECT_EQ(store.getInt("latestVehicleUnlocked"), c.bought ? 3 : 0);
        EXPECT_EQ(s.shown(g.selectBtn), c.bought);
        EXPECT_EQ(s.shown(g.buyBtn), !c.bought);

        s.close();
        s.open();  // the garage reopens on the vehicle bought last
        EXPECT_EQ(g.carIndex, c.bought ? 3 : 0);
        EXPECT_EQ(s.shownCars(), std::vector<int>{g.carIndex});
    }
}

TEST_F(GarageTest, ADoubleTapOnBuyChargesOnceAndBuyingAnOwnedVehicleDoesNothing) {
    store.setInt("totalCoins", 3 * costOf(1));
    scene.build();
    scene.open();
    scene.next();
    ASSERT_EQ(scene.garage().carIndex, 1);
    tandem::UIInputHandler& dispatcher = *tandem::UIInputHandler::instance.get();
    dispatcher.StringName("CarBuy");
    scene.run(0.2);
    dispatcher.StringName("CarBuy");  // within the dispatch delay: both dispatches buy
    scene.run(1.0);
    EXPECT_EQ(store.getString("vehiclePurchased"), "110000000000000000000000000000");
    EXPECT_EQ(store.getInt("totalCoins"), 2 * costOf(1));

    writes.clear();
    scene.garage().BuyClick(1);
    scene.garage().BuyClick(0);  // the free vehicle, owned from the start
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(store.getInt("totalCoins"), 2 * costOf(1));
}

TEST_F(GarageTest, AStoreThatRefusesTheCoinsKeepsTheVehicleUnboughtToo) {
    storetest::TempDir dir;
    engine::KeyValueStore file;
    file.open(dir / "progress.sqlite");
    binding.reset();  // the memory store's binding goes first, so it cannot unbind the file after
    binding = std::make_unique<engine::ScopedStoreBinding>(file);
    tandem::GameEnum::CreateMissingProgressKeys();
    file.setInt("totalCoins", costOf(1) + 5);

    // Another connection makes the coin write fail inside the database, after the ownership
    // string of the same purchase has been written.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "progress.sqlite").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TRIGGER refuse BEFORE UPDATE ON kv WHEN NEW.key = 'totalCoins' "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);

    scene.build();
    scene.open();
    scene.next();
    Upgrade& g = scene.garage();
    {
        storetest::LogCapture log;
        g.BuyClick(g.carIndex);
        EXPECT_NE(log.text().find("nothing was bought"), std::string::npos) << log.text();
    }
    EXPECT_EQ(file.getString("vehiclePurchased"), tandem::GameEnum::defaultVehiclePurchased);
    EXPECT_EQ(file.getInt("totalCoins"), costOf(1) + 5);
    EXPECT_FALSE(file.hasKey("latestVehicleUnlocked"));
    EXPECT_TRUE(scene.shown(g.buyBtn));
    EXPECT_EQ(g.vehiclePurchasedStr, tandem::GameEnum::defaultVehiclePurchased);
}

TEST_F(GarageTest, TheFarCameraFramesTheListedVehiclesAndThePositionTextFollows) {
    scene.build();
    scene.open();
    scene.run(0.1);
    const glm::vec3 near = scene.camPosition();
    scene.next(5);  // index 5 = vehicle number 6, listed
    EXPECT_EQ(GarageScene::text(scene.garage().currentCarDisplayTxt), "6/30");
    EXPECT_NEAR(glm::distance(scene.camPosition(), Upgrade::kFarCamPosition), 0.0f, 1e-3f);
    EXPECT_NEAR(scene.garage().mainCam->transform().localEulerAngles().x, 10.0f, 1e-2f);
    scene.next();  // number 7, listed: stays
    EXPECT_NEAR(glm::distance(scene.camPosition(), Upgrade::kFarCamPosition), 0.0f, 1e-3f);
    scene.next();  // number 8: back to the recorded pose
    EXPECT_NEAR(glm::distance(scene.camPosition(), near), 0.0f, 1e-3f);
    EXPECT_EQ(GarageScene::text(scene.garage().currentCarDisplayTxt), "8/30");
}

TEST_F(GarageTest, TheTraceReportsThePageAndTheTextsAPlayerReads) {
    storetest::TempDir dir;
    ASSERT_TRUE(engine::Trace::open((dir / "trace.jsonl").string()));
    scene.build();
    scene.open();
    scene.next();
    engine::Trace::close();
    std::ifstream in(dir / "trace.jsonl");
    std::map<std::string, std::string> texts;  // path -> last text
    bool pageShown = false;
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json e = nlohmann::json::parse(line);
        if (e["ev"] == "text") texts[e["path"].get<std::string>()] = e["text"].get<std::string>();
        if (e["ev"] == "page" && e.dump().find("upgradePage") != std::string::npos) pageShown = true;
    }
    EXPECT_TRUE(pageShown);
    const std::string page = "Canvas/upgradePage/";
    EXPECT_EQ(texts[page + "priceBox/priceText"], std::to_string(costOf(1)));
    EXPECT_EQ(texts[page + "currentCarDisplayTxt"], "2/30");
    EXPECT_EQ(texts[page + "vehicleCard/vehicleNameTxt"], "Rugatte");
    EXPECT_EQ(texts[page + "vehicleCard/truckPowerTxt"], catalogue().vehiclePower[1]);
    EXPECT_EQ(texts[page + "coinBox/totalCoins"], "0");
}

TEST_F(GarageTest, TheTurntableIsDownWhileTheVehicleSwapsAndRisesAfter) {
    scene.build();
    scene.open();
    Upgrade& g = scene.garage();
    EXPECT_FLOAT_EQ(scene.baseY(), Upgrade::kBaseUpY);
    g.NextClick();
    float lowest = 0.0f, atSwap = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {  // one second
        const bool before = scene.shownCars() == std::vector<int>{0};
        scene.engine_->frame();
        lowest = std::min(lowest, scene.baseY());
        if (before && scene.shownCars() == std::vector<int>{1}) atSwap = scene.baseY();
    }
    EXPECT_NEAR(lowest, Upgrade::kBaseDownY, 0.5f);
    EXPECT_LT(atSwap, Upgrade::kBaseUpY - 15.0f) << "the vehicle swaps while the turntable is down";
    scene.run(0.3);
    EXPECT_FLOAT_EQ(scene.baseY(), Upgrade::kBaseUpY);

    g.PreviousClick();  // previous waits 0.6 s, not 0.5 s
    scene.run(0.55);
    EXPECT_EQ(g.carIndex, 1);
    scene.run(0.1);
    EXPECT_EQ(g.carIndex, 0);
    EXPECT_FALSE(scene.shown(g.previousBtn));
    EXPECT_TRUE(scene.shown(g.nextBtn));

    g.NextClick();
    scene.run(0.2);
    g.NextClick();  // a second press within the delay schedules a second swap
    scene.run(1.2);
    EXPECT_EQ(g.carIndex, 2);
    EXPECT_EQ(scene.shownCars(), std::vector<int>{2});
}

TEST_F(GarageTest, TheEndsAreIgnoredAndCaptionsPastThePowerTableStay) {
    // The ten-entry power table of the garage's defaults.
    vehicle::VehicleCatalogue garage = catalogue();
    garage.vehiclePower = {"410 HP", "460 HP", "510 HP", "310 HP", "450 HP",
                           "510 HP", "480 HP", "540 HP", "680 HP", "476 HP"};
    scene.build(garage);
    scene.open();
    Upgrade& g = scene.garage();
    g.PreviousClick();  // at index 0 with the button left visible: nothing
    scene.run(1.0);
    EXPECT_EQ(g.carIndex, 0);

    scene.next(9);
    EXPECT_EQ(GarageScene::text(g.truckPowerTxt), "476 HP");
    scene.next();  // index 10: the ten-entry power table has none
    EXPECT_EQ(GarageScene::text(g.truckPowerTxt), "476 HP");
    EXPECT_EQ(GarageScene::text(g.vehicleNameTxt), catalogue().vehicles[10].name);
    EXPECT_EQ(GarageScene::text(g.truckWeightTxt),
              std::to_string(static_cast<int>(catalogue().vehicles[10].mass)) + " kg");

    scene.next(19);
    EXPECT_EQ(g.carIndex, 29);
    EXPECT_FALSE(scene.shown(g.nextBtn));
    g.ChangeNextCar();  // a swap left over at the last vehicle
    EXPECT_EQ(g.carIndex, 29);
    EXPECT_EQ(scene.shownCars(), std::vector<int>{29});
}

TEST_F(GarageTest, AStoredVehicleIndexOutsideTheGarageOpensOnTheNearestVehicleAndIsLogged) {
    struct Case {
        int stored;
        int shown;
    };
    for (const Case& c : {Case{-4, 0}, Case{30, 29}, Case{1000, 29}, Case{12, 12}}) {
        SCOPED_TRACE(c.stored);
        store.setInt("latestVehicleUnlocked", c.stored);
        GarageScene s;
        s.build();
        storetest::LogCapture log;
        s.open();
        EXPECT_EQ(s.garage().carIndex, c.shown);
        EXPECT_EQ(s.shownCars(), std::vector<int>{c.shown});
        EXPECT_EQ(log.text().find("outside") != std::string::npos, c.stored != c.shown) << log.text();
    }
}

// ---- the page as a player meets it: a window, the renderer, the interface, real SDL mouse events ----

namespace {

constexpr int kW = 1280, kH = 720;

class GarageOnScreen : public statetest::StateTest {
protected:
    static void SetUpTestSuite() { window_ = enginetest::openOffscreenWindow({kW, kH}, skipReason_); }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!window_) GTEST_SKIP() << skipReason_;
        tandem::GameEnum::CreateMissingProgressKeys();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        auto e = GarageScene::makeEngine(1.0 / 30.0);
        auto& input = e->addSubsystem<engine::input::Input>();
        input.setWindow(window_);
        events_ = &e->addSubsystem<engine::ui::EventSystem>(&input);
        engine::ui::UiSystem::Config ui;
        ui.screenSize = {kW, kH};
        auto& uiSystem = e->addSubsystem<engine::ui::UiSystem>(e->dispatcher(), ui);
        render_ = &e->addSubsystem<engine::render::RenderSystem>(window_);
        e->addSubsystem<engine::ui::UiOverlay>(uiSystem, *render_);
        scene_ = std::make_unique<GarageScene>(std::move(e));
        scene_->build();
    }
    void TearDown() override { scene_.reset(); }

    void click(const GameObject& button) {
        glm::vec2 at{0.0f};
        ASSERT_TRUE(events_->screenCenterOf(button, at));
        for (bool down : {true, false}) enginetest::pushMouseButton(*window_, down, at);
    }
    /// Share of the screen's pixels that differ from the showroom camera's clear colour.
    double drawnShare() const {
        const std::vector<std::uint8_t> px = render_->readScreen();
        if (px.empty()) return 0.0;
        const engine::render::Color bg = scene_->garage().mainCam->backgroundColor;
        std::size_t differing = 0;
        for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
            const int r = px[i], g = px[i + 1], b = px[i + 2];
            if (std::abs(r - static_cast<int>(bg.r * 255.0f + 0.5f)) > 6 ||
                std::abs(g - static_cast<int>(bg.g * 255.0f + 0.5f)) > 6 ||
                std::abs(b - static_cast<int>(bg.b * 255.0f + 0.5f)) > 6)
                ++differing;
        }
        return static_cast<double>(differing) / static_cast<double>(px.size() / 4);
    }
    /// With TD_GARAGE_SHOTS set to a folder, the next frame is written there as NAME.png.
    void shot(const std::string& name) {
        if (const char* dir = std::getenv("TD_GARAGE_SHOTS"))
            render_->requestScreenshot(std::string(dir) + "/" + name + ".png");
        scene_->engine_->frame();
    }

    static inline engine::platform::Window* window_ = nullptr;
    static inline std::string skipReason_;
    engine::ui::EventSystem* events_ = nullptr;
    engine::render::RenderSystem* render_ = nullptr;
    std::unique_ptr<GarageScene> scene_;
};

}  // namespace

TEST_F(GarageOnScreen, MouseClicksBrowseAndBuyOnceAndTheShowroomIsDrawnOnlyWithTheGarage) {
    store.setInt("totalCoins", 2 * costOf(1));
    GarageScene& s = *scene_;
    s.open();
    s.run(0.5);
    shot("garage_first_visit_hint");
    s.run(2.0);  // the hint has gone
    shot("garage_small_vehicle");
    EXPECT_GT(drawnShare(), 0.5) << "the hall, the turntable and the vehicle fill the view";

    Upgrade& g = s.garage();
    click(*g.nextBtn);
    s.run(1.5);  // 0.4 s dispatch, 0.5 s swap, camera move
    EXPECT_EQ(g.carIndex, 1);
    ASSERT_TRUE(s.shown(g.buyBtn));
    const GameObject& buy = *g.buyBtn;
    tandem::UIInputHandler& dispatcher = *tandem::UIInputHandler::instance.get();
    click(buy);
    s.run(0.15);
    dispatcher.buttonName.clear();
    click(buy);  // a double tap, within the dispatch delay
    s.run(0.1);
    EXPECT_EQ(dispatcher.buttonName, "CarBuy") << "the second tap reached the dispatcher";
    s.run(0.6);
    EXPECT_EQ(store.getString("vehiclePurchased"), "110000000000000000000000000000");
    EXPECT_EQ(store.getInt("totalCoins"), costOf(1)) << "charged once";
    EXPECT_TRUE(s.shown(g.selectBtn));

    auto browseTo = [&](int index) {
        while (g.carIndex < index) {
            click(*g.nextBtn);
            s.run(1.0);
        }
        s.run(1.0);  // the camera's move ends 1.7 s after the last click
    };
    // Further on, the garage is reopened next to the vehicle to be seen (fewer frames to draw).
    auto reopenAt = [&](int index) {
        s.close();
        store.setInt("latestVehicleUnlocked", index);
        s.open();
    };
    reopenAt(6);
    browseTo(7);  // the ambulance: large, from the usual camera
    EXPECT_NEAR(glm::distance(s.camPosition(), tandem::kNearCamPosition), 0.0f, 1e-3f);
    shot("garage_large_vehicle");
    reopenAt(8);
    browseTo(9);  // the longest name, from the far camera
    shot("garage_long_name");
    reopenAt(17);
    browseTo(18);  // the bus: from the far camera
    EXPECT_NEAR(glm::distance(s.camPosition(), Upgrade::kFarCamPosition), 0.0f, 1e-3f);
    shot("garage_far_camera");

    s.parts.page->setActive(false);  // the level selection opens; the showroom is left as it was
    s.run(0.1);
    EXPECT_FALSE(g.mainCam->enabled());
    EXPECT_EQ(render_->lastFrame().cameras, 0) << "nothing 3D is drawn once the garage is gone";
}

// The card's figure bars: each row lights as many steps as the vehicle on display stands high in
// the garage, repainted as the player browses; a better vehicle never shows a shorter bar.
TEST_F(GarageTest, TheFigureBarsFollowTheVehicleOnDisplayAndNeverFallAlongTheGarage) {
    scene.build();
    scene.open();
    auto* bars = scene.engine_->world().findObjectOfType<tandem::FigureBars>();
    ASSERT_NE(bars, nullptr);
    auto lit = [&] {
        std::array<int, tandem::FigureBars::kFigures> n{};
        for (int f = 0; f < tandem::FigureBars::kFigures; ++f)
            for (const auto& step : bars->bars[static_cast<std::size_t>(f)])
                n[static_cast<std::size_t>(f)] += step->color() == bars->lit ? 1 : 0;
        return n;
    };
    scene.run(0.1);
    const auto first = lit();
    EXPECT_EQ(first, (std::array<int, 3>{1, 1, 1})) << "the cheapest vehicle stands lowest";
    auto before = first;
    bool rose = false;
    for (int i = 1; i < 30; ++i) {
        scene.next();
        const auto now = lit();
        for (int f = 0; f < tandem::FigureBars::kFigures; ++f)
            EXPECT_GE(now[static_cast<std::size_t>(f)], before[static_cast<std::size_t>(f)]) << "vehicle " << i;
        rose = rose || now != before;
        before = now;
    }
    EXPECT_TRUE(rose);
    EXPECT_EQ(before, (std::array<int, 3>{10, 10, 10})) << "the dearest vehicle stands highest";

    // A garage of equal vehicles shows half bars rather than failing.
    std::vector<vehicle::VehicleSpec> same(3);
    for (const auto& s : tandem::FigureBars::StepsOf(same)) EXPECT_EQ(s, (std::array<int, 3>{6, 6, 6}));
}
