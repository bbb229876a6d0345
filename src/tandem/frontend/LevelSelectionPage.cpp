/*
 * Assembles the level-selection page as a tree of UI objects and wires it to the LevelSelection
 * component on its root. The builder creates that component first, because cards, arrows and the
 * scroll view bind their events to its methods while the builder fills its fields with the objects
 * it will drive. Helpers paint the shared sprites on first use and build a card, an arrow button
 * and the loading overlay. Creation order matters: siblings made later lie over earlier ones, and
 * the card images are stored in level order. The work sits between beginBuild and endBuild, with
 * the fields set before the build closes.
 */
#include "tandem/frontend/LevelSelectionPage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Icons.h"
#include "engine/ui/PageMarker.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Widgets.h"
#include "tandem/frontend/LevelSelection.h"
#include "tandem/frontend/LoadingPageA.h"
#include "tandem/frontend/Pages.h"
#include "tandem/frontend/Palette.h"
#include "tandem/frontend/UIInputHandler.h"
#include "tandem/state/GameEnum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace tandem {

namespace ui = engine::ui;
namespace w = engine::ui::widgets;

namespace {

// Also the pixel size at which cardFace paints its sprite, so changing it resizes both the card
// and its picture.
constexpr glm::vec2 kCardSize{196.0f, 300.0f};
constexpr float kRowHeight = 420.0f;

/// A card's face: a rounded rectangle lit from the top, white so the Image's colour tints it.
std::shared_ptr<const ui::Sprite> cardFace() {
    static std::shared_ptr<const ui::Sprite> face = [] {
        const int wpx = static_cast<int>(kCardSize.x), hpx = static_cast<int>(kCardSize.y);
        ui::Painter p(wpx, hpx);
        p.fillRoundRect({0.0f, 0.0f}, {kCardSize.x, kCardSize.y}, 30.0f, glm::vec4(1.0f));
        // The painting function holds its own copies of the painter and the sizes, so it does not
        // depend on this initialiser's locals staying alive.
        return std::shared_ptr<const ui::Sprite>(ui::Sprite::painted(wpx, hpx, [p, wpx, hpx] {
            // The captured painter is const inside this lambda; the temporary copy is a modifiable
            // one.
            std::vector<std::uint8_t> px = ui::Painter(p).pixels();
            for (int y = 0; y < hpx; ++y) {
                // Row 0 keeps full brightness and the factor falls linearly: at y = 150 it is
                // 0.825, turning white 255 into 210, and at the last row, 299, it is about 0.65.
                const float shade = 1.0f - 0.35f * static_cast<float>(y) / static_cast<float>(hpx);
                for (int x = 0; x < wpx; ++x)
                    for (int c = 0; c < 3; ++c) {
                        // Four bytes a pixel, row by row. The loop stops at c = 2, so alpha is
                        // untouched and the rounded corners keep their edges.
                        auto& v = px[static_cast<std::size_t>((y * wpx + x) * 4 + c)];
                        v = static_cast<std::uint8_t>(static_cast<float>(v) * shade);
                    }
            }
            return px;
        }));
    }();
    return face;
}

/// A ring with a gap, for the loading spinner.
std::shared_ptr<const ui::Sprite> spinnerSprite() {
    static std::shared_ptr<const ui::Sprite> s = [] {
        ui::Painter p(128, 128);
        // The arc covers 4.7 radians of the full circle's 6.28, about three quarters; the rest is
        // the gap that makes the turning visible.
        p.arc({64.0f, 64.0f}, 52.0f, 14.0f, 0.0f, 4.7f, glm::vec4(1.0f));
        return std::shared_ptr<const ui::Sprite>(p.toSprite());
    }();
    return s;
}

/// The pictures every card shares, painted once: 35 copies would cost a frame's time to paint
/// and a texture each.
struct CardPictures {
    std::shared_ptr<const ui::Sprite> lock = ui::icons::lock();
    std::shared_ptr<const ui::Sprite> play = ui::icons::arrow(ui::icons::Direction::Right);
    std::shared_ptr<const ui::Sprite> frame = ui::icons::roundedRect(34, 7.0f);
};
const CardPictures& cardPictures() {
    static const CardPictures pictures;
    return pictures;
}

/// Card colours by groups of seven levels, so the row reads as stages.
glm::vec4 cardColor(int level) {
    static constexpr std::array<glm::vec4, 5> kStages{{{0.20f, 0.50f, 0.95f, 1.0f},
                                                       {0.10f, 0.66f, 0.60f, 1.0f},
                                                       {0.56f, 0.36f, 0.90f, 1.0f},
                                                       {0.96f, 0.55f, 0.15f, 1.0f},
                                                       {0.90f, 0.28f, 0.32f, 1.0f}}};
    // Levels count from 1, hence the subtraction: levels 1 to 7 give index 0, level 8 gives 1 and
    // level 35 gives 34 / 7 = 4. The modulo starts the colours again at level 36 instead of
    // reading past the array.
    return kStages[static_cast<std::size_t>((level - 1) / 7) % kStages.size()];
}

// Builds one card and returns its face image, which the caller stores. The children are numbered
// by creation order, so a new child belongs after the existing four or their indices shift. The
// graphics on the children refuse raycasts, leaving the face to take presses for the whole card.
ui::Image& buildCard(engine::World& world, engine::Transform& row, LevelSelection& page, int level) {
    ui::RectTransform& rt = w::rect(world, row, "Level_" + std::to_string(level),
                                    {{LevelSelection::cardStep * static_cast<float>(level - 1), 0.0f}, kCardSize});
    engine::GameObject& card = rt.gameObject();
    ui::Image& face = card.addComponent<ui::Image>();
    face.setSprite(cardFace());
    face.setColor(cardColor(level));
    // A vertical fill from the bottom lets a partial fill amount show just the lower part of the
    // card; no amount is set here.
    face.setType(ui::Image::Type::Filled);
    face.setFillMethod(ui::Image::FillMethod::Vertical);
    face.setFillOrigin(ui::Image::kBottom);
    ui::Button& button = card.addComponent<ui::Button>();
    button.setTargetGraphic(&face);
    // The level is bound as the listener's argument, so one method serves every card.
    button.onClick().addPersistentListener(page, &LevelSelection::SelectLevel, level);

    // Child 0: the level's number.
    ui::RectTransform& numbers = w::fill(world, rt.transform(), "Face");
    ui::Text& caption = w::text(world, numbers.transform(), "Caption", "LEVEL", {{0.0f, 112.0f}, {180.0f, 40.0f}},
                                28.0f, {1.0f, 1.0f, 1.0f, 0.85f});
    caption.setBold(true);
    caption.setRaycastTarget(false);
    ui::Text& number =
        w::text(world, numbers.transform(), "Number", std::to_string(level), {{0.0f, 28.0f}, {190.0f, 120.0f}}, 104.0f);
    number.setBold(true);
    number.setShadow({0.0f, 0.0f, 0.0f, 0.45f}, {4.0f, -4.0f});
    number.setRaycastTarget(false);

    // Child 1: the locked look, a shade over the card and a padlock.
    ui::Image& shade =
        w::panel(world, rt.transform(), "Locked", {{0.0f, 0.0f}, kCardSize}, {0.03f, 0.04f, 0.08f, 0.62f}, 30.0f);
    shade.setRaycastTarget(false);
    ui::Image& lock = w::image(world, shade.transform(), "lock", cardPictures().lock, {{0.0f, -78.0f}, {84.0f, 84.0f}},
                               {0.85f, 0.88f, 0.95f, 1.0f});
    lock.setRaycastTarget(false);

    // Child 2: the playable look, a green play badge.
    ui::Image& badge =
        w::panel(world, rt.transform(), "Playable", {{0.0f, -92.0f}, {140.0f, 58.0f}}, palette::green, 29.0f);
    badge.setRaycastTarget(false);
    ui::Image& play = w::image(world, badge.transform(), "play", cardPictures().play, {{0.0f, 0.0f}, {44.0f, 44.0f}});
    play.setRaycastTarget(false);
    // Hidden while the "Locked" child stays active, so a freshly built card looks locked until its
    // state is changed.
    badge.gameObject().setActive(false);

    // Child 3: the current card's frame, over everything.
    ui::Image& frame = w::image(world, rt.transform(), "Selected", cardPictures().frame,
                                {{0.0f, 0.0f}, kCardSize + glm::vec2(22.0f)}, palette::gold);
    // Slicing keeps the corners in shape while the frame stretches to 218 by 322, which is 11
    // units beyond the card on each side.
    frame.setType(ui::Image::Type::Sliced);
    frame.setRaycastTarget(false);
    frame.gameObject().setActive(false);
    return face;
}

// Builds the hidden overlay and connects the spinner and caption to its LoadingPageA, which
// animates them. The veil keeps its raycast target on, unlike the spinner, because blocking input
// is part of its job.
engine::GameObject& buildLoading(engine::World& world, engine::Transform& page) {
    ui::RectTransform& root = w::fill(world, page, "loading");
    ui::Image& veil = root.gameObject().addComponent<ui::Image>();  // also takes every press meanwhile
    veil.setColor({0.02f, 0.03f, 0.07f, 0.88f});
    root.gameObject().addComponent<ui::PageMarker>();
    auto& anim = root.gameObject().addComponent<LoadingPageA>();
    ui::Image& spin = w::image(world, root.transform(), "rotator", spinnerSprite(), {{0.0f, 60.0f}, {150.0f, 150.0f}},
                               palette::action);
    spin.setRaycastTarget(false);
    anim.rotator = &spin.gameObject();
    ui::Text& text =
        w::text(world, root.transform(), "LoadingText", "", {{0.0f, -90.0f}, {600.0f, 90.0f}}, 64.0f, palette::gold);
    // The same message id that the caption cycle uses, with no dots, so the text already matches
    // the cycle's first step.
    text.setKey(LoadingPageA::kCaption, {""});
    text.setBold(true);
    anim.LoadingText = &text;
    root.gameObject().setActive(false);
    return root.gameObject();
}

// The bound method takes no arguments, so the direction chosen for the icon and the method passed
// in must agree. The icon is scaled from the button: 130 units give 71.5.
ui::Button& arrowButton(engine::World& world, engine::Transform& parent, const std::string& name,
                        ui::icons::Direction d, const w::Place& at, LevelSelection& page,
                        void (LevelSelection::*method)()) {
    ui::Button& b = w::button(world, parent, name, "", at, palette::action);
    b.onClick().addPersistentListener(page, method);
    ui::Image& icon = w::image(world, b.transform(), "icon", ui::icons::arrow(d), {{0.0f, 0.0f}, at.size * 0.55f});
    icon.setRaycastTarget(false);
    return b;
}

}  // namespace

