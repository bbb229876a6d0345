/*
 * Turns SDL events and injected input into one per-frame picture of fingers, keys, typed text,
 * wheel turns, controller and tilt, which game code then reads. beginFrame drives it: it clears
 * what belonged to the last frame, applies releases held over from it, then handles queued events,
 * polled SDL events and injected input in that order. Real and injected input meet in keyEvent and
 * in fingerDown, fingerMove and fingerUp, so both obey the same phase and edge rules. Held state
 * lasts across frames, while press and release flags last for one.
 */
#include "engine/input/Input.h"

#include "engine/core/Engine.h"
#include "engine/platform/Window.h"

#include <SDL.h>
#include <spdlog/spdlog.h>
#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::input {

namespace {
// Values below this become 0 and the rest are not rescaled, so a stick moving off centre jumps
// from 0 straight to about 0.15.
constexpr float kPadDeadZone = 0.15f;

// Sint16 reaches -32768, which divided by 32767 falls just below -1; the clamp brings it back into
// range.
float padAxis(Sint16 raw) {
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    return std::abs(v) < kPadDeadZone ? 0.0f : v;
}

bool isBackKey(SDL_Scancode k) { return k == SDL_SCANCODE_ESCAPE || k == SDL_SCANCODE_AC_BACK; }
}  // namespace

// At least one point each way, since normalize divides by screen_. The other places that write
// screen_ keep it positive too.
Input::Input(Config config) : config_(config), screen_(glm::max(config.screenSize, glm::ivec2(1))) {}

Input::~Input() { closeDevices(); }

Input* Input::find() { return Engine::find<Input>(); }

// The pointer goes into fingers_, so it holds only until a finger is added or beginFrame removes
// the lifted ones.
const Finger* Input::finger(std::int64_t id) const {
    for (const Finger& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

glm::vec2 Input::normalize(glm::vec2 points) const { return points / glm::vec2(screen_); }

void Input::beginFrame() {
    Engine* e = Engine::current();
    // Without an engine each call counts as a new frame. polledFrame_ starts at the largest value,
    // so the first such call wraps round to frame 0.
    const std::uint64_t frame = e ? e->time().frameCount : polledFrame_ + 1;
    // A second call in the same frame must stop here, or it would wipe the presses and typed text
    // before the game has read them.
    if (frame == polledFrame_) return;
    polledFrame_ = frame;
    const double now = e ? e->time().realtimeSinceStartup : 0.0;
    // The first poll has no earlier time to measure from, so it passes no time and leaves the
    // simulated tilt where it is.
    const double dt = lastPollTime_ < 0.0 ? 0.0 : std::max(0.0, now - lastPollTime_);
    lastPollTime_ = now;

    // Last frame's lifted fingers go; the rest stand still until an event moves them.
    std::erase_if(fingers_, [](const Finger& f) { return lifted(f); });
    // Runs after the erase above: resetting phases first would turn an Ended finger back into a
    // Stationary one that never leaves the list.
    for (Finger& f : fingers_) {
        f.phase = TouchPhase::Stationary;
        f.delta = glm::vec2(0.0f);
    }
    wheel_.clear();
    // Only the edges are cleared. held_ and padHeld_ stay, because SDL reports changes and not the
    // keys still down.
    down_.fill(false);
    up_.fill(false);
    padDown_.fill(false);
    typed_.clear();
    backspaces_ = 0;
    submit_ = false;
    backPressed_ = false;

    // Injected keys are held for exactly one frame.
    for (SDL_Scancode k : releaseNextFrame_) keyEvent(k, false);
    // Emptied before advanceInjected runs below, so the keys it presses now are released on the
    // next frame and not on this one.
    releaseNextFrame_.clear();

    // A press and lift that came within one frame: the press was seen last frame, now the lift.
    std::erase_if(deferredLifts_, [this](const DeferredLift& d) {
        if (d.frame == polledFrame_) return false;
        // For a press and lift both heard on frame 7, the phase was reset to Stationary at the
        // start of frame 8, so fingerUp now marks it Ended and does not defer it again.
        fingerUp(d.id, d.at);
        return true;
    });

    // The list is taken out before the loop, so an event queued by a listener waits for the next
    // frame and does not grow the vector being walked.
    for (const SDL_Event& ev : std::exchange(queuedEvents_, {})) {
        handleEvent(ev);
        // Raised after handling, so listeners that ask this input see the event's effect already
        // applied.
        sdlEvents_.raise(ev);
    }
    if (SDL_WasInit(SDL_INIT_VIDEO)) pollSdl();
    // After polling, so that normalised taps and drags are scaled by this frame's window size.
    advanceInjected(now);
    // Last, because the handbrake and the simulated tilt read the keys that the steps above may
    // have changed.
    updateAcceleration(dt);
}

void Input::pollSdl() {
    // Devices are opened on the first poll with video up, so a headless run opens none.
    if (!sdlOpened_) openDevices();
    SDL_Window* window = window_ ? window_->sdlWindow() : SDL_GL_GetCurrentWindow();
    if (!window) window = SDL_GetKeyboardFocus();
    if (window) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        // When no window is found or it reports a zero size, the last good size stays.
        if (w > 0 && h > 0) screen_ = {w, h};
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        handleEvent(e);
        sdlEvents_.raise(e);
    }
}

void Input::openDevices() {
    // Set before the attempt, so a failure is warned about once and not retried every frame.
    sdlOpened_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) != 0) {
        spdlog::warn("input: controller and sensor support unavailable: {}", SDL_GetError());
        return;
    }
    // The loop stops at the first controller that opens; one that fails to open leaves pad_ null
    // and the next is tried.
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
        if (SDL_IsGameController(i)) pad_ = SDL_GameControllerOpen(i);
    for (int i = 0; i < SDL_NumSensors() && !sensor_; ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) sensor_ = SDL_SensorOpen(i);
    if (pad_) spdlog::info("input: controller '{}'", SDL_GameControllerName(pad_));
    if (sensor_) spdlog::info("input: accelerometer '{}'", SDL_SensorGetName(sensor_));
}

