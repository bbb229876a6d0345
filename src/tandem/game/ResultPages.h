#pragma once
// The pages a level ends on: the complete page pays the level's coins and leads on, the fail
// page offers a level skip for a rewarded video and a retry through the menu. The pre-fail panel
// has a time-up and a crashed variant. Each page sets a run-wide flag the menu reads.

#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "engine/core/Object.h"
#include "tandem/state/SharedState.h"

namespace engine::ui {
class Text;
class Button;
}  // namespace engine::ui

namespace tandem {

class LevelComplete : public engine::Cloneable<LevelComplete>, public LevelCompleteShared {
public:
    static inline engine::InstanceSlot<LevelComplete> instance;

    engine::Ref<engine::ui::Text> totalCoinsText, totalScoreTxt, levelRewardTxt;
    engine::Ref<engine::GameObject> newGameGameObj, nextBtn;

    /// The coin total in both coin texts and the level's reward.
    void UpdateCoinText();
    void NextBtnClick();
    void HomeClicked();
    /// The reward of the level being played (0 when the list has no entry for it).
    static int RewardOfCurrentLevel();

protected:
    void onEnable() override;
    void start() override;
};

/// The level scene's named-button actions (the scene builder registers them with its dispatcher).
struct LevelSceneButtons {
    /// "Home": the loading overlay, then "MainMenu".
    static void Home();
    /// "2xCoins": a rewarded video; watched to the end, it pays the level's reward once more and
    /// refreshes the complete page's coin texts ("Reward Successful."). Closed or failed: nothing.
    static void DoubleReward();
};

class LevelFail : public engine::Cloneable<LevelFail>, public LevelFailShared {
public:
    static inline engine::InstanceSlot<LevelFail> instance;

    engine::Ref<engine::ui::Text> totalCoinsText;
    engine::Ref<engine::ui::Button> skipLevelBtn, retryBtn;

    void SkipLevelCall();
    void LoadMenuScene();

protected:
    void awake() override;
    void onEnable() override;
    void start() override;
};

class PreLevelFail : public engine::Cloneable<PreLevelFail> {
public:
    static inline engine::InstanceSlot<PreLevelFail> instance;

    engine::Ref<engine::GameObject> watchVideoBtn, freeResumeBtn, continueBtn, youCrashed, timeUp;

protected:
    void awake() override;
    void onEnable() override;
    void start() override;
};

}  // namespace tandem
