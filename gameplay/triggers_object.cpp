/*
 * Stops and restarts an AI car through check_AI_car::stop. An entry acts at once, while a leave
 * only schedules obsticle_removed; both rebuild the object list with Collect before
 * SetWheelsSpinning goes through it.
 */
#include "gameplay/triggers_object.h"

#include "engine/animation/ClipPlayer.h"
#include "engine/core/Log.h"
#include "gameplay/check_AI_car.h"

namespace gameplay {

triggers_object::triggers_object() {
    RegisterOperation("obsticle_removed", [this] { obsticle_removed(); });
}

bool triggers_object::Stops(const engine::SceneObject& o) { return o.CompareTag("Obsticle") || o.CompareTag("AICars"); }

void triggers_object::OnTriggerEnter(engine::Component& other) {
    engine::Log::Info("enter in" + other.object().name());
    if (!Stops(other.object())) return;
    engine::Log::Info("stoped");
    if (check_AI_car* car = script_AI.get()) car->stop = true;
    Collect();
    SetWheelsSpinning(false);
}

void triggers_object::OnTriggerLeave(engine::Component& other) {
    if (!Stops(other.object())) return;
    engine::Log::Info("stoped");
    CallLater("obsticle_removed", kReleaseDelay);
}

void triggers_object::obsticle_removed() {
    Collect();
    SetWheelsSpinning(true);
    if (check_AI_car* car = script_AI.get()) car->stop = false;
}

// Walks the hierarchy depth first with an explicit stack. The sensor itself is included, so
// childCount is at least 1. With children A and B the order is sensor, A, everything below A, then
// B.
void triggers_object::Collect() {
    childrenTransforms.clear();
    std::vector<engine::SceneObject*> stack{&object()};
    while (!stack.empty()) {
        engine::SceneObject* o = stack.back();
        stack.pop_back();
        childrenTransforms.emplace_back(o);
        // Pushed last to first so that they pop first to last. The test comes before the
        // decrement, which keeps the unsigned index from wrapping at 0.
        for (std::size_t i = o->childCount(); i-- > 0;) stack.push_back(o->child(i));
    }
    childCount = static_cast<int>(childrenTransforms.size());
}

void triggers_object::SetWheelsSpinning(bool spinning) {
    for (const auto& h : childrenTransforms) {
        engine::SceneObject* o = h.get();
        // Skips objects that no longer exist as well as those that are not wheels.
        if (!o || !o->CompareTag("Wheel")) continue;
        if (auto* clips = o->GetComponent<engine::animation::ClipPlayer>()) clips->SetEnabled(spinning);
    }
}

}  // namespace gameplay
