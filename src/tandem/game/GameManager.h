#pragma once
// The level controller: the one scene-wide object of the level scene "InGame". It builds the
// chosen level with both vehicles and the chain, runs instruction, first-time help and the
// 3-2-1-"GO!" countdown, and ends the level through LevelComplete or ShowLevelFailPopUp; every
// rule of the level calls one of the two. Built by the InGame scene builder, which sets the
// editor values below.

#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "tandem/state/SharedState.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace tandem {

class LevelsInstantiate;

/// The race result; `palyerWin` as the game has always spelt it.
enum class raceResults { none = 0, palyerWin = 1, aiWin = 2 };

class GameManager : public engine::Cloneable<GameManager>, public GameManagerShared {
public:
    static inline engine::InstanceSlot<GameManager> instance;
    /// The mode of the current level, set on the scene's first frame; read by every level Part.
    static inline bool playWithoutChain = false;
    /// Set by the finish rules of the two vehicles.
    static inline raceResults eRaceResults = raceResults::none;

    // ---- state of one level ----
    bool isLevelComplete = false;
    bool isLevelFail = false;
    float aiSped = 0.0f;
    engine::Ref<engine::GameObject> myLevel, myVehicle, aiVehicle;

    // ---- editor values (set by the scene builder) ----
    /// The level templates; levels[n - 1] is level n (built when first asked for).
    LevelsInstantiate* levelss = nullptr;
    std::vector<engine::Ref<engine::GameObject>> player_Vehicle;  ///< one per garage vehicle, all off
    std::vector<engine::Ref<engine::GameObject>> ai_Vehicle;      ///< all off
    std::vector<int> levelReward;                                 ///< coins, [level - 1]
    engine::Ref<engine::GameObject> chainJointLeft, chainJointRight, chain, levelsHolder;
    engine::Ref<engine::GameObject> instruction_1, instruction_2, levelCompletePage, levelFailPage, pausePage, help,
        handHelp, controls, controlsHelp, loading, raceTracker, screenFader, mainCamera;
    engine::Ref<engine::ui::Text> countDownTxt, playWithChainDes, aiSpeedTxtDescription, totalCoins, timeToReachText,
        outOfTimeTxt;
    /// Shown instead of the level when there is nothing to play (no choice, a bad index).
    engine::Ref<engine::GameObject> levelRefused;
    engine::Ref<engine::ui::Text> levelRefusedTxt;
    std::string playBgSound = "level_music";
    /// The development switch: plays testingLevel in the race mode with the testing vehicles
    /// (1-based), only when the scene was not entered from the menu.
    bool isTesting = false;
    int testingLevel = 1, testing_PlayerVehicle = 1, testing_aiVehicle = 1;

    // ---- hooks the scene builder and the services fill in ----
    /// Builds the physical chain between the placed vehicles (chained mode) and returns it.
    std::function<engine::GameObject*(GameManager&)> chainBuilder;
    /// Run once the level copy and both vehicles are in place (routes for the drivers).
    std::vector<std::function<void()>> onLevelBuilt;
    /// Run when the countdown ends and the controls appear (releases the AI driver).
    std::vector<std::function<void()>> onControlsReady;
    /// Physics layer of both vehicles and the chain; the chained mode switches its collisions
    /// with itself off.
    static constexpr int kVehicleLayer = 8;

    // ---- operations ----
    /// `rule` names what ended the level in the trace event `level` (finish, ai-finish, chain,
    /// ground, time...); the game's callers pass it, and leaving it out is allowed.
    /// Both end operations act once: whatever ends the level first ends it for good, and a
    /// failure already on its way (ScheduleLevelFail) wins over a later finish.
    void LevelComplete(const char* rule = "finish");
    void ShowLevelFailPopUp(const char* rule = "fail");
    /// The delayed failures (a broken chain, a ground touch, the AI winning the race) go through
    /// here: ShowLevelFailPopUp `delay` game seconds later, unless the level is over or another
    /// failure is already pending. Returns whether it scheduled one.
    bool ScheduleLevelFail(const char* rule, double delay);
    /// A finish may still complete the level: not over, not failed, no failure pending.
    bool CanComplete() const { return !ended_ && !isLevelFail && !failPending_; }
    /// Completed, failed, or abandoned from the pause page: no rule may end it again.
    bool LevelOver() const { return ended_; }
    bool FailPending() const { return failPending_; }
    void NextLevelUnlock();
    /// Brings both cars to a halt where they are and takes every driver off them; the cars stay
    /// on screen behind the result page.
    void StopVehicles();
    /// Writes the trace's `arrival` event the first time each car enters the finish, decided or
    /// not, with how far the other car still had to go: what a race's margin is measured by.
    void TraceArrival(bool player);
    void UpdateCoinText();
    void CountDown();
    void HideInstruction_1();
    void ShowInstruction_1();
    void PauseClick();
    void ResumeClick();
    void HomeClick();
    /// Abandons the level from the pause page: it stops for good and the fail page opens.
    void PauseRetryClick();
    void ShowInstruction_2();
    void HideInstruction_2();
    void TextAlphaOne();
    void OffCountDownText();
    void FadeScreenIn();
    void ThunderLightning();
    /// The level being played: testingLevel under the development switch, else LevelNumber.
    int CurrentLevelNumber() const;
    /// The player's drivable body (first child of myVehicle), or null.
    engine::GameObject* PlayerBody() const;
    /// The AI's moving body (first child of aiVehicle), or aiVehicle itself when it has none.
    engine::GameObject* AiBody() const;

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    engine::Routine CountDownRoutine();
    engine::Routine LightningRoutine();
    bool BuildLevel();
    /// Why a level cannot start, for the player: an English message id and its arguments.
    struct Refusal {
        std::string id;
        std::vector<std::string> args;
        bool empty() const { return id.empty(); }
    };
    engine::GameObject* ChooseLevelAndVehicles(Refusal& why);
    void PlaceLevelCopy(const engine::GameObject& levelTemplate);
    void PlaceVehiclesAtTheChain();
    void Refuse(const Refusal& why);
    void SetAiSpeed();
    void AttachChainToChainHolder();
    void DisableAllStartHelp();
    void MoveRaceTracker();
    void traceLevel(const char* what, const std::string& rule);
    void ResetRunWideLevelFlags();
    bool MarkEnded(bool failed);
    void BrakeToHalt(engine::GameObject* vehicle);

    bool ended_ = false;
    bool playerArrived_ = false, aiArrived_ = false;
    bool failPending_ = false;
    bool refused_ = false;
};

}  // namespace tandem
