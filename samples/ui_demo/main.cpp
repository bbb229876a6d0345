// ui_demo: a settings-style panel with every widget the interface offers (texts, icons,
// rounded buttons, fill bars, a radial timer, a slider, a name field, a faded group) over a
// plain background, plus a toast. Click and type in the window; Escape quits.
//
//   ui_demo [--screenshot FILE] [--frames N] [--size WxH] [--typed]

#include "engine/core/Engine.h"
#include "engine/events/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Icons.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"
#include "SampleApp.h"

#include <SDL.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace engine;
using namespace engine::ui;
namespace w = engine::ui::widgets;

namespace {

// The alpha of 0.94 lets a little of the background show through the panel; the other colours are
// opaque.
const glm::vec4 kPanel{0.12f, 0.14f, 0.20f, 0.94f};
const glm::vec4 kCard{0.19f, 0.22f, 0.30f, 1.0f};
const glm::vec4 kAccent{0.98f, 0.72f, 0.16f, 1.0f};
const glm::vec4 kGreen{0.22f, 0.74f, 0.42f, 1.0f};
const glm::vec4 kBlue{0.24f, 0.52f, 0.96f, 1.0f};
const glm::vec4 kRed{0.90f, 0.28f, 0.30f, 1.0f};
const glm::vec4 kText{0.95f, 0.96f, 0.98f, 1.0f};
const glm::vec4 kMuted{0.66f, 0.70f, 0.78f, 1.0f};

// Builds the page as a tree: the canvas holds the panel, and the panel holds a left column of
// controls and a card on the right. In a placement the first pair is the position, the second the
// size and the third the point of the parent it is measured from. With {0, 1}, the top left
// corner, larger negative y values therefore go further down.
void build(World& world, UiSystem& ui, bool typed) {
    Canvas& canvas = w::canvas(world);
    Transform& root = canvas.transform();
    Image& panel = w::panel(world, root, "panel", {{0, 40}, {1500, 940}}, kPanel, 40.0f);
    Transform& p = panel.transform();

    // Header: title, coin counter.
    w::text(world, p, "title", "Interface widgets", {{60, -70}, {900, 80}, {0, 1}}, 60.0f, kText, HAlign::Left)
        .setBold(true);
    Image& coins = w::panel(world, p, "coins", {{-60, -70}, {340, 80}, {1, 1}}, kCard, 40.0f);
    w::image(world, coins.transform(), "coin", icons::coin(), {{44, 0}, {64, 64}, {0, 0.5f}});
    w::text(world, coins.transform(), "totalCoinsText", "12 500", {{-30, 0}, {200, 70}, {1, 0.5f}}, 44.0f, kAccent,
            HAlign::Right)
        .setBold(true);

    // Left column: buttons.
    const float colX = 60.0f;
    Button& play = w::button(world, p, "Play", "PLAY", {{colX, -190}, {420, 110}, {0, 1}}, kGreen, kText, 52.0f);
    // The listener keeps a reference to the interface system, which must still exist when the
    // button is clicked; main keeps both in the same engine.
    play.onClick().addListener([&ui] { ui.showToast("Play pressed"); });
    w::button(world, p, "SettingsOpen", "Settings", {{colX, -320}, {420, 90}, {0, 1}}, kBlue, kText, 40.0f);
    Button& off = w::button(world, p, "Locked", "Locked", {{colX, -430}, {420, 90}, {0, 1}}, kRed, kText, 40.0f);
    // Switched off to show the disabled look. The lock is a child of the button, so it stays in
    // place on it.
    off.setInteractable(false);
    w::image(world, off.transform(), "lock", icons::lock(), {{40, 0}, {48, 48}, {0, 0.5f}});

    // Name field.
    w::text(world, p, "nameLabel", "Player name", {{colX, -540}, {420, 50}, {0, 1}}, 34.0f, kMuted, HAlign::Left);
    InputField& name = w::inputField(world, p, "inputFieldObj", "Player_48213", {{colX, -610}, {420, 84}, {0, 1}},
                                     {0.06f, 0.07f, 0.10f, 1.0f}, kText, 38.0f);
    // Both texts used here fit: the first has 12 characters, and the one typed below has 10, or 11
    // bytes in UTF-8.
    name.setCharacterLimit(16);
    if (typed) {  // shows the field being edited, with its caret
        name.setText("Zoë Driver");
        name.activate();
    }

    // Slider with its value.
    w::text(world, p, "volumeLabel", "Volume", {{colX, -720}, {200, 50}, {0, 1}}, 34.0f, kMuted, HAlign::Left);
    Text& volume =
        w::text(world, p, "volumeValue", "70", {{colX + 420, -720}, {120, 50}, {0, 1}}, 34.0f, kText, HAlign::Right);
    // With the pivot on the right, the position names the box's right edge: 60 + 420 = 480, the
    // right end of the column. Numbers of different lengths stay lined up with the slider.
    volume.rect().setPivot({1.0f, 1.0f});
    Slider& s = w::slider(world, p, "volume", {{colX, -790}, {420, 48}, {0, 1}}, kCard, kAccent);
    // The range is set ahead of the value, so that 70 is taken on the scale from 0 to 100.
    s.setRange(0, 100);
    s.setWholeNumbers(true);
    s.setValue(70);
    // Added after the starting value is set, so that call does not reach this listener, and the
    // label's own "70" has to match it. The cast drops the decimals: without it to_string would
    // give "70.000000".
    s.onValueChanged().addListener([&volume](float v) { volume.setText(std::to_string(static_cast<int>(v))); });

    // Right column: a card with icons, progress bars, a radial timer and a faded group.
    Image& card = w::panel(world, p, "card", {{-60, -190}, {880, 650}, {1, 1}}, kCard, 32.0f);
    // Puts the card's top right corner at its position. It is 880 wide and ends 60 short of the
    // panel's right side, so it starts at 1500 - 60 - 880 = 560, clear of the left column's end at
    // 480.
    card.rect().setPivot({1.0f, 1.0f});
    Transform& c = card.transform();
    w::text(world, c, "iconsLabel", "Icons", {{40, -40}, {400, 50}, {0, 1}}, 34.0f, kMuted, HAlign::Left);
    // The order matters: the loop below colours by index, 1 for the star and 9 for the check mark,
    // and its limit of 12 must match the number of entries.
    const std::shared_ptr<Sprite> iconSet[] = {icons::coin(),
                                               icons::star(),
                                               icons::lock(),
                                               icons::arrow(icons::Direction::Left),
                                               icons::arrow(icons::Direction::Right),
                                               icons::pause(),
                                               icons::camera(),
                                               icons::soundOn(),
                                               icons::soundOff(),
                                               icons::check(),
                                               icons::gift(),
                                               icons::car()};
    // Six icons to a row, 135 apart across and 120 down. Icon 7 is in column 1 of row 1, at x =
    // 175 and y = -230.
    for (int i = 0; i < 12; ++i) {
        const glm::vec4 tint = i == 1 ? kAccent : i == 9 ? kGreen : kText;
        w::image(world, c, "icon" + std::to_string(i), iconSet[i],
                 {{40.0f + static_cast<float>(i % 6) * 135.0f, -110.0f - static_cast<float>(i / 6) * 120.0f},
                  {90, 90},
                  {0, 1}},
                 tint);
    }
    // Flags.
    const std::shared_ptr<Sprite> flags[] = {
        icons::flag({{0.0f, 0.33f, 0.64f, 1.0f}, {1, 1, 1, 1}, {0.94f, 0.25f, 0.21f, 1.0f}}, true),
        icons::flag({{0, 0, 0, 1}, {0.87f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.81f, 0.0f, 1.0f}}, false),
        icons::flag({{0.0f, 0.57f, 0.27f, 1.0f}, {1, 1, 1, 1}, {0.81f, 0.17f, 0.22f, 1.0f}}, true),
    };
    // The flags use the same 135 step as the icons, and their y of -350 is one more row of 120
    // below the second one.
    for (int i = 0; i < 3; ++i)
        w::image(world, c, "flag" + std::to_string(i), flags[i],
                 {{40.0f + static_cast<float>(i) * 135.0f, -350.0f}, {105, 70}, {0, 1}});

    // Fill bars: horizontal progress and a radial timer.
    w::text(world, c, "fillLabel", "Fill amount", {{40, -450}, {400, 50}, {0, 1}}, 34.0f, kMuted, HAlign::Left);
    Image& track =
        w::panel(world, c, "progressTrack", {{40, -520}, {520, 40}, {0, 1}}, {0.08f, 0.09f, 0.13f, 1.0f}, 20.0f);
    // The bar is as large as its track and is cut back by the fill amount: 0.62 of 520 shows about
    // 322 units in green over the dark track.
    Image& bar = w::panel(world, track.transform(), "progress", {{0, 0}, {520, 40}, {0, 0.5f}}, kGreen, 0.0f);
    bar.setType(Image::Type::Filled);
    bar.setFillAmount(0.62f);
    // The timer ring is made of stacked discs, from back to front: a dark one of 170, the coloured
    // one of 150 and a centre of 104. What shows is a ring (150 - 104) / 2 = 23 wide inside a dark
    // rim of 10. The order of creation matters, since later ones cover earlier ones.
    Image& ringBack = w::image(world, c, "timerBack", icons::circle(256), {{-60, -420}, {170, 170}, {1, 1}},
                               {0.08f, 0.09f, 0.13f, 1.0f});
    ringBack.rect().setPivot({1.0f, 1.0f});
    Image& timer = w::image(world, ringBack.transform(), "timer", icons::circle(256), {{0, 0}, {150, 150}}, kAccent);
    timer.setType(Image::Type::Filled);
    timer.setFillMethod(Image::FillMethod::Radial360);
    timer.setFillOrigin(Image::kRadialTop);
    // 0.7 of a full turn is 252 degrees, counted from the top.
    timer.setFillAmount(0.7f);
    // Painted in the card's own colour to pass for a hole, so it must be changed along with the
    // card. It is no raycast target, which keeps it out of pointer hits.
    Image& hole = w::image(world, ringBack.transform(), "hole", icons::circle(256), {{0, 0}, {104, 104}}, kCard);
    hole.setRaycastTarget(false);
    w::text(world, ringBack.transform(), "timerText", "42", {{0, 0}, {100, 60}}, 40.0f, kText).setBold(true);

    // A group at half opacity: everything inside fades together.
    Image& faded = w::panel(world, c, "fadedGroup", {{40, -580}, {520, 50}, {0, 1}}, kBlue, 25.0f);
    // The group sits on the panel, so its alpha reaches the text inside too. The caption quotes
    // the number and has to be changed with it.
    faded.gameObject().addComponent<CanvasGroup>().setAlpha(0.45f);
    w::text(world, faded.transform(), "fadedText", "CanvasGroup alpha 0.45", {{0, 0}, {500, 50}}, 30.0f, kText);

    // A caption under the panel, straight on the background: a shadow keeps it readable.
    Text& hint = w::text(world, root, "hint",
                         "Ai Speed is 82 Maintain The Same Speed. Texts wrap at their rect's width and keep UTF-8 "
                         "intact: Grüße, ¡Hola!, Ça va?",
                         {{0, 22}, {1800, 50}, {0.5f, 0.0f}}, 28.0f, kText);
    // The pivot at the bottom makes the 22 a distance from the canvas's lower edge to the text
    // box's lower edge.
    hint.rect().setPivot({0.5f, 0.0f});
    hint.setShadow({0.0f, 0.0f, 0.0f, 0.55f}, {2.0f, -2.0f});
}

}  // namespace

