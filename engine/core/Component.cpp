/*
 * Holds a component's enabled state and its named operations, and passes delayed calls and
 * sequences on to the scene. CallLater and CallRepeating hand the scene's call queue only a name,
 * and the queue comes back through CallOperation when the call is due. The scene is reached
 * through object_, so the calls that schedule or cancel do nothing while it is null.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Sequence.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }
const std::string& Component::name() const { return object_->name(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy() && !destroying_;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an active object, or before creation or during destruction, only the flag is
    // recorded and the scene is not told.
    if (!object_ || !object_->activeInHierarchy() || !created_ || destroying_) return;
    Scene& s = object_->scene();
    if (enabled)
        s.EnterEnabled(*this);
    else
        s.Deactivate(*this, /*stopSequences=*/false);
}

void Component::RegisterOperation(std::string name, std::function<void()> fn) {
    for (auto& op : operations_)
        if (op.name == name) {
            // Replaced in place, so a delayed call already pending under this name runs the new
            // function: the lookup happens when it is due.
            op.fn = std::move(fn);
            return;
        }
    operations_.push_back({std::move(name), std::move(fn)});
}

bool Component::HasOperation(std::string_view name) const {
    return std::any_of(operations_.begin(), operations_.end(), [&](const Operation& o) { return o.name == name; });
}

bool Component::CallOperation(std::string_view name) {
    for (auto& op : operations_)
        if (op.name == name) {
            auto fn = op.fn;  // the operation may re-register itself
            fn();
            return true;
        }
    return false;
}

std::vector<std::string> Component::OperationNames() const {
    std::vector<std::string> out;
    for (const auto& op : operations_) out.push_back(op.name);
    return out;
}

void Component::CallLater(std::string_view name, float delay) {
    if (!object_ || destroying_) return;
    // Checked at scheduling time so that a wrong name is reported right away, not when the call
    // falls due.
    if (!HasOperation(name)) {
        Log::Error("delayed call: " + object_->name() + " has no operation " + std::string(name));
        return;
    }
    Scene& s = object_->scene();
    // The due time is absolute game time: a delay of 0.5 at game time 10 gives 10.5.
    s.calls().Schedule(*this, name, s.engine().time().gameTime() + delay, 0.0f, false);
}

void Component::CallRepeating(std::string_view name, float delay, float interval) {
    if (!object_ || destroying_) return;
    if (!HasOperation(name)) {
        Log::Error("repeating call: " + object_->name() + " has no operation " + std::string(name));
        return;
    }
    Scene& s = object_->scene();
    // With game time 10, delay 2 and interval 0.5, the due times are 12, 12.5, 13 and so on.
    s.calls().Schedule(*this, name, s.engine().time().gameTime() + delay, interval, true);
}

void Component::CancelCalls(std::string_view name) {
    if (object_) object_->scene().calls().Cancel(*this, name);
}

void Component::CancelAllCalls() {
    if (object_) object_->scene().calls().CancelAll(*this);
}

bool Component::IsCalling(std::string_view name) const {
    return object_ && object_->scene().calls().IsPending(*this, name);
}

// Needs no scene, since CallQueue adds to and removes from callSlots_ as it schedules and frees.
bool Component::IsCallingAny() const { return !callSlots_.empty(); }

void Component::StartSequence(Sequence sequence) {
    // Stricter than the delayed calls, which are accepted on an inactive object.
    if (!object_ || destroying_ || !object_->activeInHierarchy()) {
        Log::Error("timed sequence not started: its object is inactive or destroyed");
        return;
    }
    Scene& s = object_->scene();
    s.sequences().Start(*this, std::move(sequence), s.engine().time().frameCount());
}

void Component::StopAllSequences() {
    if (!object_) return;
    // The loop walks a copy, so it stays valid if Stop changes sequenceIds_.
    auto ids = sequenceIds_;
    for (auto id : ids) object_->scene().sequences().Stop(id);
}

std::size_t Component::runningSequences() const { return sequenceIds_.size(); }

}  // namespace engine
