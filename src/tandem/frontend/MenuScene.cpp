#include "tandem/frontend/MenuScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Icons.h"
#include "engine/ui/PageMarker.h"
#include "engine/ui/Widgets.h"
#include "tandem/audio/AudioClipManager.h"
#include "tandem/audio/SoundClips.h"
#include "tandem/frontend/CoinsUpdate.h"
#include "tandem/frontend/EnterNamePage.h"
#include "tandem/frontend/Menu.h"
#include "tandem/frontend/MoveUI.h"
#include "tandem/frontend/PageHandler.h"
#include "tandem/frontend/Pages.h"
#include "tandem/frontend/Palette.h"
#include "tandem/frontend/PlayerName.h"
#include "tandem/frontend/ScaleMe.h"
#include "tandem/frontend/UIInputHandler.h"

namespace tandem {

namespace ui = engine::ui;
namespace w = engine::ui::widgets;
using engine::GameObject;
using engine::Transform;
using engine::World;

namespace {

constexpr glm::vec4 kSky{0.09f, 0.22f, 0.45f, 1.0f};
constexpr glm::vec4 kRoad{0.05f, 0.09f, 0.18f, 1.0f};
// The level-type panel floats over the main menu, so nothing shows through it.
constexpr glm::vec4 kPanelSolid{palette::panel.x, palette::panel.y, palette::panel.z, 1.0f};

/// A button that passes `name` to the dispatcher.
ui::Button& named(World& world, Transform& parent, const std::string& name, const std::string& label, w::Place at,
                  glm::vec4 color, float fontSize = 40.0f) {
    ui::Button& b = w::button(world, parent, name, label, at, color, glm::vec4(1.0f), fontSize);
    UIInputHandler::BindNamedButton(b, name);
    return b;
}

void buildBackdrop(World& world, Transform& page) {
    ui::RectTransform& bg = w::fill(world, page, "background");
    auto& sky = bg.gameObject().addComponent<ui::Image>();
    sky.setColor(kSky);
    sky.setRaycastTarget(false);
    // A dark road band across the lower third with its dashed centre line.
    ui::Image& road = w::panel(world, page, "road", {{0, 0}, {1920, 360}, {0.5f, 0}}, kRoad, 0);
    road.setRaycastTarget(false);
    for (int i = 0; i < 8; ++i) {
        ui::Image& dash = w::panel(world, road.transform(), "dash", {{-840.0f + i * 240.0f, 162}, {140, 16}, {0.5f, 0}},
                                   glm::vec4(1.0f, 1.0f, 1.0f, 0.35f), 8);
        dash.setRaycastTarget(false);
    }
    // Two cars on the road at each side: the pair the game is about.
    for (float x : {-760.0f, -590.0f, 590.0f, 760.0f}) {
        ui::Image& car = w::image(world, road.transform(), "car", ui::icons::car(), {{x, 250}, {150, 150}, {0.5f, 0}},
                                  x < 0 ? palette::action : palette::green);
        car.setRaycastTarget(false);
    }
}

void buildLevelTypePanel(World& world, Transform& page, Menu& menu) {
    ui::Image& box = w::panel(world, page, "levelTypePage", {{0, -20}, {1100, 470}}, kPanelSolid, 40);
    GameObject& panel = box.gameObject();
    panel.addComponent<ui::PageMarker>();
    w::text(world, box.transform(), "title", "CHOOSE YOUR MODE", {{0, -50}, {1000, 90}, {0.5f, 1}}, 60, palette::gold);
    auto mode = [&](const char* name, const char* label, const char* line, float x, glm::vec4 color, int type) {
        ui::Button& b =
            w::button(world, box.transform(), name, label, {{x, -5}, {440, 150}}, color, glm::vec4(1.0f), 64);
        b.onClick().addPersistentListener(menu, &Menu::LevelTypeSelected, type);
        w::text(world, box.transform(), std::string(name) + "Line", line, {{x, -145}, {440, 100}}, 32,
                glm::vec4(0.85f, 0.9f, 1.0f, 1.0f));
    };
    mode("RaceMode", "RACE", "Be the first to the finish.", -250, palette::action, 1);
    mode("ChainedMode", "CHAINED", "Reach the finish together, chain unbroken.", 250, palette::green, 2);
    panel.setActive(false);
    menu.levelTypePage = &panel;
}

}  // namespace

Menu& BuildMainMenuPage(World& world, Transform& canvas) {
    GameObject& root = pages::page(world, canvas, "menuPage", false);
    auto& menu = root.addComponent<Menu>();
    Transform& page = root.transform();
    buildBackdrop(world, page);

    ui::Text& title = w::text(world, page, "title", "", {{0, -150}, {1300, 150}, {0.5f, 1}}, 130, palette::gold);
    title.setText("TANDEM DRIVE");  // the game's name, the same in every language
    w::text(world, page, "subtitle", "Two cars. One chain. Or a race.", {{0, -295}, {1200, 60}, {0.5f, 1}}, 42,
            glm::vec4(0.85f, 0.92f, 1.0f, 1.0f));

    // Coins, top left, with the free-coins video beside them.
    ui::Image& coins = w::panel(world, page, "coinBox", {{40, -40}, {330, 96}, {0, 1}}, palette::panel, 48);
    w::image(world, coins.transform(), "coinIcon", ui::icons::coin(), {{52, 0}, {68, 68}, {0, 0.5f}});
    ui::Text& coinText = w::text(world, coins.transform(), "totalCoinsText", "0", {{-34, 0}, {200, 72}, {1, 0.5f}}, 48,
                                 palette::gold, ui::HAlign::Right);
    coinText.setTraced(true);
    menu.totalCoinsText = &coinText;
    coins.gameObject().addComponent<CoinsUpdate>().totalCoinsTxt = &coinText;
    named(world, page, "WatchVideo200", "+1000", {{390, -48}, {190, 80}, {0, 1}}, palette::green, 36);

    // Settings and language, top right.
    named(world, page, "SettingsOpen", "SETTINGS", {{-40, -40}, {260, 96}, {1, 1}}, palette::idle, 36);
    named(world, page, "Language", "LANGUAGE", {{-320, -40}, {260, 96}, {1, 1}}, palette::idle, 36);

    // The player's name.
    w::text(world, page, "nameLabel", "YOUR NAME", {{0, -395}, {600, 50}, {0.5f, 1}}, 36,
            glm::vec4(0.85f, 0.92f, 1.0f, 1.0f));
    ui::InputField& field = w::inputField(world, page, "inputFieldObj", "", {{0, -450}, {640, 100}, {0.5f, 1}},
                                          glm::vec4(1.0f), glm::vec4(0.08f, 0.1f, 0.16f, 1.0f), 48);
    field.setCharacterLimit(PlayerName::kFieldLimit);
    menu.inputFieldObj = &field;
    if (ui::Graphic* holder = field.placeholder()) menu.placeHolder = holder->gameObject().getComponent<ui::Text>();
    if (field.textComponent()) field.textComponent()->setTraced(true);
    if (menu.placeHolder) menu.placeHolder->setTraced(true);

    // Play, and the garage straight away in the mode already chosen.
    ui::Button& play = w::button(world, page, "playBtn", "PLAY", {{0, 340}, {520, 160}, {0.5f, 0}}, palette::action,
                                 glm::vec4(1.0f), 84);
    menu.playBtn = &play;
    ui::Button& garage = named(world, page, "Play", "GARAGE", {{0, 215}, {300, 90}, {0.5f, 0}}, palette::blue, 40);

    // The publisher's links along the bottom.
    ui::Button& rate = named(world, page, "Rate", "RATE", {{-280, 40}, {240, 90}, {0.5f, 0}}, palette::idle, 36);
    ui::Button& share = named(world, page, "Share", "SHARE", {{0, 40}, {240, 90}, {0.5f, 0}}, palette::idle, 36);
    ui::Button& more =
        named(world, page, "MoreGames", "MORE GAMES", {{280, 40}, {240, 90}, {0.5f, 0}}, palette::idle, 36);

    buildLevelTypePanel(world, page, menu);

    // Motion each time the page shows: the title drops in, the links rise from the bottom, and
    // the two play buttons pop one after the other; all settled within a second.
    auto& fly = root.addComponent<MoveUI>();
    fly.top_UI = {&title.gameObject()};
    fly.bottom_UI = {&rate.gameObject(), &share.gameObject(), &more.gameObject()};
    fly.delay = 0.0f;
    fly.time_ = 0.5f;
    fly.easeEffect = engine::Ease::OutBack;
    fly.alphaDuration = 0.25f;
    auto& pop = root.addComponent<ScaleMe>();
    pop.buttons = {&play.gameObject(), &garage.gameObject()};
    pop.delay = 1.0f;
    pop.buttonQueDelay = 0.15f;
    pop.time_ = 0.35f;
    return menu;
}

void BuildMenuScene(World& world, const MenuPageBuilders& builders) {
    world.beginBuild();

    // The scene's main camera only clears the screen behind the pages; the garage's showroom
    // brings its own camera and lights and draws over it while the garage is open.
    GameObject& camObj = world.createObject("Main Camera");
    auto& cam = camObj.addComponent<engine::render::Camera>();
    cam.clearFlags = engine::render::ClearFlags::SolidColor;
    cam.backgroundColor = kSky;
    cam.cullingMask = 0;

    auto& sound = world.createObject("AudioClipManager").addComponent<AudioClipManager>();
    sound.Sounds = SoundClips::shared().slots("MainMenu");
    world.createObject("UIInputHandler").addComponent<UIInputHandler>().effectType = engine::Ease::OutQuad;

    ui::Canvas& canvas = w::canvas(world, "Canvas");
    Transform& c = canvas.transform();
    Menu& menu = BuildMainMenuPage(world, c);

    GarageParts garage;
    if (builders.garage) garage = builders.garage(world, c);
    GameObject* levels = builders.levelSelection ? &builders.levelSelection(world, c) : nullptr;
    GameObject* settings = builders.settings ? &builders.settings(world, c) : nullptr;
    BuildEnterNamePage(world, c);

    // Last, so every page and the dispatcher exist when it wakes and opens the first page.
    auto& handler = world.createObject("PageHandler").addComponent<PageHandler>();
    handler.menuPage = &menu.gameObject();
    handler.upgradePage = garage.page;
    handler.upgradeEnvironment = garage.environment;
    handler.levelSelectionPage = levels;
    handler.settingsPages = settings;
    handler.MenuSound = SoundClips::shared().clip("MenuSound");

    world.endBuild();
}

}  // namespace tandem
