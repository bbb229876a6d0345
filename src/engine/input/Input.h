#pragma once
// The player's input: touches (mouse as one finger), keyboard, a game controller and the
// accelerometer (simulated from keys on the desktop). A Subsystem: beginFrame polls SDL when
// SDL video is up; without it (headless) only injected input exists. Added by the app.
//
// Keys are SDL scancodes. Window pixels have their origin at the top-left, y down; normalised
// positions are window pixels divided by the screen size (0..1, same orientation).

#include "engine/core/Event.h"
#include "engine/core/Subsystem.h"

#include <SDL_events.h>
#include <SDL_scancode.h>
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

typedef struct _SDL_GameController SDL_GameController;
typedef struct _SDL_Sensor SDL_Sensor;

namespace engine::input {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Finger {
    std::int64_t id = 0;         ///< stable while the finger is down
    glm::vec2 position{0.0f};    ///< window pixels, top-left origin
    glm::vec2 normalized{0.0f};  ///< position / screen size
    glm::vec2 delta{0.0f};       ///< pixels moved since last frame
    TouchPhase phase = TouchPhase::Began;
};

enum class Axis { Throttle, Steer };

class Input : public Subsystem {
public:
    /// Finger id of the mouse. Injected fingers get ids below -1000, one per tap or drag.
    static constexpr std::int64_t kMouseFingerId = -1;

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

    /// Polls SDL (when video is up) and applies injected input. Runs once per frame even when
    /// called again (the interface calls it to be sure its events are fresh).
    void beginFrame() override;
    void endFrame() override;

    // ---- screen ----
    /// Window size in pixels (configured size when there is no window).
    glm::ivec2 screenSize() const { return screen_; }
    void setScreenSize(glm::ivec2 size) { screen_ = size; }

    // ---- touches ----
    const std::vector<Finger>& fingers() const { return fingers_; }
    /// Fingers down or just lifted this frame.
    int touchCount() const { return static_cast<int>(fingers_.size()); }
    const Finger* finger(std::int64_t id) const;

    // ---- keyboard ----
    bool key(SDL_Scancode k) const { return held_[k]; }
    bool keyDown(SDL_Scancode k) const { return down_[k]; }
    bool keyUp(SDL_Scancode k) const { return up_[k]; }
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

    // ---- driving ----
    /// -1..1: keys (W/S, Up/Down, steer A/D, Left/Right), controller, and setVirtualAxis.
    float axis(Axis a) const;
    float throttle() const { return axis(Axis::Throttle); }
    float steer() const { return axis(Axis::Steer); }
    /// Space or the controller's A button.
    bool handbrake() const { return handbrake_; }
    /// A value fed by on-screen controls; added to the keys and clamped to -1..1. Persists until changed.
    void setVirtualAxis(Axis a, float value) { virtualAxes_[static_cast<int>(a)] = value; }

    // ---- accelerometer ----
    /// Like a phone's, in g: x is the tilt along the screen's width (-1..1), z -1 lying flat.
    /// Desktop: simulated tilt from Q/E or comma/period, easing back to rest when released.
    glm::vec3 acceleration() const { return acceleration_; }
    bool hasAccelerometer() const { return sensor_ != nullptr; }
    /// Sets the simulated tilt x (-1..1) at once and makes it the rest position the keys return to.
    void setSimulatedTilt(float x);

    // ---- injection (scripts and tests); all real time ----
    /// A finger down at normalised (x, y) this frame, up the next frame.
    void injectTap(glm::vec2 normalized);
    /// Same in window pixels.
    void injectTapPixels(glm::vec2 pixels);
    /// A finger down at from, moving each frame in a straight line, lifted at `to` after `seconds`.
    void injectDrag(glm::vec2 fromNormalized, glm::vec2 toNormalized, double seconds);
    /// The back key pressed this frame and released the next.
    void injectBack();
    /// A key pressed this frame and released the next.
    void injectKey(SDL_Scancode k);
    /// Text as if typed this frame.
    void injectText(const std::string& utf8);
    /// True while injected fingers are still to come or down.
    bool injecting() const { return !pending_.empty(); }

    /// Every SDL event polled, for modules that want window events (resize, focus).
    Event<const SDL_Event&>& sdlEvents() { return sdlEvents_; }

private:
    struct Injected {
        std::int64_t id;
        glm::vec2 from, to;  // pixels
        double seconds;
        double started = -1.0;  // real time of the down; -1 until it begins
        bool released = false;  // a real lift held back one frame
        std::uint64_t frame = 0;
    };
    void pollSdl();
    void handleEvent(const SDL_Event& e);
    void openDevices();
    void closeDevices();
    void fingerDown(std::int64_t id, glm::vec2 pixels);
    void fingerMove(std::int64_t id, glm::vec2 pixels);
    void fingerUp(std::int64_t id, glm::vec2 pixels, bool canceled = false);
    void keyEvent(SDL_Scancode k, bool pressed);
    void advanceInjected(double now);
    void updateAcceleration(double dt);
    glm::vec2 normalize(glm::vec2 pixels) const;

    Config config_;
    glm::ivec2 screen_;
    std::vector<Finger> fingers_;
    std::array<bool, SDL_NUM_SCANCODES> held_{};
    std::array<bool, SDL_NUM_SCANCODES> down_{};
    std::array<bool, SDL_NUM_SCANCODES> up_{};
    std::vector<SDL_Scancode> releaseNextFrame_;
    bool backPressed_ = false;
    bool backNextFrame_ = false;
    std::string typed_;
    int backspaces_ = 0;
    bool submit_ = false;
    bool textInputActive_ = false;
    bool mouseDown_ = false;
    bool handbrake_ = false;
    std::array<float, 2> virtualAxes_{};
    std::array<float, 2> padAxes_{};
    std::deque<Injected> pending_;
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

} // namespace engine::input