engine::GameObject& BuildLevelSelectionPage(engine::World& world, engine::Transform& canvas) {
    world.beginBuild();
    engine::GameObject& root = pages::page(world, canvas, "levelSelectionPage");
    engine::Transform& p = root.transform();
    LevelSelection& page = root.addComponent<LevelSelection>();

    ui::Image& backdrop = w::fill(world, p, "backdrop").gameObject().addComponent<ui::Image>();
    backdrop.setColor({0.05f, 0.08f, 0.16f, 0.80f});
    // Far wider than the 1920-unit layout, so the band still reaches both edges on wider screens.
    // It is centred on the same height as the view and extends 20 units above and below it.
    ui::Image& band = w::panel(world, p, "rowBand", {{0.0f, 60.0f}, {4000.0f, kRowHeight + 40.0f}},
                               {0.10f, 0.14f, 0.26f, 0.85f}, 0.0f);
    band.setRaycastTarget(false);

    ui::Text& title = w::text(world, p, "title", "SELECT LEVEL", {{0.0f, -90.0f}, {1100.0f, 120.0f}, {0.5f, 1.0f}},
                              84.0f, palette::gold);
    title.setBold(true);
    title.setShadow({0.0f, 0.0f, 0.0f, 0.5f}, {4.0f, -4.0f});

    ui::Button& back =
        w::button(world, p, "BackBtn", "", {{110.0f, -90.0f}, {130.0f, 110.0f}, {0.0f, 1.0f}}, palette::idle);
    ui::Image& backIcon = w::image(world, back.transform(), "icon", ui::icons::arrow(ui::icons::Direction::Left),
                                   {{0.0f, 0.0f}, {64.0f, 64.0f}});
    backIcon.setRaycastTarget(false);
    // Goes through the named-button dispatcher, whereas the cards and arrows call LevelSelection
    // directly.
    UIInputHandler::BindNamedButton(back, "BackBtn");

    // The row: card 0's place is the middle of the screen; the view spans the screen's width.
    ui::RectTransform& view = w::rect(world, p, "levelsView", {{0.0f, 60.0f}, {1920.0f, kRowHeight}});
    view.setAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    // With anchors at both side edges, the x value is added to the parent's width. Zero makes the
    // view exactly as wide as the page, replacing the 1920 given above.
    view.setSizeDelta({0.0f, kRowHeight});
    ui::Image& catcher = view.gameObject().addComponent<ui::Image>();  // drags between the cards
    // Fully transparent: the image is there to be hit, not seen.
    catcher.setColor(glm::vec4(0.0f));
    // Just one step wide; the cards extend beyond it. Moving the row to x = -cardStep * (level -
    // 1) brings that level's card to the middle.
    ui::RectTransform& row =
        w::rect(world, view.transform(), "levelsContent", {{0.0f, 0.0f}, {LevelSelection::cardStep, kCardSize.y}});
    // Before the first card, so the row never starts on an empty stretch: the start line.
    ui::RectTransform& start =
        w::rect(world, row.transform(), "startSign", {{-LevelSelection::cardStep, 0.0f}, kCardSize});
    ui::Image& startCar = w::image(world, start.transform(), "car", ui::icons::car(), {{0.0f, 30.0f}, {150.0f, 150.0f}},
                                   {1.0f, 1.0f, 1.0f, 0.55f});
    startCar.setRaycastTarget(false);
    ui::Text& startText = w::text(world, start.transform(), "startText", "START", {{0.0f, -80.0f}, {196.0f, 50.0f}},
                                  40.0f, {1.0f, 0.84f, 0.25f, 0.75f});
    startText.setBold(true);
    startText.setRaycastTarget(false);
    // Ascending order puts level n at index n - 1 of page.levels.
    for (int level = 1; level <= GameEnum::totalLevels; ++level)
        page.levels.emplace_back(&buildCard(world, row.transform(), page, level));
    page.levelsContent = &row.gameObject();

    ui::ScrollRect& scroll = view.gameObject().addComponent<ui::ScrollRect>();
    scroll.content = &row;
    scroll.horizontal = true;
    scroll.vertical = false;
    // The limits stop the row with the last card centred at one end and the first card at the
    // other; for 35 levels that is from -34 steps to 0.
    scroll.minPosition = {-LevelSelection::cardStep * static_cast<float>(GameEnum::totalLevels - 1), 0.0f};
    scroll.maxPosition = {0.0f, 0.0f};
    scroll.wheelStep = LevelSelection::cardStep;
    // Equal to the card spacing, as is the wheel step, so the row comes to rest with a card in the
    // middle. Changing the spacing alone would break this, which is why they share one constant.
    scroll.snapStep = LevelSelection::cardStep;
    scroll.onScrollEnded().addPersistentListener(page, &LevelSelection::ScrolledByPlayer);

    // The stepping bar: previous, the current card's captions, next.
    const float barY = 150.0f;
    ui::Image& bar =
        w::panel(world, p, "stepBar", {{0.0f, barY}, {760.0f, 170.0f}, {0.5f, 0.0f}}, palette::panel, 40.0f);
    engine::Transform& b = bar.transform();
    ui::Text& number = w::text(world, b, "levelNumberText", "", {{-40.0f, 32.0f}, {420.0f, 76.0f}}, 58.0f);
    number.setKey("LEVEL {0}", {"1"});
    number.setBold(true);
    number.setTraced(true);
    page.levelNumberText = &number.gameObject();
    ui::Image& star = w::image(world, b, "star", ui::icons::star(), {{210.0f, 32.0f}, {58.0f, 58.0f}}, palette::gold);
    page.star = &star.gameObject();
    ui::Text& outOf = w::text(world, b, "outoflevelstext", "1/35", {{320.0f, 32.0f}, {130.0f, 60.0f}}, 40.0f,
                              palette::gold, ui::HAlign::Left);
    outOf.setBold(true);
    outOf.setTraced(true);
    page.outoflevelstext = &outOf.gameObject();
    ui::Text& name =
        w::text(world, b, "levelnametxt", "", {{0.0f, -42.0f}, {720.0f, 50.0f}}, 30.0f, {0.80f, 0.85f, 0.95f, 1.0f});
    name.setTraced(true);
    page.levelnametxt = &name.gameObject();
    // The extra 20 units centre the 130-high arrows on the 170-high bar, (170 - 130) / 2. At 500
    // from the centre, an arrow's inner edge is at 435, clear of the bar's edge at 380.
    page.previousBtn =
        &arrowButton(world, p, "previousBtn", ui::icons::Direction::Left,
                     {{-500.0f, barY + 20.0f}, {130.0f, 130.0f}, {0.5f, 0.0f}}, page, &LevelSelection::PreviousClick)
             .gameObject();
    page.nextBtn =
        &arrowButton(world, p, "nextBtn", ui::icons::Direction::Right,
                     {{500.0f, barY + 20.0f}, {130.0f, 130.0f}, {0.5f, 0.0f}}, page, &LevelSelection::NextClick)
             .gameObject();

    // Created after the other children so that its veil covers them and takes their presses.
    page.loading = &buildLoading(world, p);
    world.endBuild();
    return root;
}

}  // namespace tandem
