/*
 * Records what an agent is asked to do and leaves the moving to the navigation system. Enabling
 * registers the agent with the current system, which fills in system_, and disabling takes it out.
 * Requests only set points and flags here; the system picks them up in its next step. Without a
 * system a destination is still stored, and the remaining distance is the straight line to it.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavigationSystem.h"

namespace engine::navigation {
namespace {

bool FinitePoint(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void NavMeshAgent::OnEnabled() {
    NavigationSystem* system = NavigationSystem::Current();
    if (!system) {
        Log::Error("NavMeshAgent: no navigation system runs; " + object().name() + " stays where it is");
        return;
    }
    system->Register(*this);
}

void NavMeshAgent::OnDisabled() {
    if (system_) system_->Unregister(*this);
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
    if (!FinitePoint(target)) {
        Log::Error("NavMeshAgent: " + object().name() + " refused a destination that is not a finite point");
        return false;
    }
    // The same request again (a target followed every frame that stands still) changes nothing.
    if (hasDestination_ && target == requested_) return true;
    requested_ = target;
    // A destination already handed to the crowd stays until the next step, because RequestTarget
    // measures from it how far the target has moved.
    if (!hasDestination_ || destinationDirty_) destination_ = target;
    hasDestination_ = true;
    destinationDirty_ = true;
    arrived_ = false;
    reachChecked_ = false;
    return true;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasDestination_) return 0.0f;
    if (!system_) return glm::distance(transform().position(), destination_);
    return system_->RemainingDistance(*this);
}

void NavMeshAgent::ResetPath() {
    // requested_ keeps its value, but with this flag off SetDestination accepts the same point
    // again.
    hasDestination_ = false;
    destinationDirty_ = false;
    arrived_ = false;
    remaining_ = 0.0f;
    if (system_ && crowdIndex_ >= 0) {
        // Out of the crowd and back in at the next step: no target, no momentum.
        system_->RemoveFromCrowd(*this);
    }
}

bool NavMeshAgent::Warp(const Vec3& position) {
    if (!FinitePoint(position)) {
        Log::Error("NavMeshAgent: " + object().name() + " refused a warp to a point that is not finite");
        return false;
    }
    transform().SetPosition(position);
    // The next step places the agent from its new position and requests a kept destination again.
    if (system_) system_->RemoveFromCrowd(*this);
    offMeshLogged_ = false;
    return true;
}

}  // namespace engine::navigation
