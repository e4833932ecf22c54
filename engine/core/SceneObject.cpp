/*
 * Keeps the scene tree consistent while objects are activated, moved, searched and sent messages.
 * The effective state of an object, its own flag combined with its parent's effective state, is
 * cached in activeInHierarchy_. SetActive and SetParent both finish in RefreshActive, which pushes
 * a change down the tree and has the scene activate or deactivate the components.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    // Children first, then components; hooks have already run (Scene::DestroyImmediate).
    children_.clear();
    components_.clear();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active || destroying_) return;
    activeSelf_ = active;
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // An unchanged result ends the descent, since the children depend on this value alone.
    // Switching an object under an inactive parent therefore changes just its own flag.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Index loops: hooks may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // The reference is to the component itself, not to its slot, so it stays valid if a hook
        // adds components and the vector reallocates.
        Component& c = *components_[i];
        if (c.destroying_) continue;
        if (now)
            scene_->Activate(c);
        else
            scene_->Deactivate(c, /*stopSequences=*/true);
        if (activeInHierarchy_ != now) return;  // a hook flipped us back; that call finished the job
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive(now);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == parent_ || parent == this || destroying_) return;
    if (parent && parent->IsDescendantOf(*this)) return;  // would make a cycle
    // The world pose is read before the move, because it is worked out through the old parent.
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    Vec3 scale = transform_.lossyScale();

    auto& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == this; });
    // Ownership is taken out of the list before the erase; otherwise erasing the slot would
    // destroy this object inside its own method.
    std::unique_ptr<SceneObject> self = std::move(*it);
    from.erase(it);
    parent_ = parent;
    (parent ? parent->children_ : scene_->roots_).push_back(std::move(self));

    if (keepWorld) {
        transform_.SetPosition(pos);
        transform_.SetRotation(rot);
        Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3(1.0f);
        // The local scale is the old world scale divided by the new parent's, per axis: 6 under a
        // parent of 2 becomes 3. An axis where the parent's scale is 0 is left undivided.
        transform_.SetLocalScale(Vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                      ps.z != 0 ? scale.z / ps.z : scale.z));
    }
    RefreshActive(parent ? parent->activeInHierarchy_ : true);
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
    const SceneObject* cur = this;
    // An empty path returns this object, and one trailing slash is accepted: "Arm/" finds the same
    // child as "Arm".
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        // The first live match is taken at each level with no going back: if the first of two
        // children named "Arm" has no "Hand", "Arm/Hand" gives nullptr.
        for (const auto& c : cur->children_)
            if (c->name_ == part && !c->destroying_) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

bool SceneObject::IsDescendantOf(const SceneObject& ancestor) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

void SceneObject::AttachComponent(std::unique_ptr<Component> c, std::uint32_t hookMask) {
    TG_ASSERT_MAIN_THREAD("SceneObject::AddComponent");
    Component& ref = *c;
    // The owner and hook mask are set before Activate, so hooks that run there find them in place.
    // On an inactive object activation is left to a later RefreshActive.
    ref.object_ = this;
    ref.hookMask_ = hookMask;
    components_.push_back(std::move(c));
    if (activeInHierarchy_ && !destroying_) scene_->Activate(ref);
}

int SceneObject::SendMessage(std::string_view name) {
    // Targets are gathered before any operation runs, since an operation may add or remove
    // components and upset a loop over components_. A handle that has gone null by its turn is
    // skipped and not counted.
    std::vector<Handle<Component>> targets;
    for (const auto& c : components_)
        if (!c->destroying_ && c->HasOperation(name)) targets.emplace_back(c.get());
    int n = 0;
    for (auto& h : targets)
        if (Component* c = h.get()) n += c->CallOperation(name) ? 1 : 0;
    return n;
}

int SceneObject::BroadcastMessage(std::string_view name, bool includeInactive) {
    std::vector<Handle<Component>> targets;
    WalkSubtree(*this, [&](const SceneObject& o) {
        // An inactive object is passed over with its whole subtree, as nothing below it can be
        // active in the hierarchy.
        if (!includeInactive && !o.activeInHierarchy_) return WalkStep::Over;
        for (const auto& c : o.components_)
            if (!c->destroying_ && c->HasOperation(name)) targets.emplace_back(c.get());
        return WalkStep::Into;
    });
    int n = 0;
    for (auto& h : targets)
        if (Component* c = h.get()) n += c->CallOperation(name) ? 1 : 0;
    return n;
}

}  // namespace engine
