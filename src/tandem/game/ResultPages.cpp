/*
 * Runs the pages shown at the end of a level and the actions of their buttons. Showing the
 * complete page pays the reward and refreshes the coin labels, and the buttons then raise the
 * loading overlay before changing scene. Rewarded videos answer through a callback, which can
 * arrive after the page has gone, so the callbacks look the page up again before touching it. The
 * level number, the coin total and the end-of-level flags live outside the pages and are shared
 * with other code.
 */
#include "tandem/game/ResultPages.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/locale/Localization.h"
#include "engine/store/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tandem/audio/AudioClipManager.h"
#include "tandem/game/GameManager.h"
#include "tandem/game/level/LevelData.h"
#include "tandem/game/LevelServices.h"
#include "tandem/state/CoinsTotal.h"
#include "tandem/state/GameEnum.h"
#include "tandem/state/StoredFlag.h"

#include <string>

namespace tandem {

namespace {

void loadScene(const char* name) {
    if (auto* e = engine::Engine::current()) e->scenes().loadScene(name);
}

void showLoading(bool on) {
    if (GameManager::instance && GameManager::instance->loading) GameManager::instance->loading->setActive(on);
}

// Levels count from 1 and the list from 0, so level 3 reads levelReward[2]. A level outside the
// list, or a missing manager, gives 0.
int rewardOf(int level) {
    GameManager* gm = GameManager::instance.get();
    if (!gm || level < 1 || level > static_cast<int>(gm->levelReward.size())) return 0;
    return gm->levelReward[level - 1];
}

}  // namespace

// ---- complete page ----

int LevelComplete::RewardOfCurrentLevel() { return rewardOf(LevelSelectionShared::LevelNumber); }

// Opening pays: the page pays each time it goes from hidden to shown, so a repeated completion
// while it is open pays nothing.
void LevelComplete::onEnable() {
    isLevelComplete = true;
    CoinsTotal::AddCoins(RewardOfCurrentLevel());
    UpdateCoinText();
    // On the last level there is nothing to advance to, so the new-game object replaces the next
    // button.
    if (LevelSelectionShared::LevelNumber == GameEnum::totalLevels) {
        if (newGameGameObj) newGameGameObj->setActive(true);
        if (nextBtn) nextBtn->setActive(false);
    }
}

void LevelComplete::start() {
    // DoubleReward() finds the page through this slot, so it can refresh the texts only once this
    // has run.
    instance.set(this);
    GameManager* gm = GameManager::instance.get();
    // In testing mode the label shows the testing level's reward, while the payout in onEnable()
    // still goes by LevelNumber.
    const int level = gm && gm->isTesting ? gm->testingLevel : LevelSelectionShared::LevelNumber;
    if (levelRewardTxt) levelRewardTxt->setText(std::to_string(rewardOf(level)));
}

// Reads the stored total afresh, so call it after AddCoins(), not before.
void LevelComplete::UpdateCoinText() {
    const std::string total = std::to_string(CoinsTotal::TotalCoins());
    if (totalCoinsText) totalCoinsText->setText(total);
    if (totalScoreTxt) totalScoreTxt->setText(total);
    if (levelRewardTxt) levelRewardTxt->setText(std::to_string(RewardOfCurrentLevel()));
    // The level's own coin label at the top shows the same total as the page.
    if (GameManager::instance) GameManager::instance->UpdateCoinText();
}

void LevelComplete::NextBtnClick() {
    showLoading(true);
    AudioClipManager::Instance->Play(2);
    // The first two levels lead straight on; from level 3 the player goes back to the garage.
    if (LevelSelectionShared::LevelNumber > 2) {
        loadScene("MainMenu");
    } else {
        // The number must move on before the scene is loaded: finishing level 2 sets it to 3 and
        // replays "InGame", whereas finishing level 3 takes the branch above and leaves the number
        // alone.
        ++LevelSelectionShared::LevelNumber;
        loadScene("InGame");
    }
}

void LevelComplete::HomeClicked() {
    showLoading(true);
    AudioClipManager::Instance->Play(2);
    loadScene("MainMenu");
}

// ---- named buttons ----

void LevelSceneButtons::Home() {
    showLoading(true);
    loadScene("MainMenu");
}

void LevelSceneButtons::DoubleReward() {
    LevelServices::RewardVideo([](bool watched) {
        if (!watched) return;
        // Opening the page has already paid this amount once, so a reward of 100 comes to 200 in
        // all. The coins are added even if the page has gone; only the refresh and the message
        // depend on it.
        CoinsTotal::AddCoins(LevelComplete::RewardOfCurrentLevel());
        if (LevelComplete* page = LevelComplete::instance.get()) {
            page->UpdateCoinText();
            LevelServices::Toast(engine::locale::tr("Reward Successful."));
        }
    });
}

// ---- fail page ----

void LevelFail::awake() { instance.set(this); }

void LevelFail::onEnable() {
    isLevelFail = true;
    // Clears the loading overlay so that it does not cover the fail page.
    showLoading(false);
}

void LevelFail::start() {
    if (skipLevelBtn) skipLevelBtn->onClick().addListener([this] { SkipLevelCall(); });
    if (retryBtn) retryBtn->onClick().addListener([this] { LoadMenuScene(); });
    if (totalCoinsText) totalCoinsText->setText(std::to_string(CoinsTotal::TotalCoins()));
}

void LevelFail::SkipLevelCall() {
    // The callback holds a Ref rather than a bare this, because the page may no longer exist when
    // the video ends.
    engine::Ref<LevelFail> self(this);
    LevelServices::RewardVideo([self](bool watched) {
        if (!watched) return;
        // The unlock does not depend on the page, so a player who watched the video keeps the
        // skipped level even if the page has gone.
        if (GameManager::instance) GameManager::instance->NextLevelUnlock();
        if (self) self->LoadMenuScene();
        LevelServices::Toast(engine::locale::tr("Level Skipped Successfully."));
    });
}

void LevelFail::LoadMenuScene() {
    showLoading(true);
    loadScene("MainMenu");
}

// ---- pre-fail panel ----

void PreLevelFail::awake() { instance.set(this); }

void PreLevelFail::onEnable() {
    // No time left means the player ran out of it, not that they crashed. With time remaining,
    // both objects stay as the scene set them.
    if (LevelData::instance && LevelData::instance->timeToReach <= 0.0f) {
        if (timeUp) timeUp->setActive(true);
        if (youCrashed) youCrashed->setActive(false);
    }
}

void PreLevelFail::start() {
    // Creates the flag as false when it is absent, so the read below finds a stored value. On a
    // first run the branch is therefore skipped and the buttons keep their scene state.
    StoredFlags::FREERESUME.CreateIfMissing(false);
    if (StoredFlags::FREERESUME.get()) {
        if (watchVideoBtn) watchVideoBtn->setActive(false);
        if (freeResumeBtn) freeResumeBtn->setActive(false);
        if (continueBtn) continueBtn->setActive(true);
    }
}

}  // namespace tandem
