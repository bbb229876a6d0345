#pragma once
// The player's input: touches (the mouse is one finger while its left button is held),
// keyboard, a game controller and the accelerometer (simulated from keys on the desktop). A
// Subsystem added by the program before the interface's EventSystem and the script driver.
// beginFrame pumps SDL's events when SDL video is up (a window exists); headless there is no
// pump, and injected input (scripts, tests) is all there is. Injected input goes through the
// same finger and key paths as SDL's.
//
// Keys are SDL scancodes. Window positions are in window points (SDL's mouse units), origin at
// the top-left, y down; normalised positions are those divided by the screen size (0..1).
//
// Desktop keys: W/S or Up/Down throttle, A/D or Left/Right steer, Space handbrake, Escape the
// back key (as does the Android back key), Q/E or comma/period tilt the simulated accelerometer.

#include "engine/core/Event.h"
#include "engine/core/Subsystem.h"

#include <SDL_events.h>
#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

typedef struct _SDL_Sensor SDL_Sensor;

namespace engine::platform {
class Window;
}

namespace engine::input {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Finger {
    std::int64_t id = 0;         ///< stable while the finger is down
    glm::vec2 position{0.0f};    ///< window points, top-left origin
    glm::vec2 normalized{0.0f};  ///< position / screen size
    glm::vec2 delta{0.0f};       ///< points moved since last frame
    TouchPhase phase = TouchPhase::Began;
};

/// One turn of the mouse wheel (or a two-finger trackpad scroll) heard this frame.
struct WheelTurn {
    glm::vec2 position{0.0f};  ///< the mouse pointer, window points, top-left origin
    glm::vec2 delta{0.0f};     ///< notches: x to the right, y away from the player (scroll up)
};

enum class Axis { Throttle, Steer };

class Input : public Subsystem {
public:
    /// What game code keeps for "no finger"; the mouse and injected fingers never use it.
    static constexpr std::int64_t kNoFinger = -1;
    /// Finger id of the mouse, a finger only while its left button is held (hover is no touch).
    /// Injected fingers get ids of -1000 and below, one per tap or drag.
    static constexpr std::int64_t kMouseFingerId = -2;

    struct Config {
        /// Screen size when no window exists (headless) or before the first poll.
        glm::ivec2 screenSize{1920, 1080};
        /// Tilt speed of the simulated accelerometer, units of x per real second.
        float simulatedTiltSpeed = 2.0f;
    };

    Input() : Input(Config{}) {}
    explicit Input(Config config);
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    /// The engine's input, or nullptr when none was added.
    static Input* find();

    /// The window whose events (resize, focus, close) this input hands over and whose size is
    /// the screen. Without one the current GL window is used, if any.
    void setWindow(platform::Window* window) { window_ = window; }

    /// Polls SDL (when video is up) and applies injected input. Runs once per frame even when
    /// called again (the EventSystem calls it to be sure its fingers are fresh).
    void beginFrame() override;

    // ---- screen ----
    /// Window size in points (configured size when there is no window).
    glm::ivec2 screenSize() const { return screen_; }
    void setScreenSize(glm::ivec2 size) { screen_ = glm::max(size, glm::ivec2(1)); }

    // ---- touches ----
    /// Fingers down, plus those lifted this frame (phase Ended or Canceled).
    const std::vector<Finger>& fingers() const { return fingers_; }
    int touchCount() const { return static_cast<int>(fingers_.size()); }
    const Finger* finger(std::int64_t id) const;

    // ---- mouse wheel ----
    /// Wheel turns of this frame, in the order they came (SDL's flipped direction undone).
    const std::vector<WheelTurn>& wheelTurns() const { return wheel_; }

    // ---- keyboard ----
    bool key(SDL_Scancode k) const { return valid(k) && held_[k]; }
    bool keyDown(SDL_Scancode k) const { return valid(k) && down_[k]; }
    bool keyUp(SDL_Scancode k) const { return valid(k) && up_[k]; }
    /// The back key (Escape, Android back, controller B/back) went down this frame.
    bool backPressed() const { return backPressed_; }
    /// Text typed this frame (SDL text input, UTF-8) and editing keys pressed this frame.
    const std::string& typedText() const { return typed_; }
    int backspaces() const { return backspaces_; }
    bool submitPressed() const { return submit_; }
    /// Shows the on-screen keyboard on phones (SDL text input); no-op without video.
    void startTextInput();
    void stopTextInput();
    bool textInputActive() const { return textInputActive_; }

    // ---- game controller (the first one connected) ----
    bool hasController() const { return pad_ != nullptr; }
    bool padButton(SDL_GameControllerButton b) const { return validPad(b) && padHeld_[b]; }
    bool padButtonDown(SDL_GameControllerButton b) const { return validPad(b) && padDown_[b]; }

    // ---- driving ----
    /// -1..1: keys (W/S, Up/Down; steer A/D, Left/Right), controller (left stick steers, right
    /// trigger accelerates, left trigger brakes) and setVirtualAxis, added and clamped.
    float axis(Axis a) const;
    float throttle() const { return axis(Axis::Throttle); }
    float steer() const { return axis(Axis::Steer); }
    /// Space or the controller's A button.
    bool handbrake() const { return handbrake_; }
    /// A value fed by on-screen controls; added to the keys and clamped to -1..1. Persists until changed.
    void setVirtualAxis(Axis a, float value) { virtualAxes_[static_cast<int>(a)] = value; }

