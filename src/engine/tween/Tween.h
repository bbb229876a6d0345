#pragma once
// Value tweens for game code: move, scale, rotate, fade and plain value animations, started with
// one call and tuned with fluent steps on the returned handle:
//
//   Tween::scaleFrom(text, {3, 3, 3}, 0.9f).ease(Ease::OutQuad);
//   Tween::moveTo(panel, Space::World, Axes::y(1500), 0.5f).onComplete([this] { Hide(); });
//   Tween::scaleTo(hand, Axes::xy(0.8f, 0.8f), 0.5f).loop(LoopKind::PingPong).ignoreTimeScale();
//
// "To" tweens read their start value when they begin (after the delay); "from" tweens jump to the
// given value at once and animate back to the value the target had at the call; "by" multiplies.
// A tween dies silently, without callbacks, when its target (or a bound object) is destroyed.
// The tweens run in the TweenSystem; without one, nothing is applied and the handle is invalid.

#include "engine/tween/Ease.h"

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string_view>

namespace engine {

class AlphaTarget;
class Component;
class GameObject;
class Object;
class Transform;

/// Which coordinates a move or rotation uses: relative to the parent or to the world.
enum class Space : unsigned char { Local, World };

/// None plays once; Loop restarts from the start value; PingPong plays forward then back.
enum class LoopKind : unsigned char { None, Loop, PingPong };

/// Values for some or all of x, y, z. Axes left out keep whatever the target has.
struct Axes {
    static constexpr unsigned char kX = 1, kY = 2, kZ = 4, kAll = 7;

    Axes() = default;
    /// All three axes.
    Axes(const glm::vec3& v) : value(v) {}
    Axes(float x, float y, float z) : value(x, y, z) {}
    static Axes all(float v) { return Axes(glm::vec3(v)); }
    static Axes x(float v) { return only(kX, {v, 0.0f, 0.0f}); }
    static Axes y(float v) { return only(kY, {0.0f, v, 0.0f}); }
    static Axes z(float v) { return only(kZ, {0.0f, 0.0f, v}); }
    static Axes xy(float x, float y) { return only(kX | kY, {x, y, 0.0f}); }

    bool has(int axis) const { return (mask >> axis) & 1; }

    glm::vec3 value{0.0f};
    unsigned char mask = kAll;

private:
    static Axes only(unsigned char m, const glm::vec3& v) {
        Axes a(v);
        a.mask = m;
        return a;
    }
};

/// What a tween belongs to: a game object, or a component (then the object is the component's).
/// Passing a component to Tween::value makes the tween die with that component.
struct TweenTarget {
    TweenTarget(GameObject& o);
    TweenTarget(Component& c);
    TweenTarget(Transform& t);

    GameObject* object;
    const Object* lifetime;  ///< the object or the component given
};

/// Id of one tween; 0 is never used. Unique for the whole run, so a stale id does nothing.
using TweenId = std::uint64_t;

/// A running tween. Copies are cheap (an id); every step is a no-op once the tween has
/// finished, been cancelled or died with its target, or when the handle is invalid.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(TweenId id) : id_(id) {}

    TweenId id() const { return id_; }
    /// False when no tween was created (no TweenSystem, or a dead target).
    bool valid() const { return id_ != 0; }
    explicit operator bool() const { return valid(); }
    /// Still waiting for its delay or running.
    bool active() const;

    /// Easing curve (default linear); by enum or by standard name ("easeOutBack").
    TweenHandle ease(Ease curve) const;
    TweenHandle ease(std::string_view name) const;
    /// Seconds to wait before starting, on the tween's own clock. Only before it has started.
    TweenHandle delay(float seconds) const;
    /// Loop or ping-pong for `count` cycles (a ping-pong cycle is there and back); -1 = for ever.
    TweenHandle loop(LoopKind kind, int count = -1) const;
    /// Run on real (unscaled) frame time, so the tween goes on while the game is paused.
    TweenHandle ignoreTimeScale(bool ignore = true) const;
    /// Called after every applied frame with the eased progress (0..1, overshooting for Back etc.).
    TweenHandle onUpdate(std::function<void(float)> fn) const;
    /// Called once when the last cycle ends (never for endless loops, nor when cancelled).
    TweenHandle onComplete(std::function<void()> fn) const;
    /// The tween also dies with `owner`: bind the component whose members the callbacks use.
    TweenHandle bindTo(const Object& owner) const;
    /// Stops it where it is, without callbacks.
    void cancel() const;

private:
    TweenId id_ = 0;
};

/// Starting points of every tween, and cancelling. All reach Engine::find<TweenSystem>().
class Tween {
public:
    /// Position to a value (the axes given), in local or world coordinates.
    static TweenHandle moveTo(TweenTarget target, Space space, Axes to, float seconds);
    /// Jumps to `from` now and moves back to the current position.
    static TweenHandle moveFrom(TweenTarget target, Space space, Axes from, float seconds);
    /// Local scale to a value.
    static TweenHandle scaleTo(TweenTarget target, Axes to, float seconds);
    /// Jumps to scale `from` now and scales back to the current local scale.
    static TweenHandle scaleFrom(TweenTarget target, Axes from, float seconds);
    /// Local scale to its value at the start times `factor`.
    static TweenHandle scaleBy(TweenTarget target, Axes factor, float seconds);
    /// Euler angles (degrees) to a value, each axis the short way round.
    static TweenHandle rotateTo(TweenTarget target, Space space, Axes eulerDegrees, float seconds);
    /// Opacity of an interface element (an AlphaTarget that is a Component) to a value.
    static TweenHandle alphaTo(AlphaTarget& target, float to, float seconds);
    /// Jumps to opacity `from` now and fades back to the current opacity.
    static TweenHandle alphaFrom(AlphaTarget& target, float from, float seconds);
    /// A number from `from` to `to`; `onValue` gets the current value on every frame.
    static TweenHandle value(TweenTarget owner, float from, float to, float seconds,
                             std::function<void(float)> onValue);
    static TweenHandle value(TweenTarget owner, const glm::vec3& from, const glm::vec3& to, float seconds,
                             std::function<void(const glm::vec3&)> onValue);

    static void cancel(TweenId id);
    /// Cancels every tween of the object (its own and its components'), without callbacks.
    static void cancelAll(TweenTarget target);
    /// True while any tween of the object waits or runs.
    static bool isTweening(TweenTarget target);
};

}  // namespace engine
