#pragma once
// The settings of one level copy: its look (sky, fog, ambient, sun colour, weather), its time
// limit and the objects that exist only in the race mode. On creation it applies the look; from
// the end of the start countdown it runs the level timer. Built into every level template by
// LevelsInstantiate; the level controller sets timeToReachText and fires starttimerdelegate.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Instance.h"
#include "engine/core/Object.h"
#include "engine/render/RenderSettings.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Text;
}

namespace tandem {

class TrackPath;

class LevelData : public engine::Cloneable<LevelData> {
public:
    /// The LevelData of the current level copy.
    static inline engine::InstanceSlot<LevelData> instance;

    // ---- look ----
    engine::render::SkyMaterialPtr currentSkyBox;
    glm::vec4 ambientColor{0.5f, 0.5f, 0.5f, 1.0f};
    glm::vec4 currentFogColor{0.8f, 0.9f, 1.0f, 1.0f};
    float fogStartDistance = 80.0f;  ///< linear fog range of the level's theme
    float fogEndDistance = 450.0f;
    glm::vec4 lightColor{1.0f};  ///< the sun's colour at the start (the merge handler blends it later)
    glm::vec3 lightDirection{-0.4f, -1.0f, 0.3f};
    bool isRain = false, isSnow = false, isDust = false;

    // ---- timer ----
    float timeToReach = 30.0f;                      ///< seconds
    engine::Ref<engine::ui::Text> timeToReachText;  ///< set by the level controller
    std::string timerFormatted;                     ///< the last text the timer showed
    /// Fired by the level controller at the end of the start countdown.
    engine::Event<> starttimerdelegate;

    /// Objects of the race mode only; switched off 2 s after the start in the chained mode.
    std::vector<engine::Ref<engine::GameObject>> withoutChainObjs;

    // ---- the road (filled by the builder) ----
    int levelNumber = 0;
    /// The centre line in the level's own space (shared by every copy of the template).
    std::shared_ptr<const TrackPath> track;
    /// Points of the lane `laneOffset` metres right of the centre line (negative = left), every
    /// 4 m from the start to the finish, in world space of this copy. The AI drives +3, the
    /// player's autopilot -3.
    std::vector<glm::vec3> routeFor(float laneOffset) const;
    /// The two lanes: the AI drives `kLaneOffset` right of the centre, the player as far left.
    static constexpr float kLaneOffset = 3.0f;
    /// The lane a car keeps (`side` +1 right, -1 left), drawn in where the road narrows, in
    /// world space of this copy (TrackPath::drivingLane); without a road, routeFor's lane.
    std::vector<glm::vec3> drivingLane(float side) const;
    /// Where a car starts in its lane (`side` as above), 10 m along the road and 1 m above its
    /// deck, in world space of this copy.
    glm::vec3 startPositionFor(float side) const;
    /// World position of the road's start (centre of the deck) and its end (the finish line).
    glm::vec3 startPosition() const;
    glm::vec3 finishPosition() const;
    /// Length of the road in metres.
    float roadLength() const;

    // ---- operations ----
    void StartTimer();
    void CheckOtherObjects();
    /// Puts the look on the render settings and the sun (done on creation).
    void ApplyLook() const;
    /// True while the timer routine runs.
    bool timerRunning() const { return timerRunning_; }

    void remapReferences(const engine::CloneMap& map) override;

    void awake() override;
    void onEnable() override;
    void start() override;
    void onDisable() override;
    void onDestroy() override;

private:
    engine::Routine TimerRoutine(int seconds);
    engine::Event<>::Id timerSubscription_ = 0;
    engine::RoutineId timerRoutine_ = 0;
    bool timerRunning_ = false;
};

}  // namespace tandem