// Devices are closed before the subsystems that own them are quit. The handles are nulled, so a
// second call does nothing.
void Input::closeDevices() {
    if (pad_) SDL_GameControllerClose(pad_);
    if (sensor_) SDL_SensorClose(sensor_);
    pad_ = nullptr;
    sensor_ = nullptr;
    if (sdlOpened_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR))
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
    sdlOpened_ = false;
}

void Input::releaseAll() {
    // Keys and buttons released while another window had focus would otherwise stay held.
    for (int k = 0; k < SDL_NUM_SCANCODES; ++k)
        if (held_[static_cast<std::size_t>(k)]) keyEvent(static_cast<SDL_Scancode>(k), false);
    padHeld_.fill(false);
    // Only the mouse's finger is lifted here; touch fingers wait for their own up events.
    if (mouseDown_) {
        mouseDown_ = false;
        if (const Finger* f = finger(kMouseFingerId)) fingerUp(kMouseFingerId, f->position, true);
    }
}

// Queued and polled events both come through here, so an event built by a test is treated like a
// real one.
void Input::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            if (Engine* eng = Engine::current()) eng->quit();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT: handleKeyboardEvent(e); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP: handleMouseEvent(e); break;
        case SDL_MOUSEWHEEL: handleWheelEvent(e); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: handleTouchEvent(e); break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: handleControllerEvent(e); break;
        case SDL_WINDOWEVENT: handleWindowEvent(e); break;
        default: break;
    }
}

void Input::handleKeyboardEvent(const SDL_Event& e) {
    if (e.type == SDL_TEXTINPUT) {
        // Appended, since several text events can arrive in one frame. Text comes from these
        // events and not from key presses, so SDL has already applied the keyboard layout.
        typed_ += e.text.text;
        return;
    }
    if (e.type == SDL_KEYUP) {
        keyEvent(e.key.keysym.scancode, false);
        return;
    }
    if (e.key.repeat) {
        if (e.key.keysym.scancode == SDL_SCANCODE_BACKSPACE) ++backspaces_;  // repeats delete on while held
        return;
    }
    keyEvent(e.key.keysym.scancode, true);
}

