/*
 * Owns the object trees and drives component life: creation, enabling, start, frame hooks and
 * destruction. An activated component passes through Activate and EnterEnabled, waits in the start
 * queue for RunStarts, and only then enters the hook lists that the Dispatch functions walk. Since
 * a hook may create, disable or destroy things, queues are moved out before they are run, handles
 * are resolved again at use, and list changes during a walk are postponed. State flags are set
 * before the matching hook runs, so a nested call sees the transition as already made.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <exception>
#include <new>

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// No exception escapes a frame: a hook that throws is logged and the frame goes on.
// The report itself may fail (no memory for the line); that is not passed on either.
template <class F>
void Guarded(Component& c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        try {
            Log::Error(std::string("exception in ") + hook + " of " + c.name() + ": " + e.what());
        } catch (...) {
        }
    } catch (...) {
        try {
            Log::Error(std::string("exception in ") + hook + " of " + c.name());
        } catch (...) {
        }
    }
}
}  // namespace

Scene::Scene(Engine& engine, int buildIndex, std::string name)
    : engine_(&engine), buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() {
    tearingDown_ = true;
    try {
        std::vector<SceneObject*> all;
        for (const auto& r : roots_) CollectSubtree(*r, all);
        // The whole scene is marked before the first hook runs, so a Destroy or DestroyImmediate
        // of these objects from a hook returns at once.
        for (SceneObject* o : all) o->destroying_ = true;
        DestroyComponentsOf(all);
        for (SceneObject* o : all) o->MarkDead();
    } catch (const std::bad_alloc&) {
        // No memory for the lists (the scene is often torn down because memory ran out): each
        // object in place, depth first, its components disabled and destroyed one by one.
        const auto tearDown = [this](const auto& self, SceneObject& o) -> void {
            o.destroying_ = true;
            for (const auto& c : o.components_) {
                if (c->destroying_) continue;
                c->destroying_ = true;
                if (c->enabledState_) {
                    c->enabledState_ = false;
                    RemoveFromLists(*c);
                    Guarded(*c, "OnDisabled", [&] { c->OnDisabled(); });
                }
                c->StopAllSequences();
                try {
                    calls_.CancelAll(*c);
                } catch (...) {
                    // The call queue goes with the scene.
                }
                if (c->created_) Guarded(*c, "OnDestroyed", [&] { c->OnDestroyed(); });
                c->MarkDead();
            }
            // Indexing, here and over the roots, copes with a hook that appends an object and
            // makes the vector reallocate; the new object is visited too.
            for (std::size_t i = 0; i < o.children_.size(); ++i) self(self, *o.children_[i]);
            o.MarkDead();
        };
        for (std::size_t i = 0; i < roots_.size(); ++i) tearDown(tearDown, *roots_[i]);
    }
    roots_.clear();
}

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
    TG_ASSERT_MAIN_THREAD("Scene::CreateObject");
    auto obj = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& ref = *obj;
    // The reference stays valid after the move below, because only the owning pointer moves and
    // not the object.
    ref.parent_ = parent;
    ref.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    (parent ? parent->children_ : roots_).push_back(std::move(obj));
    return ref;
}

SceneObject* Scene::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath;
        if (!path.empty() && path.front() == '/') path.remove_prefix(1);
        // For "/a/b/c" the root must be named "a" and "b/c" is looked up beneath it; for "/a"
        // there is no further slash and the root itself is the result. If the match is missing or
        // inactive, the search goes on with the next root of the same name.
        auto slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        for (const auto& r : roots_) {
            if (r->name() != first || r->destroying_) continue;
            SceneObject* o = slash == std::string_view::npos ? r.get() : r->FindChild(path.substr(slash + 1));
            if (o && o->activeInHierarchy()) return o;
        }
        return nullptr;
    }
    SceneObject* found = nullptr;
    WalkTrees(roots_, [&](SceneObject& o) {
        // Nothing below an inactive object can be active in the hierarchy, so its whole subtree is
        // skipped.
        if (!o.activeInHierarchy() || o.destroying_) return WalkStep::Over;
        if (o.name() != nameOrPath) return WalkStep::Into;
        found = &o;
        return WalkStep::Stop;
    });
    return found;
}

SceneObject* Scene::FindIncludingInactive(std::string_view name) const {
    SceneObject* found = nullptr;
    WalkTrees(roots_, [&](SceneObject& o) {
        if (o.destroying_) return WalkStep::Over;
        if (o.name() != name) return WalkStep::Into;
        found = &o;
        return WalkStep::Stop;
    });
    return found;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    // Gathers all matches even though one is wanted, so the cost is that of the full search.
    auto all = FindObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<SceneObject*> Scene::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    WalkTrees(roots_, [&](SceneObject& o) {
        if (!o.activeInHierarchy() || o.destroying_) return WalkStep::Over;
        if (o.tag() == tag) out.push_back(&o);
        return WalkStep::Into;
    });
    return out;
}

// --- destruction ---

void Scene::Destroy(SceneObject& obj) {
    TG_ASSERT_MAIN_THREAD("Scene::Destroy");
    // The pending flag keeps an object from being queued twice before the next flush.
    if (obj.destroyPending_ || obj.destroying_) return;
    obj.destroyPending_ = true;
    destroyObjects_.emplace_back(&obj);
}

void Scene::Destroy(Component& c) {
    TG_ASSERT_MAIN_THREAD("Scene::Destroy");
    if (c.destroying_) return;
    destroyComponents_.emplace_back(&c);
}

void Scene::FlushDestroys() {
    // Hooks run by these destructions may queue more, so the loop repeats until both queues are
    // empty. Within a round components go before objects, and entries whose handle no longer
    // resolves are skipped.
    while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& h : comps)
            if (Component* c = h.get()) DestroyImmediate(*c);
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& h : objs)
            if (SceneObject* o = h.get()) DestroyImmediate(*o);
    }
}

void Scene::CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) const {
    WalkSubtree(root, [&](SceneObject& o) {
        out.push_back(&o);
        return WalkStep::Into;
    });
}

// Destroys the components of a whole group in phases rather than one by one: all are marked, then
// all disabled, then their sequences and calls stopped, then OnDestroyed runs, and last they are
// marked dead. A hook can therefore still reach its siblings in the group, and OnDestroyed begins
// only after each OnDisabled has run. The caller marks the objects and releases the memory.
void Scene::DestroyComponentsOf(const std::vector<SceneObject*>& objects) {
    std::vector<Component*> comps;
    for (SceneObject* o : objects)
        for (const auto& c : o->components_)
            if (!c->destroying_) comps.push_back(c.get());
    for (Component* c : comps) c->destroying_ = true;
    for (Component* c : comps) {
        if (c->enabledState_) {
            c->enabledState_ = false;
            RemoveFromLists(*c);
            Guarded(*c, "OnDisabled", [&] { c->OnDisabled(); });
        }
    }
    for (Component* c : comps) {
        c->StopAllSequences();
        calls_.CancelAll(*c);
    }
    for (Component* c : comps)
        if (c->created_) Guarded(*c, "OnDestroyed", [&] { c->OnDestroyed(); });
    for (Component* c : comps) c->MarkDead();
}

void Scene::Detach(SceneObject& obj) {
    auto& from = obj.parent_ ? obj.parent_->children_ : roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &obj; });
    if (it != from.end()) from.erase(it);  // frees the subtree
}

void Scene::DestroyImmediate(SceneObject& obj) {
    TG_ASSERT_MAIN_THREAD("Scene::DestroyImmediate");
    if (obj.destroying_) return;
    std::vector<SceneObject*> sub;
    CollectSubtree(obj, sub);
    for (SceneObject* o : sub) o->destroying_ = true;
    DestroyComponentsOf(sub);
    for (SceneObject* o : sub) o->MarkDead();
    // During teardown the destructor is still walking the trees and frees them itself, so nothing
    // is unlinked here.
    if (!tearingDown_) Detach(obj);
}

// Takes one component through the same order as DestroyComponentsOf, then erases its owning
// pointer, after which the reference is invalid.
void Scene::DestroyImmediate(Component& c) {
    TG_ASSERT_MAIN_THREAD("Scene::DestroyImmediate");
    if (c.destroying_) return;
    SceneObject& o = c.object();
    c.destroying_ = true;
    if (c.enabledState_) {
        c.enabledState_ = false;
        RemoveFromLists(c);
        Guarded(c, "OnDisabled", [&] { c.OnDisabled(); });
    }
    c.StopAllSequences();
    calls_.CancelAll(c);
    if (c.created_) Guarded(c, "OnDestroyed", [&] { c.OnDestroyed(); });
    c.MarkDead();
    auto& v = o.components_;
    auto it = std::find_if(v.begin(), v.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != v.end()) v.erase(it);
}

// --- triggers ---

void Scene::SendTrigger(SceneObject& target, Component& other, bool enter) {
    if (!target.activeInHierarchy() || target.destroying_) return;
    // The recipients are fixed before the first callback: a callback may add components, which
    // would disturb iteration, or destroy a recipient or `other`, which is why both handles are
    // tested on each turn.
    std::vector<Handle<Component>> recipients;
    for (const auto& c : target.components_)
        if (c->created_ && !c->destroying_) recipients.emplace_back(c.get());
    Handle<Component> o(other);
    for (auto& h : recipients) {
        Component* c = h.get();
        if (!c || !o) continue;
        if (enter)
            Guarded(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*o); });
        else
            Guarded(*c, "OnTriggerLeave", [&] { c->OnTriggerLeave(*o); });
    }
}

// --- activation ---

void Scene::CloseBatch() {
    // Batches nest: with two open, the first close lowers the depth to 1 and returns, and the
    // second reaches 0 and runs the waiting components.
    if (--batchDepth_ > 0) return;
    while (!batched_.empty()) {
        // A hook may open and close a batch of its own, which fills batched_ again, so the running
        // list must be separate from it.
        auto batch = std::move(batched_);
        batched_.clear();
        for (auto& h : batch)
            if (Component* c = h.get())
                if (c->object_->activeInHierarchy()) Activate(*c);
    }
}

void Scene::Activate(Component& c) {
    if (c.destroying_) return;
    if (batchDepth_ > 0) {
        batched_.emplace_back(&c);
        return;
    }
    if (!c.created_) {
        // Set before the hook, so that an activation triggered from inside OnCreated does not run
        // it a second time.
        c.created_ = true;
        Guarded(c, "OnCreated", [&] { c.OnCreated(); });
        // OnCreated may have deactivated the object; OnEnabled then waits for a later activation.
        if (c.destroying_ || !c.object_->activeInHierarchy()) return;
    }
    if (c.enabled_ && !c.enabledState_) EnterEnabled(c);
}

void Scene::EnterEnabled(Component& c) {
    c.enabledState_ = true;
    Guarded(c, "OnEnabled", [&] { c.OnEnabled(); });
    if (!c.enabledState_ || c.destroying_) return;  // disabled again by its own hook
    // A component that has already started rejoins the hook lists at once. A new one must first
    // pass through RunStarts, so its frame hooks do not run before OnStarted.
    if (c.started_)
        AddToLists(c);
    else
        QueueStart(c);
}

void Scene::Deactivate(Component& c, bool stopSequences) {
    if (c.enabledState_) {
        c.enabledState_ = false;
        RemoveFromLists(c);
        Guarded(c, "OnDisabled", [&] { c.OnDisabled(); });
    }
    if (stopSequences) c.StopAllSequences();
}

void Scene::QueueStart(Component& c) {
    if (c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.emplace_back(&c);
}

void Scene::RunStarts() {
    TG_ASSERT_MAIN_THREAD("component hook dispatch");
    if (startQueue_.empty()) return;
    // A component enabled by an OnStarted hook lands in the emptied member queue and starts at the
    // next RunStarts.
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (auto& h : queue) {
        Component* c = h.get();
        if (!c) continue;
        // Cleared before the checks: a component disabled while waiting is skipped here with
        // started_ still false, and EnterEnabled can queue it again.
        c->startQueued_ = false;
        if (c->started_ || !c->enabledState_ || c->destroying_) continue;  // queued again when enabled
        c->started_ = true;
        Guarded(*c, "OnStarted", [&] { c->OnStarted(); });
        // OnStarted may have destroyed or disabled the component, so the handle is resolved anew
        // before the component is listed.
        if (h.get() && c->enabledState_ && !c->destroying_) AddToLists(*c);
    }
}

// --- hook lists ---

void Scene::AddToLists(Component& c) {
    if (c.live_) return;
    c.live_ = true;
    for (int l = 0; l < hook::kListCount; ++l) {
        // Bit l of the mask selects list l: a mask of 5 (binary 101) enters lists 0 and 2, the
        // frame and physics step hooks.
        if (!(c.hookMask_ & (1u << l))) continue;
        HookList& list = lists_[l];
        if (list.walking) {
            // Slot values: 0 or more is the index in items, -2 means waiting in pending, and -1 is
            // set on removal.
            c.slots_[l] = -2;
            list.pending.push_back(&c);
        } else {
            c.slots_[l] = static_cast<std::int32_t>(list.items.size());
            list.items.push_back(&c);
        }
    }
}

void Scene::RemoveFromLists(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    for (int l = 0; l < hook::kListCount; ++l) {
        std::int32_t s = c.slots_[l];
        HookList& list = lists_[l];
        if (s >= 0) {
            // Erasing would shift later entries, making their stored slots wrong and causing a
            // running walk to skip one. The hole stays until Compact, which follows the next walk
            // of this list.
            list.items[static_cast<std::size_t>(s)] = nullptr;
            ++list.holes;
        } else if (s == -2) {
            list.pending.erase(std::remove(list.pending.begin(), list.pending.end(), &c), list.pending.end());
        }
        c.slots_[l] = -1;
    }
}

// Closes holes in place, keeping the order and rewriting the slots: [A, null, B] becomes [A, B],
// with B's slot going from 2 to 1. It must not run during a walk, whose index it would invalidate.
void Scene::Compact(int l) {
    HookList& list = lists_[l];
    std::size_t j = 0;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        if (Component* c = list.items[i]) {
            c->slots_[l] = static_cast<std::int32_t>(j);
            list.items[j++] = c;
        }
    }
    list.items.resize(j);
    list.holes = 0;
}

template <int L, class F>
void Scene::Walk(F&& call) {
    TG_ASSERT_MAIN_THREAD("component hook dispatch");
    HookList& list = lists_[L];
    list.walking = true;
    const std::size_t n = list.items.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list.items[i];
        if (!c) continue;
        // The try block sits inside the loop so that one throwing hook does not cost the
        // components after it their turn.
        try {
            call(*c);
        } catch (const std::exception& e) {
            Log::Error(std::string("exception in a frame hook of ") + c->name() + ": " + e.what());
        } catch (...) {
            Log::Error(std::string("exception in a frame hook of ") + c->name());
        }
    }
    list.walking = false;
    // Holes are closed first, then the waiting components are appended and get their real slots,
    // so they take part from the next walk on.
    if (list.holes > 0) Compact(L);
    if (!list.pending.empty()) {
        for (Component* c : list.pending) {
            c->slots_[L] = static_cast<std::int32_t>(list.items.size());
            list.items.push_back(c);
        }
        list.pending.clear();
    }
}

void Scene::DispatchFrame() {
    Walk<0>([](Component& c) { c.OnFrame(); });
}
void Scene::DispatchAfterFrame() {
    Walk<1>([](Component& c) { c.OnAfterFrame(); });
}
void Scene::DispatchPhysicsStep() {
    Walk<2>([](Component& c) { c.OnPhysicsStep(); });
}
void Scene::DispatchGui() {
    Walk<3>([](Component& c) { c.OnGui(); });
}

std::size_t Scene::frameHookCount() const {
    // Counts live entries even in the middle of a walk: 5 items with 1 hole and 2 pending give 6.
    return lists_[0].items.size() - lists_[0].holes + lists_[0].pending.size();
}

}  // namespace engine
