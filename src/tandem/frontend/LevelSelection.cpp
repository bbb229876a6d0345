#include "tandem/frontend/LevelSelection.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Trace.h"
#include "engine/core/Transform.h"
#include "engine/store/Store.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tandem/audio/AudioClipManager.h"
#include "tandem/services/AdManager.h"
#include "tandem/state/GameEnum.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

namespace tandem {

namespace {
constexpr float kStepFade = 0.3f;     // each half of the drain-and-refill
constexpr float kRefillDelay = 0.6f;  // the refill starts this long after the drain
constexpr double kSwapDelay = 0.5;
constexpr double kCaptionsBack = 1.0;
constexpr double kLoadDelay = 1.0;
constexpr float kScrollSeconds = 0.4f;

void setChildActive(engine::GameObject& card, std::size_t child, bool on) {
    const auto& children = card.transform().children();
    if (child < children.size()) children[child]->gameObject().setActive(on);
}

void setShown(const engine::Ref<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.get()) g->setActive(on);
}

engine::ui::Text* captionOf(const engine::Ref<engine::GameObject>& o) {
    engine::GameObject* g = o.get();
    return g ? g->getComponent<engine::ui::Text>() : nullptr;
}
}  // namespace

int LevelSelection::UnlockedCounter(bool playWithoutChain) {
    const char* key = GameEnum::LevelCounterKey(playWithoutChain);
    const int stored = engine::Store::getInt(key);
    if (stored < 1) {
        // Never an index below the first card: an old or hand-edited store still opens level 1.
        spdlog::warn("menu: stored \"{}\" is {}, read as 1", key, stored);
        return 1;
    }
    return stored;
}

void LevelSelection::start() { instance.set(this); }

void LevelSelection::onDestroy() { instance.clearIf(this); }

void LevelSelection::onEnable() {
    if (levels.empty()) return;
    const bool race = MenuShared::playWithoutChain;
    const int counter = UnlockedCounter(race);
    const int n = std::min(counter, static_cast<int>(levels.size()));
    playable_ = n;

    // Lock marks: everything locked, then the playable ones opened.
    for (auto& card : levels)
        if (engine::ui::Image* c = card.get()) {
            setChildActive(c->gameObject(), 1, true);
            setChildActive(c->gameObject(), 2, false);
        }
    for (int i = 0; i < n; ++i)
        if (engine::ui::Image* c = levels[static_cast<std::size_t>(i)].get()) {
            setChildActive(c->gameObject(), 1, false);
            setChildActive(c->gameObject(), 2, true);
        }

    x = n - 1;
    ScrollTo(x);

    // The stepping position is the card the row scrolled to, the mode's highest playable one.
    // (Taken from the chained counter in the race mode too, it marked as current a card the race
    // had not opened, away from where the row stood.)
    clickCount = static_cast<std::uint8_t>(std::min(counter - 1, lastCard()));
    MarkCurrent();
    RefreshCaptions();
    TraceState();

    if (AdManager* hub = AdManager::instance.get()) hub->RunActions(static_cast<int>(myPage::levelSelection), 1);
}

void LevelSelection::ScrollTo(int card) {
    engine::GameObject* row = levelsContent.get();
    if (!row) return;
    engine::Tween::cancelAll(*row);
    const float target = -cardStep * static_cast<float>(card);
    if (!engine::Tween::moveTo(*row, engine::Space::Local, engine::Axes::x(target), kScrollSeconds)) {
        // No tween system (a headless tool): go there at once.
        glm::vec3 p = row->transform().localPosition();
        p.x = target;
        row->transform().setLocalPosition(p);
    }
}

void LevelSelection::MarkCurrent() {
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (engine::ui::Image* c = levels[i].get())
            setChildActive(c->gameObject(), 3, static_cast<int>(i) == clickCount);
}

void LevelSelection::RefreshCaptions() {
    const int level = clickCount + 1;
    const int total = static_cast<int>(levels.size());
    if (auto* t = captionOf(levelNumberText)) t->setKey("LEVEL {0}", {std::to_string(level)});
    if (auto* t = captionOf(outoflevelstext)) t->setText(std::to_string(PlayableCards()) + "/" + std::to_string(total));
    if (auto* t = captionOf(levelnametxt))
        t->setKey(MenuShared::playWithoutChain ? "Be the first to win the race.!!!"
                                               : "Dont brake the chain until finish.");
    if (engine::GameObject* s = star.get())
        if (auto* img = s->getComponent<engine::ui::Image>())
            img->setColor(level <= PlayableCards() ? glm::vec4(1.0f, 0.84f, 0.25f, 1.0f)
                                                   : glm::vec4(0.45f, 0.48f, 0.55f, 1.0f));
}