void Input::handleMouseEvent(const SDL_Event& e) {
    // Touches also arrive as mouse events (SDL_TOUCH_MOUSEID); they are taken as fingers.
    if (e.type == SDL_MOUSEMOTION) {
        // Hover is no touch: only a held button makes the mouse a finger.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
        const glm::vec2 at{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
        // Moved first, so that if the release below was missed, the finger lifts from where the
        // pointer is now.
        fingerMove(kMouseFingerId, at);
        if ((e.motion.state & SDL_BUTTON_LMASK) == 0) {
            // The release happened where we did not hear it (outside the window, another grab).
            mouseDown_ = false;
            fingerUp(kMouseFingerId, at);
        }
        return;
    }
    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
    const glm::vec2 at{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        mouseDown_ = true;
        fingerDown(kMouseFingerId, at);
    } else if (mouseDown_) {
        // Reached only while a press is known: once releaseAll has dropped the button, the late up
        // event is ignored.
        mouseDown_ = false;
        fingerUp(kMouseFingerId, at);
    }
}

void Input::handleWheelEvent(const SDL_Event& e) {
    if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
    WheelTurn turn;
    turn.position = {static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)};
    // Precise values carry trackpads' fractions; an event built by hand may set only the integers.
    turn.delta = {e.wheel.preciseX, e.wheel.preciseY};
    if (turn.delta == glm::vec2(0.0f)) turn.delta = {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)};
    if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) turn.delta = -turn.delta;
    if (turn.delta != glm::vec2(0.0f)) wheel_.push_back(turn);
}

void Input::handleTouchEvent(const SDL_Event& e) {
    // SDL gives touch positions as fractions of the window: 0.5 across a 1920-point screen becomes
    // 960.
    const glm::vec2 pt{e.tfinger.x * static_cast<float>(screen_.x), e.tfinger.y * static_cast<float>(screen_.y)};
    const auto id = static_cast<std::int64_t>(e.tfinger.fingerId);
    if (e.type == SDL_FINGERDOWN) fingerDown(id, pt);
    else if (e.type == SDL_FINGERMOTION) fingerMove(id, pt);
    else fingerUp(id, pt);
}

void Input::handleControllerEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, but in the removal event below it is an instance id,
            // hence the different lookup there.
            if (!pad_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_IsGameController(e.cdevice.which))
                pad_ = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
                // No more axis events will come from the removed controller, so a stick held over
                // at that moment would go on steering.
                padAxes_ = {};
                padHeld_.fill(false);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            // Only the left stick is kept from events; axis() reads the triggers directly.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                padAxes_[static_cast<int>(Axis::Steer)] = padAxis(e.caxis.value);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const auto b = static_cast<SDL_GameControllerButton>(e.cbutton.button);
            if (!validPad(b)) break;
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            // Only a change from up to down counts as a press, so a repeated down event gives no
            // second one.
            if (down && !padHeld_[b]) {
                padDown_[b] = true;
                if (b == SDL_CONTROLLER_BUTTON_B || b == SDL_CONTROLLER_BUTTON_BACK) backPressed_ = true;
            }
            padHeld_[b] = down;
            break;
        }
        default: break;
    }
}

void Input::handleWindowEvent(const SDL_Event& e) {
    if (window_) window_->handleEvent(e);
    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && e.window.data1 > 0 && e.window.data2 > 0)
        screen_ = {e.window.data1, e.window.data2};
    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
    if (e.window.event == SDL_WINDOWEVENT_CLOSE)
        if (Engine* eng = Engine::current()) eng->quit();
}

// Edges come only from a change of held_. A key pressed and released within one frame ends with
// down_ and up_ both set and held_ false, so a reader of held_ alone misses it.
void Input::keyEvent(SDL_Scancode k, bool pressed) {
    if (!valid(k)) return;
    if (pressed) {
        if (!held_[k]) {
            down_[k] = true;
            if (isBackKey(k)) backPressed_ = true;
            if (k == SDL_SCANCODE_RETURN || k == SDL_SCANCODE_KP_ENTER) submit_ = true;
            if (k == SDL_SCANCODE_BACKSPACE) ++backspaces_;
        }
        held_[k] = true;
    } else {
        if (held_[k]) up_[k] = true;
        held_[k] = false;
    }
}

void Input::placeFinger(Finger& f, glm::vec2 points) const {
    // Added up, because several moves can arrive in a frame: x going 10, 14, 20 gives a delta of
    // 10, not 6.
    f.delta += points - f.position;
    f.position = points;
    f.normalized = normalize(points);
}

void Input::fingerDown(std::int64_t id, glm::vec2 points) {
    for (Finger& f : fingers_)
        if (f.id == id) {
            // A new press on an id still listed (lifted this frame): taken as a move.
            placeFinger(f, points);
            if (lifted(f)) f.phase = TouchPhase::Moved;
            return;
        }
    Finger f;
    f.id = id;
    f.position = points;
    f.normalized = normalize(points);
    f.phase = TouchPhase::Began;
    fingers_.push_back(f);
}

