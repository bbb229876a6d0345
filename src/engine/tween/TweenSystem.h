#pragma once
// Runs every tween once a frame, in the update phase (after components' update and the timed
// calls). The program adds it to the Engine; Tween's static functions find it there.
// Tweens live in stable slots reused after they end, so a frame allocates nothing.

#include "engine/core/Object.h"
#include "engine/core/Subsystem.h"
#include "engine/tween/Tween.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace engine {

/// What a tween drives.
enum class TweenProperty : unsigned char { Position, Rotation, Scale, Alpha, Float, Vector };
/// How the target value is read: as the end, as the start (jump now, back to current), or as a factor.
enum class TweenMode : unsigned char { To, From, By };

/// Full description of one tween; Tween's static functions fill it in.
struct TweenDef {
    TweenProperty property = TweenProperty::Float;
    TweenMode mode = TweenMode::To;
    Space space = Space::Local;
    GameObject* object = nullptr;        ///< the object it belongs to (cancelAll, isTweening)
    const Object* lifetime = nullptr;    ///< dies with this: the object, or the component driven
    AlphaTarget* alphaTarget = nullptr;  ///< for Alpha
    Axes value;                          ///< end, start or factor, by mode; the start for Float/Vector
    glm::vec3 end{0.0f};                 ///< Float/Vector only
    float seconds = 0.0f;
    std::function<void(float)> onFloat;
    std::function<void(const glm::vec3&)> onVector;
};

class TweenSystem final : public Subsystem {
public:
    TweenSystem();
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    /// Creates a tween; an invalid handle when the target is missing or being destroyed.
    TweenHandle start(TweenDef def);

    // Steps of one tween, by id (TweenHandle calls these). Unknown or ended ids are ignored.
    void setEase(TweenId id, Ease curve);
    void setDelay(TweenId id, float seconds);
    void setLoop(TweenId id, LoopKind kind, int count);
    void setIgnoreTimeScale(TweenId id, bool ignore);
    void setOnUpdate(TweenId id, std::function<void(float)> fn);
    void setOnComplete(TweenId id, std::function<void()> fn);
    void bindTo(TweenId id, const Object& owner);

    void cancel(TweenId id);
    void cancelAll(const GameObject& object);
    bool isTweening(const GameObject& object) const;
    bool isActive(TweenId id) const;
    /// Tweens waiting or running.
    std::size_t activeCount() const;

    void update() override;

private:
    struct Running {
        std::uint32_t serial = 0;  // 0 while the slot is free
        bool alive = false;        // false once finished, cancelled or dropped
        bool started = false;      // start value read (at the call for from-tweens)
        bool running = false;      // delay over
        TweenProperty property = TweenProperty::Float;
        TweenMode mode = TweenMode::To;
        Space space = Space::Local;
        LoopKind loop = LoopKind::None;
        Ease curve = Ease::Linear;
        bool ignoreTimeScale = false;
        unsigned char mask = Axes::kAll;
        int cycles = 1;  // -1: for ever
        std::int64_t cyclesDone = 0;
        float duration = 0.0f;
        double wait = 0.0;   // delay left
        double phase = 0.0;  // seconds into the current cycle
        GameObject* object = nullptr;
        AlphaTarget* alphaTarget = nullptr;
        Ref<const Object> lifetime;
        Ref<const Object> bound;
        bool hasBound = false;
        glm::vec3 arg{0.0f}, from{0.0f}, to{0.0f};
        std::function<void(float)> onFloat;
        std::function<void(const glm::vec3&)> onVector;
        std::function<void(float)> onUpdate;
        std::function<void()> onComplete;
    };

    Running* find(TweenId id);
    const Running* find(TweenId id) const;
    bool targetAlive(const Running& r) const;
    glm::vec3 read(const Running& r) const;
    void begin(Running& r);
    void apply(Running& r, float k);
    void step(Running& r, double dt);
    void finish(Running& r);
    void release(std::uint32_t index);

    std::deque<Running> slots_;  // stable addresses: callbacks may start tweens mid-frame
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> order_;  // live slots in creation order
};

}  // namespace engine