    // ---- accelerometer ----
    /// Like a phone's, in g: x is the tilt along the screen's width (-1..1, right side down is
    /// positive), z -1 lying flat. Without a sensor (desktop) the tilt is simulated: Q or comma
    /// tilts left, E or period right, at simulatedTiltSpeed, easing back to rest when released.
    glm::vec3 acceleration() const { return acceleration_; }
    bool hasAccelerometer() const { return sensor_ != nullptr; }
    /// Sets the simulated tilt x (-1..1) at once and makes it the rest position the keys return to.
    void setSimulatedTilt(float x);

    // ---- injection (scripts and tests) ----
    // Injected input is queued and applied by the next beginFrame (this frame's, if it has not
    // run yet), through the same paths as SDL's events. Finger motion runs on real time.
    /// A finger down at normalised (x, y) on one frame, up on the next.
    void injectTap(glm::vec2 normalized);
    /// Same in window points.
    void injectTapPoints(glm::vec2 points);
    /// A finger down at from, moving in a straight line each frame, lifted at `to` after `seconds`.
    void injectDrag(glm::vec2 fromNormalized, glm::vec2 toNormalized, double seconds);
    /// The back key (Android's, SDL_SCANCODE_AC_BACK) pressed on one frame and released the next.
    void injectBack() { injectKey(SDL_SCANCODE_AC_BACK); }
    /// A key pressed on one frame and released the next.
    void injectKey(SDL_Scancode k);
    /// Text as if typed, on the first frame after every finger injected before it has lifted
    /// (so "tap a field, then type" reaches the field once it is selected). Keys injected after
    /// it wait for it.
    void injectText(const std::string& utf8);
    /// True while injected input is still to come or fingers are down.
    bool injecting() const { return !queue_.empty() || !deferredLifts_.empty() || !queuedEvents_.empty(); }
    /// Queues an SDL event to be handled by the next beginFrame, before the events it polls
    /// (tests, and platforms that pump events themselves).
    void queueEvent(const SDL_Event& e) { queuedEvents_.push_back(e); }

    /// Every SDL event polled, for modules that want more of them.
    Event<const SDL_Event&>& sdlEvents() { return sdlEvents_; }

private:
    enum class Kind { Finger, Key, Text };
    struct Injected {
        Kind kind = Kind::Finger;
        std::int64_t id = 0;
        glm::vec2 from{0.0f}, to{0.0f};  // points; `to` unused for taps
        bool normalized = false;         // from/to are 0..1, converted when the finger goes down
        double seconds = 0.0;
        double started = -1.0;  // real time of the down; -1 until it begins
        SDL_Scancode key = SDL_SCANCODE_UNKNOWN;
        std::string text;
    };
    struct DeferredLift {
        std::int64_t id;
        glm::vec2 at;
        std::uint64_t frame;
    };
    static bool valid(SDL_Scancode k) { return k > SDL_SCANCODE_UNKNOWN && k < SDL_NUM_SCANCODES; }
    static bool validPad(SDL_GameControllerButton b) {
        return b > SDL_CONTROLLER_BUTTON_INVALID && b < SDL_CONTROLLER_BUTTON_MAX;
    }
    static bool lifted(const Finger& f) { return f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled; }
    void pollSdl();
    void handleEvent(const SDL_Event& e);
    void handleKeyboardEvent(const SDL_Event& e);
    void handleMouseEvent(const SDL_Event& e);
    void handleWheelEvent(const SDL_Event& e);
    void handleTouchEvent(const SDL_Event& e);
    void handleControllerEvent(const SDL_Event& e);
    void handleWindowEvent(const SDL_Event& e);
    void openDevices();
    void closeDevices();
    void releaseAll();
    /// Moves a listed finger to points, adding to its delta.
    void placeFinger(Finger& f, glm::vec2 points) const;
    void fingerDown(std::int64_t id, glm::vec2 points);
    void fingerMove(std::int64_t id, glm::vec2 points);
    void fingerUp(std::int64_t id, glm::vec2 points, bool canceled = false);
    void keyEvent(SDL_Scancode k, bool pressed);
    void advanceInjected(double now);
    /// Puts an injected finger down, or moves it along its path; true once it has lifted.
    bool advanceInjectedFinger(Injected& in, double now);
    void updateAcceleration(double dt);
    glm::vec2 normalize(glm::vec2 points) const;

    Config config_;
    glm::ivec2 screen_;
    platform::Window* window_ = nullptr;
    std::vector<Finger> fingers_;
    std::vector<WheelTurn> wheel_;
    std::array<bool, SDL_NUM_SCANCODES> held_{};
    std::array<bool, SDL_NUM_SCANCODES> down_{};
    std::array<bool, SDL_NUM_SCANCODES> up_{};
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> padHeld_{};
    std::array<bool, SDL_CONTROLLER_BUTTON_MAX> padDown_{};
    std::vector<SDL_Scancode> releaseNextFrame_;
    bool backPressed_ = false;
    std::string typed_;
    int backspaces_ = 0;
    bool submit_ = false;
    bool textInputActive_ = false;
    bool mouseDown_ = false;
    bool handbrake_ = false;
    std::array<float, 2> virtualAxes_{};
    std::array<float, 2> padAxes_{};
    std::deque<Injected> queue_;
    std::vector<SDL_Event> queuedEvents_;
    std::vector<DeferredLift> deferredLifts_;
    std::int64_t nextInjectedId_ = -1000;

    bool sdlOpened_ = false;
    SDL_GameController* pad_ = nullptr;
    SDL_Sensor* sensor_ = nullptr;
    float simTilt_ = 0.0f;
    float tiltRest_ = 0.0f;
    glm::vec3 acceleration_{0.0f, 0.0f, -1.0f};

    std::uint64_t polledFrame_ = ~std::uint64_t{0};
    double lastPollTime_ = -1.0;
    Event<const SDL_Event&> sdlEvents_;
};

}  // namespace engine::input