void Input::fingerMove(std::int64_t id, glm::vec2 points) {
    for (Finger& f : fingers_)
        if (f.id == id && !lifted(f)) {
            placeFinger(f, points);
            // Began must outlast a move in the same frame, or the game would never see the press.
            if (f.phase != TouchPhase::Began) f.phase = TouchPhase::Moved;
        }
}

void Input::fingerUp(std::int64_t id, glm::vec2 points, bool canceled) {
    for (Finger& f : fingers_)
        if (f.id == id && !lifted(f)) {
            placeFinger(f, points);
            if (f.phase == TouchPhase::Began) {
                // Down and up within one frame: the press is seen this frame, the lift the next.
                deferredLifts_.push_back({id, points, polledFrame_});
                return;
            }
            f.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        }
}

void Input::advanceInjected(double now) {
    // Fingers run side by side (two drags are two fingers) and keys go at once; text waits for
    // the fingers queued before it to be lifted on an earlier frame, and keys queued after a
    // waiting text wait with it.
    bool fingerAhead = false, textWaiting = false;
    // An entry that is done is erased and `continue` keeps the iterator erase returned; `break`
    // leaves only the switch and steps past an entry that must wait. For a tap, a text and Return:
    // frame 1 puts the finger down, frame 2 lifts it, frame 3 types the text and presses Return.
    for (auto it = queue_.begin(); it != queue_.end();) {
        Injected& in = *it;
        switch (in.kind) {
            case Kind::Key:
                if (textWaiting) break;  // Return after typed text must not overtake it
                keyEvent(in.key, true);
                releaseNextFrame_.push_back(in.key);
                it = queue_.erase(it);
                continue;
            case Kind::Text:
                textWaiting = textWaiting || fingerAhead;
                if (textWaiting) break;
                typed_ += in.text;
                it = queue_.erase(it);
                continue;
            case Kind::Finger:
                // Set before the finger is advanced, so text still waits on the very frame in
                // which the finger lifts.
                fingerAhead = true;
                if (advanceInjectedFinger(in, now)) {
                    it = queue_.erase(it);
                    continue;
                }
                break;
        }
        ++it;
    }
}

bool Input::advanceInjectedFinger(Injected& in, double now) {
    // Converted on the finger's first frame and the flag cleared, so a later resize does not scale
    // the path again.
    if (in.normalized) {
        const glm::vec2 s(screen_);
        in.from *= s;
        in.to *= s;
        in.normalized = false;
    }
    if (in.started < 0.0) {
        in.started = now;
        fingerDown(in.id, in.from);
        // Returning here puts the lift on a later frame, even for a tap with zero seconds.
        return false;
    }
    // A microsecond of slack: frame times summed up in floating point fall just short.
    const double elapsed = now - in.started;
    // The end test comes first, so a tap's zero seconds gives 1 and is never divided by. A drag
    // from x 100 to 300 over 0.5 s has t = 0.5 after 0.25 s and stands at 200.
    const double t = elapsed + 1e-6 >= in.seconds ? 1.0 : std::clamp(elapsed / in.seconds, 0.0, 1.0);
    const glm::vec2 at = in.from + (in.to - in.from) * static_cast<float>(t);
    fingerMove(in.id, at);
    if (t < 1.0) return false;
    fingerUp(in.id, at);
    return true;
}

void Input::injectTap(glm::vec2 normalized) {
    Injected in;
    // Ids count down from -1000, so fingers injected side by side stay apart and clear of the
    // mouse's -2.
    in.id = nextInjectedId_--;
    in.from = in.to = normalized;
    in.normalized = true;
    queue_.push_back(in);
}

void Input::injectTapPoints(glm::vec2 points) {
    Injected in;
    in.id = nextInjectedId_--;
    in.from = in.to = points;
    queue_.push_back(in);
}

void Input::injectDrag(glm::vec2 fromNormalized, glm::vec2 toNormalized, double seconds) {
    Injected in;
    in.id = nextInjectedId_--;
    in.from = fromNormalized;
    in.to = toNormalized;
    in.normalized = true;
    // A negative time becomes 0: down at the start on one frame, then moved to the end and lifted
    // on the next.
    in.seconds = std::max(0.0, seconds);
    queue_.push_back(in);
}

void Input::injectKey(SDL_Scancode k) {
    if (!valid(k)) return;
    Injected in;
    in.kind = Kind::Key;
    in.key = k;
    queue_.push_back(in);
}

