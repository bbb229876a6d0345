#pragma once
// A module plugged into the Engine's frame (physics, rendering, input, tweens, audio...).
// The engine core knows only this interface; each module overrides the phases it needs.

namespace engine {

class Engine;

class Subsystem {
public:
    virtual ~Subsystem() = default;
    /// Under a virtual clock only, before the frame takes what other threads posted: a module
    /// whose own thread answers at once (no real waiting, as an SDK's callbacks) lets it finish,
    /// so that a run on virtual time meets those answers on the same frames however busy the
    /// machine is.
    virtual void settleForVirtualFrame() {}
    /// Start of frame, before any component hook (input polling, scripted actions).
    virtual void beginFrame() {}
    /// One physics step of fixedDeltaTime game seconds, after the components' fixedUpdate.
    virtual void fixedStep(double /*dt*/) {}
    /// After update hooks and the scheduler (tweens).
    virtual void update() {}
    /// After lateUpdate hooks (cameras settle here, then drawing).
    virtual void render() {}
    /// End of frame, after destroyed objects are gone.
    virtual void endFrame() {}
    /// Just before a scene's objects are destroyed for the next scene.
    virtual void sceneUnloading() {}
    /// After the new scene has been built.
    virtual void sceneLoaded() {}
};

}  // namespace engine