// Reads the options, opens the window, then runs the engine inside a block, so that the engine and
// its renderer are destroyed before the window.
int main(int argc, char** argv) {
    sample::Run run{"ui_demo"};
    bool typed = false;
    // Stays at the default unless --size supplies both numbers: 1280x720 is taken, while 1280
    // alone leads to the usage message and exit code 2.
    glm::ivec2 size = platform::kDefaultWindowSize;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (sample::takeCommonOption(argc, argv, i, run)) continue;
        if (a == "--typed") typed = true;
        else if (a == "--size" && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &size.x, &size.y) == 2) ++i;
        else {
            std::fprintf(stderr, "usage: ui_demo [--screenshot FILE] [--frames N] [--size WxH] [--typed]\n");
            return 2;
        }
    }
    platform::WindowConfig wc;
    wc.size = size;
    auto window = sample::openWindow(run, wc);
    if (!window) return 1;
    {
        auto enginePtr = sample::makeEngine(run);
        Engine& engine = *enginePtr;
        // Order: input, then pointer events, then the interface, then the renderer.
        engine.addSubsystem<input::Input>(input::Input::Config{window->drawableSize(), 2.0f});
        engine.addSubsystem<EventSystem>();
        auto& ui = engine.addSubsystem<UiSystem>(engine.dispatcher());
        auto& renderer = engine.addSubsystem<render::RenderSystem>(window.get());
        // Last, because it is handed both the interface and the renderer. The reference is kept
        // for the figures logged at the end.
        auto& overlay = engine.addSubsystem<UiOverlay>(ui, renderer);

        engine.world().beginBuild();
        auto& cam = engine.world().createObject("Main Camera");
        cam.setTag("MainCamera");
        auto& camera = cam.addComponent<render::Camera>();
        camera.clearFlags = render::ClearFlags::SolidColor;
        camera.backgroundColor = {0.36f, 0.52f, 0.66f, 1.0f};
        build(engine.world(), ui, typed);
        engine.world().endBuild();
        // Shown before the first frame, so that a screenshot run has it too: 30 frames at 1/60 s
        // cover just half a second.
        ui.showToast("Added 1000 Coins successfully.");

        sample::runFrames(engine, renderer, window.get(), run);
        // Read while the engine is still alive, since the overlay and its renderer go with it.
        spdlog::info("ui_demo: {} triangles in {} batches", overlay.renderer().lastTriangles(),
                     overlay.renderer().lastBatches());
    }
    return 0;
}