void LevelSelection::TraceState() const {
    if (!engine::Trace::enabled()) return;
    engine::Trace::emit("levelSelection", {{"mode", MenuShared::playWithoutChain ? "race" : "chained"},
                                           {"playable", PlayableCards()},
                                           {"x", x},
                                           {"rowX", -cardStep * static_cast<float>(x)},
                                           {"clickCount", clickCount}});
}

void LevelSelection::SetFill(int card, float v) {
    if (card < 0 || card > lastCard()) return;
    if (engine::ui::Image* c = levels[static_cast<std::size_t>(card)].get()) c->setFillAmount(v);
}

void LevelSelection::ChangeValue(float v) { SetFill(clickCount - 1, v); }
void LevelSelection::ChangeValue2(float v) { SetFill(clickCount, v); }
void LevelSelection::ChangeValue3(float v) { SetFill(clickCount + 1, v); }

void LevelSelection::Fill(void (LevelSelection::*callback)(float)) {
    // Drain at once, refill after a pause; both tweens belong to the page object.
    engine::Tween::value(gameObject(), 1.0f, 0.0f, kStepFade, [this, callback](float v) {
        (this->*callback)(v);
    }).bindTo(*this);
    engine::Tween::value(gameObject(), 0.0f, 1.0f, kStepFade, [this, callback](float v) { (this->*callback)(v); })
        .delay(kRefillDelay)
        .bindTo(*this);
}

void LevelSelection::NextClick() {
    if (clickCount >= lastCard()) return;
    Fill(&LevelSelection::ChangeValue);
    Fill(&LevelSelection::ChangeValue2);
    ++clickCount;
    AudioClipManager::Instance->Play(1);
    DisableAllTexts();
    invoke("NextImageEnable", kSwapDelay, [this] { NextImageEnable(); });
}

void LevelSelection::PreviousClick() {
    if (clickCount == 0) return;
    Fill(&LevelSelection::ChangeValue2);
    Fill(&LevelSelection::ChangeValue3);
    --clickCount;
    AudioClipManager::Instance->Play(1);
    DisableAllTexts();
    invoke("PreviousImageEnable", kSwapDelay, [this] { PreviousImageEnable(); });
}

void LevelSelection::NextImageEnable() {
    // The card entered becomes the current one and the row brings it to the front; the card
    // left stays in the row (a hidden card would leave a hole in it).
    if (clickCount > lastCard()) return;
    if (engine::ui::Image* c = levels[clickCount].get()) c->gameObject().setActive(true);
    MarkCurrent();
    x = clickCount;
    ScrollTo(x);
    TraceState();
}

void LevelSelection::PreviousImageEnable() { NextImageEnable(); }

void LevelSelection::DisableAllTexts() {
    for (auto* o : {&nextBtn, &previousBtn, &outoflevelstext, &levelNumberText, &levelnametxt, &star})
        setShown(*o, false);
    invoke("EnableAllTexts", kCaptionsBack, [this] { EnableAllTexts(); });
}

void LevelSelection::EnableAllTexts() {
    RefreshCaptions();
    for (auto* o : {&nextBtn, &previousBtn, &outoflevelstext, &levelNumberText, &levelnametxt, &star})
        setShown(*o, true);
}

void LevelSelection::ScrolledByPlayer(glm::vec2 row) {
    if (levels.empty()) return;
    const int card = std::clamp(static_cast<int>(std::lround(-row.x / cardStep)), 0, lastCard());
    x = card;
    clickCount = static_cast<std::uint8_t>(card);
    MarkCurrent();
    RefreshCaptions();
    TraceState();
}

void LevelSelection::SelectLevel(int currentLevel) {
    AudioClipManager::Instance->Play(2);
    LevelNumber = currentLevel;  // recorded even for a locked card
    if (currentLevel < 1 || currentLevel > UnlockedCounter(MenuShared::playWithoutChain)) return;
    setShown(loading, true);
    // One load however often a card is pressed meanwhile (the overlay takes the presses anyway).
    if (!isInvoking("LoadInGame")) invoke("LoadInGame", kLoadDelay, [this] { LoadInGame(); });
}

void LevelSelection::LoadInGame() {
    if (engine::Engine* e = engine::Engine::current()) e->scenes().loadScene("InGame");
}

}  // namespace tandem
