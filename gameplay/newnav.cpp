/*
 * Gives the agent a single destination; the target's position is read once, so its later movement
 * is not followed.
 */
#include "gameplay/newnav.h"

#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"

namespace gameplay {

void newnav::OnStarted() {
    engine::SceneObject* t = target.get();
    auto* agent = object().GetComponent<engine::navigation::NavMeshAgent>();
    if (t && agent) agent->SetDestination(t->transform().position());
}

}  // namespace gameplay
