/*
 * Turns each clock reading into capped real time and scaled game time, then passes that shared
 * time state through the world and the subsystems phase by phase. Game time too short for a fixed
 * step is carried over to the next frame. No frame may run after shutdown, because the frame uses
 * the world without checking it.
 */
#include "engine/core/Engine.h"

#include "engine/core/Trace.h"

#include <spdlog/spdlog.h>
#include <algorithm>

namespace engine {

Engine::Engine(std::unique_ptr<Clock> clock, Config config)
    : clock_(std::move(clock)), config_(config), world_(std::make_unique<World>(time_)), scenes_(*this) {
    virtual_ = dynamic_cast<VirtualClock*>(clock_.get());
    current_ = this;
    Time::bind(&time_);
    lastClock_ = clock_->now();
}

Engine::~Engine() {
    shutdown();
    if (current_ == this) {
        current_ = nullptr;
        Time::bind(nullptr);
    }
}

void Engine::shutdown() {
    // Subsystems may own bodies or GPU objects that components reference: drop the world first,
    // then the subsystems, the last added first (the renderer before what it draws).
    if (world_) world_.reset();
    // The map holds raw pointers into subsystems_, so it is emptied first; a lookup made during
    // teardown gets null instead of a deleted subsystem.
    byType_.clear();
    while (!subsystems_.empty()) subsystems_.pop_back();
}

void Engine::frame() {
    current_ = this;
    Time::bind(&time_);

    // 1. Frame times.
    if (virtual_ && !firstFrame_) virtual_->advance(config_.virtualFrameSeconds);
    const double now = clock_->now();
    // The first frame counts as zero, so time spent between construction and the first frame never
    // enters game time. A clock that steps back also gives zero.
    const double rawDt = firstFrame_ ? 0.0 : std::max(0.0, now - lastClock_);
    firstFrame_ = false;
    lastClock_ = now;
    time_.realtimeSinceStartup = now;
    time_.unscaledDeltaTime = std::min(rawDt, time_.maximumDeltaTime);
    time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
    time_.unscaledTime += time_.unscaledDeltaTime;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    if (virtual_)
        for (auto& s : subsystems_) s->settleForVirtualFrame();
    dispatcher_.drain();

    // 2-3.
    for (auto& s : subsystems_) s->beginFrame();
    world_->runPendingStarts();

    // 4. Fixed steps on game time.
    accumulator_ += time_.deltaTime;
    int steps = 0;
    // The small tolerance keeps rounding error from delaying a step that is due. With a 0.02 step,
    // an empty accumulator and a 0.05 frame, two steps run and 0.01 stays.
    while (accumulator_ + 1e-9 >= time_.fixedDeltaTime && steps < time_.maxStepsPerFrame) {
        time_.inFixedStep = true;
        world_->runFixedUpdate();
        for (auto& s : subsystems_) s->fixedStep(time_.fixedDeltaTime);
        time_.inFixedStep = false;
        time_.fixedTime += time_.fixedDeltaTime;
        accumulator_ -= time_.fixedDeltaTime;
        ++steps;
    }
    // At the step limit, any backlog beyond one step is dropped, so a slow frame can't burden the
    // following ones: 0.07 left becomes 0.02.
    if (steps == time_.maxStepsPerFrame) accumulator_ = std::min(accumulator_, time_.fixedDeltaTime);

    // 5-6.
    world_->runUpdate();
    world_->scheduler().tick();
    for (auto& s : subsystems_) s->update();
    world_->runLateUpdate();
    for (auto& s : subsystems_) s->render();

    // 7.
    world_->flushDestroyed();
    scenes_.applyPendingLoad();
    for (auto& s : subsystems_) s->endFrame();
}

void Engine::run() {
    nextFrameAt_ = clock_->now();
    while (!quitRequested_) {
        frame();
        if (!virtual_ && config_.targetFrameSeconds > 0.0) {
            // Counting from the previous deadline, not from now, keeps small oversleeps from
            // adding up.
            nextFrameAt_ += config_.targetFrameSeconds;
            const double now = clock_->now();
            if (nextFrameAt_ < now - config_.targetFrameSeconds) nextFrameAt_ = now;  // fell behind: don't sprint
            clock_->sleepUntil(nextFrameAt_);
        }
    }
}

void Engine::notifySceneUnloading() {
    for (auto& s : subsystems_) s->sceneUnloading();
}

void Engine::notifySceneLoaded() {
    for (auto& s : subsystems_) s->sceneLoaded();
}

}  // namespace engine
