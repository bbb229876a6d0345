#include "tandem/meta/DailyLoginRewardsDialog.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "tandem/frontend/CoinsUpdate.h"
#include "tandem/meta/DailyRewardsConfig.h"
#include "tandem/meta/DayItem.h"
#include "tandem/meta/StaticVariables.h"
#include "tandem/services/XMLReader.h"
#include "tandem/state/CoinsTotal.h"

#include <spdlog/spdlog.h>

#include <vector>

namespace tandem {

namespace {

// The claim button's captions (message ids).
constexpr const char* kClaimed = "CLAIMED";
constexpr const char* kClaim = "CLAIM";
constexpr const char* kTomorrow = "TOMORROW";

constexpr double kCloseSeconds = 5.0;

void setShown(const engine::Ref<engine::GameObject>& o, bool shown) {
    if (engine::GameObject* g = o.get()) g->setActive(shown);
}

}  // namespace

int DailyLoginRewardsDialog::ClaimableIndex(const DailyRewardsConfig& config) {
    const int k = StaticVariables::CURRENT_DAY_INDEX();
    return k >= 0 && static_cast<std::size_t>(k) < config.data.size() ? k : 0;
}

void DailyLoginRewardsDialog::clearCards() {
    engine::GameObject* row = parent.get();
    if (!row) return;
    // Copy first: destroying edits the list. Switched off at once so the row and the paths
    // ("Day1") are free before the old cards go at the end of the frame.
    const std::vector<engine::Transform*> old = row->transform().children();
    for (engine::Transform* c : old) {
        c->gameObject().setActive(false);
        c->gameObject().setName(c->gameObject().name() + "(old)");
        world().destroy(c->gameObject());
    }
}

void DailyLoginRewardsDialog::Initialize(std::shared_ptr<DailyRewardsConfig> config) {
    dailyRewardsConfig = std::move(config);
    claimed_ = false;
    setShown(rewardCollectedObj, false);
    const DailyRewardsConfig* table = dailyRewardsConfig.get();
    if (!table) return;
    // The headings ship with the game in English and are translated like the other texts; the
    // date is written in the device's own culture.
    if (engine::ui::Text* t = title.get()) t->setKey(table->title);
    if (engine::ui::Text* t = description.get()) t->setKey(table->description);
    if (engine::ui::Text* t = presentDayText.get()) t->setText(table->presentDay);

    clearCards();
    engine::GameObject* templ = dayItemTemplate.get();
    engine::GameObject* row = parent.get();
    if (!templ || !row) {
        spdlog::warn("daily: the popup has no card template or row; no cards");
        return;
    }
    const std::size_t n = std::min(table->data.size(), DailyRewardsConfig::kMaxCards);
    for (std::size_t i = 0; i < n; ++i) {
        engine::GameObject* card = world().instantiate(*templ, &row->transform());
        card->setName("Day" + std::to_string(i + 1));
        card->transform().setLocalScale(glm::vec3(1.0f));
        ClaimButtonStatus status = SetClaimButtonStatus(*table, static_cast<std::uint8_t>(i), *card);
        if (status.item) status.item->Initialize(table->data[i], status.claimStatus, std::move(status.buttonSprite));
        // Shown once filled, so its texts are first seen (and traced) with their content.
        card->setActive(true);
    }
    fitRow(n);
}

void DailyLoginRewardsDialog::fitRow(std::size_t cards) {
    // A longer table than the row holds shrinks the row rather than running off the panel.
    engine::GameObject* row = parent.get();
    const auto* rowRect = row ? row->getComponent<engine::ui::RectTransform>() : nullptr;
    const auto* cardRect = dayItemTemplate ? dayItemTemplate->getComponent<engine::ui::RectTransform>() : nullptr;
    const auto* layout = row ? row->getComponent<engine::ui::LayoutGroup>() : nullptr;
    if (!rowRect || !cardRect || cards == 0) return;
    const float gap = layout ? layout->spacing.x : 0.0f;
    const float needed = static_cast<float>(cards) * cardRect->size().x + static_cast<float>(cards - 1) * gap;
    const float scale = needed > rowRect->size().x ? rowRect->size().x / needed : 1.0f;
    row->transform().setLocalScale(glm::vec3(scale, scale, 1.0f));
}

DailyLoginRewardsDialog::ClaimButtonStatus DailyLoginRewardsDialog::SetClaimButtonStatus(
    const DailyRewardsConfig& config, std::uint8_t index, engine::GameObject& card) {
    ClaimButtonStatus status;
    status.item = card.getComponent<DayItem>();
    DayItem* item = status.item;
    if (!item) return status;
    engine::ui::Button* button = item->claimButton.get();
    if (button) button->onClick().removeAllListeners();
    setShown(item->glowObj, false);
    setShown(item->tickObj, false);

    const int k = ClaimableIndex(config);
    if (index < k) {
        status.claimStatus = kClaimed;
        status.buttonSprite = config.claimedBtnSprite;
        setShown(item->tickObj, true);
    } else if (index == k) {
        status.claimStatus = kClaim;
        status.buttonSprite = config.claimBtnSprite;
        setShown(item->glowObj, true);
        // The day stored is the one the popup opened on, read when pressed: a claim after
        // midnight still counts for the day it was offered.
        if (button)
            button->onClick().addListener([this, day = k + 1] {
                OnClaimButtonClick(day, dailyRewardsConfig ? dailyRewardsConfig->presentDay : "");
            });
    } else {
        status.claimStatus = kTomorrow;
        status.buttonSprite = config.tomorrowBtnSprite;
    }
    return status;
}

void DailyLoginRewardsDialog::OnClaimButtonClick(int day, const std::string& presentDay) {
    const DailyRewardsConfig* table = dailyRewardsConfig.get();
    if (!table || day < 1 || static_cast<std::size_t>(day) > table->data.size()) return;
    // The card's action stays bound until the popup hides; only the first press pays.
    if (claimed_) return;
    claimed_ = true;

    StaticVariables::setPREVIOUS_DAY(presentDay);
    const int next = ClaimableIndex(*table) + 1;
    StaticVariables::setCURRENT_DAY_INDEX(static_cast<std::size_t>(next) >= table->data.size() ? 0 : next);
    const std::int32_t amount = table->data[static_cast<std::size_t>(day - 1)].rewards;
    CoinsTotal::AddCoins(amount);
    // A menu already showing under the popup (the first run) shows the new total at once.
    if (CoinsUpdate* coins = CoinsUpdate::instance.get()) coins->UpdateCoinsAction.raise();

    if (engine::ui::Text* t = coisText.get()) t->setKey("{0} coins", {std::to_string(amount)});
    setShown(rewardCollectedObj, true);
    DisableoObj();
}

void DailyLoginRewardsDialog::DisableoObj() { runAsync(DisableoObjRoutine()); }

engine::Routine DailyLoginRewardsDialog::DisableoObjRoutine() {
    // Real time: the close does not wait for a paused game.
    co_await engine::WaitForRealSeconds{kCloseSeconds};
    gameObject().setActive(false);
    XMLReader::OnCheckForMenuScene.raise();
}

}  // namespace tandem
