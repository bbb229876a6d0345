// Interface costs on the main thread: building a frame's draw list for a menu-sized tree
// (35 level cards with captions, as the level selection has), wrapping a paragraph, rendering
// a changed text, and drawing the icon set.
#include "engine/core/Engine.h"
#include "engine/ui/Font.h"
#include "engine/ui/Icons.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"

#include <benchmark/benchmark.h>

using namespace engine;
using namespace engine::ui;
namespace w = engine::ui::widgets;

namespace {

// The member order matters: ui is initialised from engine, and the constructor body needs both.
// The caption pointers refer to objects in the engine's world, so they are valid only as long as
// this Menu.
struct Menu {
    Engine engine{std::make_unique<VirtualClock>(), Engine::Config{1.0 / 60.0, 0.0}};
    UiSystem& ui = engine.addSubsystem<UiSystem>(engine.dispatcher());
    std::vector<Text*> captions;
    Menu() {
        Canvas& c = w::canvas(engine.world());
        Image& page =
            w::panel(engine.world(), c.transform(), "levelSelectionPage", {{0, 0}, {1800, 1000}}, glm::vec4(0.1f));
        for (int i = 0; i < 35; ++i) {
            // Seven columns 230 apart and five rows 180 apart, filled row by row: card 0 lies at
            // (-700, 350), card 34 at column 6, row 4, (680, -370).
            const glm::vec2 pos{-700.0f + static_cast<float>(i % 7) * 230.0f,
                                350.0f - static_cast<float>(i / 7) * 180.0f};
            Button& card = w::button(engine.world(), page.transform(), "Level" + std::to_string(i + 1), "",
                                     {pos, {200, 160}}, glm::vec4(0.3f));
            w::image(engine.world(), card.transform(), "lock", icons::lock(64), {{0, 10}, {60, 60}});
            captions.push_back(&w::text(engine.world(), card.transform(), "levelNumberText", std::to_string(i + 1),
                                        {{0, -50}, {180, 50}}, 36.0f));
        }
        engine.frame();
    }
};

// The first build stays outside the loop, so its one-time costs aren't timed. Nothing changes
// between iterations, which makes this the baseline for the changing caption below.
void BM_BuildDrawList35Cards(benchmark::State& state) {
    Menu m;
    m.ui.build({1920, 1080});
    for (auto _ : state) benchmark::DoNotOptimize(m.ui.build({1920, 1080}).vertices().size());
}
BENCHMARK(BM_BuildDrawList35Cards)->Unit(benchmark::kMicrosecond);

void BM_BuildWithOneCaptionChangingPerFrame(benchmark::State& state) {
    Menu m;
    int n = 0;
    for (auto _ : state) {
        // Counts 1 to 99, then 0, and round again. The first pass sets the "1" already shown; each
        // later one differs from the text before it, but after 100 passes the strings repeat.
        m.captions[0]->setText(std::to_string(++n % 100));
        benchmark::DoNotOptimize(m.ui.build({1920, 1080}).vertices().size());
    }
}
BENCHMARK(BM_BuildWithOneCaptionChangingPerFrame)->Unit(benchmark::kMicrosecond);

void BM_WrapParagraph(benchmark::State& state) {
    const std::string s =
        "Privacy notice: this game stores your progress on the device and downloads its configuration "
        "at every start. Tap accept to continue, or read the full policy and terms of use first.";
    // Measures at the same size as the wrapped text, so that first use of the font falls outside
    // the timing.
    Fonts::measure("warm", 40.0f);
    for (auto _ : state) benchmark::DoNotOptimize(Fonts::wrap(s, 40.0f, false, 900.0f).size());
}
BENCHMARK(BM_WrapParagraph)->Unit(benchmark::kMicrosecond);

// Requests four icons at their default size per iteration, so the time is for the four together.
// The pointers are never read; they only keep the calls from being optimised away.
void BM_IconSet128(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(icons::coin().get());
        benchmark::DoNotOptimize(icons::car().get());
        benchmark::DoNotOptimize(icons::soundOn().get());
        benchmark::DoNotOptimize(icons::gift().get());
    }
}
BENCHMARK(BM_IconSet128)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