void Input::injectText(const std::string& utf8) {
    Injected in;
    in.kind = Kind::Text;
    in.text = utf8;
    queue_.push_back(in);
}

void Input::startTextInput() {
    // The flag is kept even without video, so headless code can still tell that text input was
    // asked for.
    textInputActive_ = true;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void Input::stopTextInput() {
    textInputActive_ = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

float Input::axis(Axis a) const {
    // Opposite keys cancel out: W and S together give 0.
    float keys = 0.0f;
    if (a == Axis::Throttle) {
        if (held_[SDL_SCANCODE_W] || held_[SDL_SCANCODE_UP]) keys += 1.0f;
        if (held_[SDL_SCANCODE_S] || held_[SDL_SCANCODE_DOWN]) keys -= 1.0f;
    } else {
        if (held_[SDL_SCANCODE_D] || held_[SDL_SCANCODE_RIGHT]) keys += 1.0f;
        if (held_[SDL_SCANCODE_A] || held_[SDL_SCANCODE_LEFT]) keys -= 1.0f;
    }
    float pad = padAxes_[static_cast<int>(a)];
    if (a == Axis::Throttle && pad_) {
        const float accel = padAxis(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        const float brake = padAxis(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        // Both triggers count at once: 0.8 on the right and 0.3 on the left give 0.5.
        pad = std::max(accel, 0.0f) - std::max(brake, 0.0f);
    }
    // The sources add before the clamp, so a held D (1) against a stick at -0.4 steers 0.6.
    return std::clamp(keys + pad + virtualAxes_[static_cast<int>(a)], -1.0f, 1.0f);
}

void Input::setSimulatedTilt(float x) {
    simTilt_ = std::clamp(x, -1.0f, 1.0f);
    tiltRest_ = simTilt_;
    // z is chosen to make the vector one g long: a tilt of 0.6 gives z = -0.8. The max guards the
    // root against rounding below zero.
    if (!sensor_) acceleration_ = {simTilt_, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - simTilt_ * simTilt_))};
}

void Input::updateAcceleration(double dt) {
    // Set before the sensor branch returns, so the handbrake works with or without an
    // accelerometer.
    handbrake_ = held_[SDL_SCANCODE_SPACE] || padHeld_[SDL_CONTROLLER_BUTTON_A];
    if (sensor_) {
        float v[3] = {0.0f, 0.0f, 0.0f};
        // A failed read keeps the last acceleration.
        if (SDL_SensorGetData(sensor_, v, 3) == 0) {
            // SDL reports m/s^2 with gravity pointing away from the earth in the device's natural
            // (portrait) frame; the game reads g units toward the earth, in the screen's frame.
            glm::vec3 n{-v[0] / SDL_STANDARD_GRAVITY, -v[1] / SDL_STANDARD_GRAVITY, -v[2] / SDL_STANDARD_GRAVITY};
            // Turns the device's axes into the screen's: a reading of one g along v[0] makes n
            // (-1, 0, 0), which in LANDSCAPE becomes (0, -1, 0).
            switch (SDL_GetDisplayOrientation(0)) {
                case SDL_ORIENTATION_LANDSCAPE: acceleration_ = {-n.y, n.x, n.z}; break;
                case SDL_ORIENTATION_LANDSCAPE_FLIPPED: acceleration_ = {n.y, -n.x, n.z}; break;
                case SDL_ORIENTATION_PORTRAIT_FLIPPED: acceleration_ = {-n.x, -n.y, n.z}; break;
                default: acceleration_ = n; break;
            }
        }
        return;
    }
    // Desktop: the tilt follows the keys at a fixed speed and eases back to rest when they are released.
    const bool left = held_[SDL_SCANCODE_Q] || held_[SDL_SCANCODE_COMMA];
    const bool right = held_[SDL_SCANCODE_E] || held_[SDL_SCANCODE_PERIOD];
    float target = tiltRest_;
    // Both keys together count as neither, and the tilt heads for its rest position.
    if (left != right) target = left ? -1.0f : 1.0f;
    const float step = config_.simulatedTiltSpeed * static_cast<float>(dt);
    // The clamp limits the step and stops exactly at the target. At the default speed of 2, a
    // 0.016 s frame moves 0.032, so going from 0 to 1 takes half a second.
    simTilt_ += std::clamp(target - simTilt_, -step, step);
    acceleration_ = {simTilt_, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - simTilt_ * simTilt_))};
}

}  // namespace engine::input
