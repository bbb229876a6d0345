/*
 * Assembles the garage page widget by widget and wires it to the components that run it. The
 * catalogue is read first, then the showroom is built from its vehicles, because Upgrade needs the
 * room's cars, camera and base object as well as the captions and costs. Each widget is created
 * under the page and its address is stored in Upgrade, CoinsUpdate, FigureBars or UpgradeHandHelp,
 * which makes those references the only link between layout and behaviour. The caller receives the
 * page and the room together in GarageParts.
 */
#include "tandem/frontend/GaragePage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Widgets.h"
#include "tandem/frontend/CoinsUpdate.h"
#include "tandem/frontend/FigureBars.h"
#include "tandem/frontend/Pages.h"
#include "tandem/frontend/Palette.h"
#include "tandem/frontend/Showroom.h"
#include "tandem/frontend/UIInputHandler.h"
#include "tandem/frontend/Upgrade.h"
#include "tandem/frontend/UpgradeHandHelp.h"
#include "vehicle/VehicleSpec.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <string_view>

namespace tandem {

namespace ui = engine::ui;
namespace w = engine::ui::widgets;

namespace {

constexpr glm::vec4 kCaption{0.62f, 0.70f, 0.82f, 1.0f};
constexpr glm::vec4 kShadow{0.0f, 0.0f, 0.0f, 0.6f};

/// A white hand pointing down (the hint's picture, held over the next arrow; tinted by its Image).
std::shared_ptr<const ui::Sprite> pointingHand() {
    // Y grows downwards here: the index finger reaches y 122, below the palm that ends at 68. The
    // shapes overlap, so they merge into one white outline.
    ui::Painter p(128, 128);
    const glm::vec4 white(1.0f);
    p.fillRoundRect({30, 6}, {94, 68}, 18, white);    // palm
    p.fillRoundRect({56, 52}, {76, 122}, 10, white);  // index finger
    p.fillRoundRect({40, 52}, {58, 82}, 9, white);    // folded fingers
    p.fillRoundRect({26, 48}, {42, 76}, 8, white);
    p.line({90, 36}, {108, 64}, 16, white);  // thumb
    return p.toSprite();
}

ui::Text& caption(engine::World& world, engine::Transform& parent, const std::string& name, const std::string& s,
                  const w::Place& at, float size, glm::vec4 color, ui::HAlign align = ui::HAlign::Left) {
    ui::Text& t = w::text(world, parent, name, s, at, size, color, align);
    t.setShadow(kShadow);
    return t;
}

/// One figure row of the info panel: a grey label and its traced value.
ui::Text& figureRow(engine::World& world, engine::Transform& panel, const std::string& name, const std::string& label,
                    float y) {
    // The label hangs from the panel's left edge and the value from its right, so a longer value
    // grows towards the label instead of out of the panel. Both count y down from the top, hence
    // the negative values passed in.
    caption(world, panel, name + "Label", label, {{40, y}, {240, 50}, {0, 1}}, 32, kCaption);
    ui::Text& value =
        caption(world, panel, name, "", {{-40, y}, {300, 50}, {1, 1}}, 38, glm::vec4(1.0f), ui::HAlign::Right);
    value.setBold(true);
    value.setTraced(true);
    return value;
}

ui::Button& roundButton(engine::World& world, engine::Transform& parent, const std::string& name,
                        std::shared_ptr<const ui::Sprite> icon, const w::Place& at, glm::vec4 color) {
    ui::Button& b = w::button(world, parent, name, "", at, color);
    // The icon takes 55% of the button's size, so a 120 unit button gets a 66 unit picture.
    w::image(world, b.transform(), "Icon", std::move(icon), {{0, 0}, at.size * 0.55f});
    return b;
}

// A figure with its unit: the unit's words are part of the message id ("{0} km/h").
Upgrade::Caption figure(float value, const char* pattern) {
    // Rounds to the nearest whole number: 179.6 becomes the argument "180", and one pattern serves
    // every vehicle.
    return {pattern, {std::to_string(static_cast<int>(std::lround(value)))}};
}

// The catalogue's power captions read "410 HP"; the number becomes the argument of "{0} HP".
Upgrade::Caption powerCaption(const std::string& caption) {
    constexpr std::string_view kUnit = " HP";
    // The size test is strict, so a caption of just " HP" is not split into an empty number.
    // Captions that do not match are used whole as the message id, without arguments.
    if (caption.size() > kUnit.size() && caption.ends_with(kUnit))
        return {"{0} HP", {caption.substr(0, caption.size() - kUnit.size())}};
    return {caption, {}};
}

}  // namespace

GarageParts BuildGaragePage(engine::World& world, engine::Transform& canvas) {
    vehicle::VehicleCatalogue garage;
    std::string error;
    // A failed load is logged but does not stop the build, so the caller still gets a page and a
    // room.
    if (!vehicle::VehicleCatalogue::load(engine::Paths::asset("vehicles/garage.json"), "vehicles/garage.json", garage,
                                         error))
        spdlog::error("garage: {}; the garage has no vehicles", error);
    return BuildGaragePage(world, canvas, garage);
}

GarageParts BuildGaragePage(engine::World& world, engine::Transform& canvas, const vehicle::VehicleCatalogue& garage) {
    GarageParts parts;
    const ShowroomParts room = BuildShowroom(world, garage.vehicles);
    parts.environment = room.root;
    // The room starts switched off and is returned as parts.environment, so whoever shows the page
    // has to switch the room on as well.
    room.root->setActive(false);

    // No veil: the showroom behind the page is the garage's picture.
    engine::GameObject& page = pages::page(world, canvas, "upgradePage", false);
    parts.page = &page;
    engine::Transform& p = page.transform();
    auto& upgrade = page.addComponent<Upgrade>();
    for (engine::GameObject* car : room.cars) upgrade.myCars.emplace_back(car);
    upgrade.baseObject = room.baseObject;
    upgrade.mainCam = room.camera;
    upgrade.zoomOutIndexArray = garage.zoomOutIndexArray;
    // Power captions come from their own catalogue list, not from each vehicle's power figure, so
    // that list has to follow the order of the vehicles.
    for (const std::string& caption : garage.vehiclePower) upgrade.vehiclePower.push_back(powerCaption(caption));
    // Each pass adds one entry to every array, so index i means the same car in all of them and in
    // myCars. The count comes from the room while the data comes from garage.vehicles, so the room
    // must not hold more cars than the catalogue.
    for (std::size_t i = 0; i < room.cars.size(); ++i) {
        const vehicle::VehicleSpec& v = garage.vehicles[i];
        upgrade.vehicleCostArray.push_back(v.cost);
        // Some names are words ("Police Car"), so every name is a message id; a translation keeps
        // a maker's name as it is.
        upgrade.vehicleName.push_back({v.name, {}});
        upgrade.vehicleSpeed.push_back(figure(v.topSpeed, "{0} km/h"));
        upgrade.vehicleWeight.push_back(figure(v.mass, "{0} kg"));
    }

    // ---- top bar: back, title, coins ----
    ui::Button& back = roundButton(world, p, "Back", ui::icons::arrow(ui::icons::Direction::Left),
                                   {{40, -40}, {120, 120}, {0, 1}}, palette::idle);
    UIInputHandler::BindNamedButton(back, "Back");
    ui::Text& title =
        caption(world, p, "title", "GARAGE", {{0, -50}, {800, 110}, {0.5f, 1}}, 84, palette::gold, ui::HAlign::Center);
    title.setBold(true);
    ui::Image& coinBox = w::panel(world, p, "coinBox", {{-40, -48}, {340, 104}, {1, 1}}, palette::panel, 52);
    w::image(world, coinBox.transform(), "coinIcon", ui::icons::coin(), {{46, 0}, {72, 72}, {0, 0.5f}});
    ui::Text& coinText = w::text(world, coinBox.transform(), "totalCoins", "0", {{-34, 0}, {200, 80}, {1, 0.5f}}, 48,
                                 palette::gold, ui::HAlign::Right);
    coinText.setBold(true);
    coinText.setTraced(true);
    auto& coins = coinBox.gameObject().addComponent<CoinsUpdate>();
    coins.totalCoinsTxt = &coinText;

    // ---- the vehicle's card: name, position, figures ----
    ui::Image& card = w::panel(world, p, "vehicleCard", {{40, -190}, {560, 560}, {0, 1}}, palette::panel, 30);
    engine::Transform& c = card.transform();
    upgrade.vehicleNameTxt =
        &caption(world, c, "vehicleNameTxt", "", {{40, -28}, {490, 80}, {0, 1}}, 54, glm::vec4(1.0f));
    // Keeps a long name on one line; a second line would run into the divider and the rows below.
    upgrade.vehicleNameTxt->setWrap(false);
    upgrade.vehicleNameTxt->setBold(true);
    upgrade.vehicleNameTxt->setTraced(true);
    w::panel(world, c, "divider", {{0, -120}, {520, 4}, {0.5f, 1}}, glm::vec4(1, 1, 1, 0.15f), 0);
    // The rows are 70 units apart and 50 high, so the last one ends at -340, just above the next
    // divider at -350.
    upgrade.truckPowerTxt = &figureRow(world, c, "truckPowerTxt", "POWER", -150);
    // Despite the name truckTorqueTxt, this row is labelled and used for top speed.
    upgrade.truckTorqueTxt = &figureRow(world, c, "truckTorqueTxt", "TOP SPEED", -220);
    upgrade.truckWeightTxt = &figureRow(world, c, "truckWeightTxt", "WEIGHT", -290);

    // ---- the figures as steps: where the vehicle stands in the garage ----
    w::panel(world, c, "figuresDivider", {{0, -350}, {520, 4}, {0.5f, 1}}, glm::vec4(1, 1, 1, 0.15f), 0);
    // Starts 360 down and is 200 high, which ends it exactly at the bottom of the 560 unit card.
    engine::GameObject& figures = w::rect(world, c, "figureBars", {{0, -360}, {560, 200}, {0.5f, 1}}).gameObject();
    auto& bars = figures.addComponent<FigureBars>();
    // Built from the same vehicle list as Upgrade's arrays, so one car index fits both.
    bars.steps = FigureBars::StepsOf(garage.vehicles);
    bars.lit = palette::gold;
    // The order must match the figure numbers in StepsOf: 0 top speed, 1 power, 2 grip. Swapping
    // labels here alone would put them on the wrong bars.
    const char* labels[FigureBars::kFigures] = {"TOP SPEED", "ACCELERATION", "GRIP"};
    for (int f = 0; f < FigureBars::kFigures; ++f) {
        const float y = -20.0f - 60.0f * static_cast<float>(f);
        const std::string row = std::string("figure") + std::to_string(f);
        caption(world, figures.transform(), row + "Label", labels[f], {{40, y}, {230, 44}, {0, 1}}, 28, kCaption);
        for (int s = 0; s < FigureBars::kSteps; ++s) {
            // Steps are 18 wide and 24 apart, so the tenth starts at 496 and ends at 514, inside
            // the card. The 8 unit drop centres a 28 high step in its 44 high row.
            ui::Image& step = w::panel(world, figures.transform(), row + "Step" + std::to_string(s),
                                       {{280.0f + 24.0f * static_cast<float>(s), y - 8.0f}, {18, 28}, {0, 1}},
                                       bars.unlit, 4);
            // Steps are added from left to right because FigureBars::Show lights the lowest
            // positions first.
            bars.bars[static_cast<std::size_t>(f)].emplace_back(&step);
        }
    }

    // ---- browsing and the price between the arrows ----
    ui::Button& prev = roundButton(world, p, "previousBtn", ui::icons::arrow(ui::icons::Direction::Left),
                                   {{-330, 60}, {140, 140}, {0.5f, 0}}, palette::action);
    // The bound name, PreviousCar, is separate from the object's name, previousBtn; changing one
    // does not change the other.
    UIInputHandler::BindNamedButton(prev, "PreviousCar");
    upgrade.previousBtn = &prev.gameObject();
    ui::Button& next = roundButton(world, p, "nextBtn", ui::icons::arrow(ui::icons::Direction::Right),
                                   {{330, 60}, {140, 140}, {0.5f, 0}}, palette::action);
    UIInputHandler::BindNamedButton(next, "NextCar");
    upgrade.nextBtn = &next.gameObject();
    // The box spans 210 units to each side of the centre and the arrows begin at 260, which leaves
    // a gap of 50. Its middle, 72 + 58 = 130, is level with theirs, 60 + 70.
    ui::Image& priceBox = w::panel(world, p, "priceBox", {{0, 72}, {420, 116}, {0.5f, 0}}, palette::panel, 58);
    w::image(world, priceBox.transform(), "coinIcon", ui::icons::coin(), {{54, 0}, {76, 76}, {0, 0.5f}});
    upgrade.priceText = &w::text(world, priceBox.transform(), "priceText", "", {{-48, 0}, {260, 84}, {1, 0.5f}}, 56,
                                 palette::gold, ui::HAlign::Right);
    upgrade.priceText->setBold(true);
    upgrade.priceText->setTraced(true);
    upgrade.currentCarDisplayTxt = &caption(world, p, "currentCarDisplayTxt", "", {{0, 200}, {300, 56}, {0.5f, 0}}, 40,
                                            palette::gold, ui::HAlign::Center);
    upgrade.currentCarDisplayTxt->setBold(true);
    upgrade.currentCarDisplayTxt->setTraced(true);

    // ---- buy or select ----
    ui::Button& buy =
        w::button(world, p, "buyBtn", "BUY", {{-60, 60}, {440, 140}, {1, 0}}, palette::action, glm::vec4(1.0f), 64);
    UIInputHandler::BindNamedButton(buy, "CarBuy");
    upgrade.buyBtn = &buy.gameObject();
    // Takes exactly the same place as the buy button, so only one of the two should be active at a
    // time; Upgrade holds both objects. Unlike the named buttons, this one calls
    // Upgrade::SelectClick directly.
    ui::Button& select = pages::action(world, p, "selectBtn", "SELECT", {{-60, 60}, {440, 140}, {1, 0}}, palette::green,
                                       &upgrade, &Upgrade::SelectClick, 64.0f);
    upgrade.selectBtn = &select.gameObject();

    // ---- first-visit hint: a hand pointing down at the next arrow ----
    ui::RectTransform& hint = w::rect(world, p, "handHelpObj", {{340, 196}, {150, 150}, {0.5f, 0}});
    w::image(world, hint.transform(), "handImg", pointingHand(), {{0, 0}, {150, 150}});
    // The component sits on the page and only refers to the hint, so hiding the hint does not
    // switch off its own controller.
    auto& help = page.addComponent<UpgradeHandHelp>();
    help.handHelpObj = &hint.gameObject();

    // ---- loading overlay (hidden whenever the garage shows) ----
    ui::RectTransform& loading = w::fill(world, p, "loading");
    loading.gameObject().addComponent<ui::Image>().setColor({0.02f, 0.03f, 0.06f, 0.85f});
    caption(world, loading.transform(), "loadingText", "LOADING...", {{0, 0}, {800, 120}}, 72, glm::vec4(1.0f),
            ui::HAlign::Center);
    upgrade.loading = &loading.gameObject();
    return parts;
}

}  // namespace tandem
