#pragma once
// Component: behaviour attached to a scene object. Main thread only.
//
// Hooks the engine calls (override the ones you need; they must be public):
//   OnCreated       once, when the component first exists on an active object
//   OnEnabled       each time it becomes enabled on an active object
//   OnDisabled      each time it stops being so (disable, deactivation, destruction)
//   OnStarted       once, before its first OnFrame / OnPhysicsStep
//   OnFrame         every frame
//   OnAfterFrame    every frame, after all OnFrame hooks
//   OnPhysicsStep   every fixed physics step
//   OnTriggerEnter / OnTriggerLeave   a collider entered / left a trigger volume of this object
//   OnGui           the immediate-mode GUI pass
//   OnDestroyed     once, when destroyed (only if OnCreated ran)
// Only hooks a class overrides are dispatched: a component without OnFrame costs nothing per frame.
//
// Operations: callables registered by name, used by delayed and repeating calls, messages and
// UI bindings. Timed sequences (coroutines) end with the component and stop when its object is
// deactivated.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

class SceneObject;
class Transform;
class Scene;
class Engine;
class Sequence;

namespace hook {
inline constexpr std::uint32_t kFrame = 1u << 0;
inline constexpr std::uint32_t kAfterFrame = 1u << 1;
inline constexpr std::uint32_t kPhysicsStep = 1u << 2;
inline constexpr std::uint32_t kGui = 1u << 3;
inline constexpr int kListCount = 4;
}  // namespace hook

class Component : public Trackable {
public:
    Component() = default;
    virtual ~Component();

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // --- hooks ---
    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void OnStarted() {}
    virtual void OnFrame() {}
    virtual void OnAfterFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnTriggerEnter(Component& /*other*/) {}
    virtual void OnTriggerLeave(Component& /*other*/) {}
    virtual void OnGui() {}
    virtual void OnDestroyed() {}

    // --- operations by name ---
    void RegisterOperation(std::string name, std::function<void()> fn);
    bool HasOperation(std::string_view name) const;
    // Runs the operation now; false (and nothing runs) when it is not registered.
    bool CallOperation(std::string_view name);
    std::vector<std::string> OperationNames() const;

    // --- delayed and repeating calls (scaled time) ---
    // Calls operation `name` after `delay` seconds. Logs an error if it is not registered.
    void CallLater(std::string_view name, float delay);
    // Calls `name` after `delay`, then every `interval` seconds (interval <= 0: every frame).
    // Keeps firing while the object is inactive; ends with the component.
    void CallRepeating(std::string_view name, float delay, float interval);
    void CancelCalls(std::string_view name);
    void CancelAllCalls();
    bool IsCalling(std::string_view name) const;
    bool IsCallingAny() const;

    // --- timed sequences ---
    // Runs the coroutine now until its first wait; the engine resumes it later.
    void StartSequence(Sequence sequence);
    void StopAllSequences();
    std::size_t runningSequences() const;

private:
    friend class SceneObject;
    friend class Scene;
    friend class CallQueue;
    friend class SequenceRunner;

    struct Operation {
        std::string name;
        std::function<void()> fn;
    };

    SceneObject* object_ = nullptr;
    std::uint32_t hookMask_ = 0;
    std::int32_t slots_[hook::kListCount] = {-1, -1, -1, -1};
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enabledState_ = false;  // OnEnabled ran and OnDisabled has not run since
    bool live_ = false;          // in the hook lists right now
    bool destroying_ = false;
    std::vector<Operation> operations_;
    std::vector<std::uint32_t> callSlots_;    // pending delayed calls (CallQueue slots)
    std::vector<std::uint64_t> sequenceIds_;  // running sequences
};

// Which hook lists a component type needs: the hooks it overrides.
template <class T>
constexpr std::uint32_t HookMaskOf() {
    std::uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) m |= hook::kFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnAfterFrame), void (Component::*)()>) m |= hook::kAfterFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) m |= hook::kPhysicsStep;
    if constexpr (!std::is_same_v<decltype(&T::OnGui), void (Component::*)()>) m |= hook::kGui;
    return m;
}

}  // namespace engine
