/*
 * Follows at two rates: OnFrame renews the agent's destination, while the repeating
 * check_continues copies the guide's gait to this object's animator and agent speed. OnStarted
 * looks the animator up before the timer needs it and sets a first destination at once. Both paths
 * have no effect while `target` is empty.
 */
#include "gameplay/nav.h"

#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "gameplay/AnimParams.h"

namespace gameplay {

nav::nav() {
    RegisterOperation("check_continues", [this] { check_continues(); });
}

void nav::OnStarted() {
    myanim = object().GetComponent<engine::animation::Animator>();
    CallRepeating("check_continues", kInterval, kInterval);
    HeadForTarget();
}

void nav::OnFrame() { HeadForTarget(); }

void nav::HeadForTarget() {
    engine::SceneObject* guide = target.get();
    auto* agent = object().GetComponent<engine::navigation::NavMeshAgent>();
    if (guide && agent) agent->SetDestination(guide->transform().position());
}

void nav::check_continues() {
    engine::SceneObject* guide = target.get();
    auto* guideAnim = guide ? guide->GetComponent<engine::animation::Animator>() : nullptr;
    if (!guideAnim) return;
    auto* agent = object().GetComponent<engine::navigation::NavMeshAgent>();
    engine::animation::Animator* own = myanim.get();
    const bool walking = guideAnim->GetBool(params::idle_to_walk);
    const bool running = guideAnim->GetBool(params::walk_to_run);
    // The run flag counts only together with the walk flag: walk alone gives speed 4, both give
    // 16, and without walk the guide is taken as standing.
    if (walking && !running) {
        if (own) {
            own->SetBool(params::idle2walk, true);
            own->SetBool(params::walk2run, false);
        }
        if (agent) agent->speed = kWalkSpeed;
    } else if (walking && running) {
        if (agent) agent->speed = kRunSpeed;
        if (own) {
            own->SetBool(params::walk2run, true);
            own->SetBool(params::idle2walk, true);
        }
    } else if (!walking && agent && own && agent->remainingDistance() <= agent->stoppingDistance) {
        // A tourist still farther away than its stopping distance keeps its moving animation after
        // the guide has stopped, until a later check finds it close enough.
        own->SetBool(params::idle2walk, false);
    }
}

}  // namespace gameplay
