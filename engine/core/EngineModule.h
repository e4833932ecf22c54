#pragma once
// EngineModule: a subsystem plugged into the frame loop (physics, rendering, GUI, audio).
// Each call happens at a fixed point of Engine::Frame; see Engine.h. Main thread only.

namespace engine {

class Scene;

class EngineModule {
public:
    virtual ~EngineModule() = default;
    // After input is read, before anything else of the frame.
    virtual void OnFrameBegin() {}
    // Inside each physics step, after the physics-step hooks: simulate `step` seconds and
    // report trigger enter/leave to the components.
    virtual void OnPhysicsSimulate(float /*step*/) {}
    virtual void OnRender() {}
    virtual void OnGuiBegin() {}
    virtual void OnGuiEnd() {}
    // A scene is about to be destroyed / has just been built.
    virtual void OnSceneUnloading(Scene&) {}
    virtual void OnSceneLoaded(Scene&) {}
};

}  // namespace engine
