#pragma once
// SceneObject: a node of the scene tree with a name, a tag, an active flag, a transform,
// children and components. Owned by its parent (or by the scene for roots). Main thread only.
//
//   AddComponent<T>(args...)         constructs T on this object (hooks follow the active state)
//   GetComponent<T>() / GetComponents<T>()
//   GetComponentInChildren<T>() / GetComponentsInChildren<T>()   this object and descendants
//   GetComponentInParent<T>()        this object and ancestors
//   SetActive / activeSelf / activeInHierarchy
//   SetParent, children, FindChild
//   SendMessage / BroadcastMessage   run a named operation on components
//   WalkSubtree / WalkTrees          the depth-first walk every search of the tree uses

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

// What a tree walk does after visiting an object: go on into its children, pass over them, or
// end the walk.
enum class WalkStep { Into, Over, Stop };

class SceneObject : public Trackable {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();

    Scene& scene() const { return *scene_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activation runs OnCreated/OnEnabled of components that become active, deactivation
    // OnDisabled and stops their timed sequences; the same for every descendant.
    void SetActive(bool active);
    // Marked by a deferred destroy; still alive until the end of the frame.
    bool destroyPending() const { return destroyPending_; }

    SceneObject* parent() const { return parent_; }
    // Re-parents (nullptr: a root). With keepWorld the world pose is kept.
    void SetParent(SceneObject* parent, bool keepWorld = true);
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    SceneObject* child(std::size_t i) const { return children_[i].get(); }
    // Direct child by name, or a '/'-separated path of names below this object.
    SceneObject* FindChild(std::string_view path) const;
    bool IsDescendantOf(const SceneObject& ancestor) const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Runs operation `name` on every component of this object that has it; returns how many ran.
    int SendMessage(std::string_view name);
    // The same on this object and all its descendants (active ones unless includeInactive).
    int BroadcastMessage(std::string_view name, bool includeInactive = false);

private:
    friend class Scene;
    friend class Component;

    void AttachComponent(std::unique_ptr<Component> c, std::uint32_t hookMask);
    void RefreshActive(bool parentActive);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool destroying_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
};

// Depth-first, pre-order walk without recursion: each object before its children, children in
// order. `visit(object)` returns a WalkStep. Obj is SceneObject or const SceneObject.
template <class Obj, class F>
void WalkFrom(std::vector<Obj*>& stack, F&& visit) {
    while (!stack.empty()) {
        Obj* o = stack.back();
        stack.pop_back();
        const WalkStep step = visit(*o);
        if (step == WalkStep::Stop) return;
        if (step == WalkStep::Over) continue;
        const auto& children = o->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
    }
}

// `root` and its descendants.
template <class Obj, class F>
void WalkSubtree(Obj& root, F&& visit) {
    std::vector<Obj*> stack{&root};
    WalkFrom(stack, visit);
}

// Several trees in order (a scene's roots).
template <class F>
void WalkTrees(const std::vector<std::unique_ptr<SceneObject>>& roots, F&& visit) {
    std::vector<SceneObject*> stack;
    stack.reserve(roots.size());
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(it->get());
    WalkFrom(stack, visit);
}

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    AttachComponent(std::move(owned), HookMaskOf<T>());
    return ref;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_)
        if (!c->destroying_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->destroying_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    WalkSubtree(*this, [&](const SceneObject& o) {
        if (!includeInactive && !o.activeInHierarchy_) return WalkStep::Over;
        for (const auto& c : o.components_) {
            if (c->destroying_) continue;
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
                if (firstOnly) return WalkStep::Stop;
            }
        }
        return WalkStep::Into;
    });
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

}  // namespace engine
