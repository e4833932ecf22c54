#pragma once
// Scene: the objects of the loaded scene, its hook lists, delayed calls and timed sequences.
// Destroying the scene destroys every object (OnDisabled, then OnDestroyed). Main thread only.
//
//   CreateObject(name, parent)        a new active object
//   Find(name) / FindWithTag / FindObjectsWithTag / FindObjectOfType<T> / FindObjectsOfType<T>
//   Destroy(obj | component)          deferred to the end of the frame
//   DestroyImmediate(obj | component) now (also destroys descendants)
//
// Hook lists are walked in order of entry; components entering during a walk wait in a pending
// list merged after it, components leaving leave a hole compacted after it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CallQueue.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"

namespace engine {

class Engine;

class Scene {
public:
    Scene(Engine& engine, int buildIndex, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *engine_; }
    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }

    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

    // First active object with this name; "a/b/c" walks a path from a root.
    SceneObject* Find(std::string_view nameOrPath) const;
    // First object with this name, active or not.
    SceneObject* FindIncludingInactive(std::string_view name) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    void Destroy(SceneObject& obj);
    void Destroy(Component& c);
    void DestroyImmediate(SceneObject& obj);
    void DestroyImmediate(Component& c);

    // Trigger callbacks, called by the physics module: every component of `target` (an active
    // object) receives OnTriggerEnter/OnTriggerLeave(other), disabled components included, so a
    // trigger can enable behaviour in response.
    void SendTriggerEnter(SceneObject& target, Component& other) { SendTrigger(target, other, true); }
    void SendTriggerLeave(SceneObject& target, Component& other) { SendTrigger(target, other, false); }

    // While a batch is open, components of new or activated objects wait; closing the last batch
    // runs their OnCreated/OnEnabled in order, so those hooks see the whole new tree (and the
    // pose given to Instantiate). Scene building and Template::Instantiate open one.
    class ActivationBatch {
    public:
        explicit ActivationBatch(Scene& s) : scene_(s) { ++scene_.batchDepth_; }
        ~ActivationBatch() { scene_.CloseBatch(); }
        ActivationBatch(const ActivationBatch&) = delete;
        ActivationBatch& operator=(const ActivationBatch&) = delete;

    private:
        Scene& scene_;
    };

    CallQueue& calls() { return calls_; }
    SequenceRunner& sequences() { return sequences_; }
    std::size_t frameHookCount() const;

    // --- frame loop (Engine) ---
    void RunStarts();
    void DispatchFrame();
    void DispatchAfterFrame();
    void DispatchPhysicsStep();
    void DispatchGui();
    void FlushDestroys();

private:
    friend class SceneObject;
    friend class Component;

    struct HookList {
        std::vector<Component*> items;
        std::vector<Component*> pending;
        std::size_t holes = 0;
        bool walking = false;
    };
    template <int L, class F>
    void Walk(F&& call);
    void Compact(int list);
    void AddToLists(Component& c);
    void RemoveFromLists(Component& c);
    void QueueStart(Component& c);
    // Activation transitions of one component.
    void Activate(Component& c);
    void Deactivate(Component& c, bool stopSequences);
    void EnterEnabled(Component& c);
    void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) const;
    void DestroyComponentsOf(const std::vector<SceneObject*>& objects);
    void Detach(SceneObject& obj);
    void CloseBatch();
    void SendTrigger(SceneObject& target, Component& other, bool enter);

    Engine* engine_;
    int buildIndex_;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    HookList lists_[hook::kListCount];
    std::vector<Handle<Component>> startQueue_;
    std::vector<Handle<SceneObject>> destroyObjects_;
    std::vector<Handle<Component>> destroyComponents_;
    CallQueue calls_;
    SequenceRunner sequences_;
    int batchDepth_ = 0;
    std::vector<Handle<Component>> batched_;
    bool tearingDown_ = false;
};

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    for (const auto& r : roots_)
        if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& r : roots_) {
        auto part = r->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

}  // namespace engine
