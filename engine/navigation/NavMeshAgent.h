#pragma once
// NavMeshAgent: moves its object over the navigation mesh towards a destination, steering
// around other agents. Main thread only; needs a NavigationSystem, which moves it in the
// physics steps (so its motion follows the fixed step and the time scale).
//
// Fields, as a scene sets them: speed (m/s), angularSpeed (degrees/s, turning towards the
// direction of motion when updateRotation), acceleration (m/s^2), stoppingDistance (m: it stops
// when the remaining path is this short), radius and height (m).
//
// A destination off the mesh is replaced by the nearest point of the mesh, and one that cannot
// be reached by the reachable point nearest to it; destination() reports the point headed for.
// A destination that is not a finite point is refused with a log line and changes nothing. An
// agent whose object is not on the mesh logs that once and stays where it is until it is moved
// onto the mesh. Moving the object directly puts the agent where the object now is.

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine::navigation {

class NavigationSystem;

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;
    float angularSpeed = 120.0f;
    float acceleration = 8.0f;
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    bool updateRotation = true;

    void OnEnabled() override;
    void OnDisabled() override;

    // Heads for `target` (world position). false: refused (not a finite point), nothing changed.
    bool SetDestination(const Vec3& target);
    // The point it heads for (the requested point until the mesh has been consulted).
    Vec3 destination() const { return destination_; }
    bool hasPath() const { return hasDestination_; }
    // Length of the path still ahead, metres; 0 without a destination.
    float remainingDistance() const;
    // Stopped within stoppingDistance of its destination.
    bool arrived() const { return hasDestination_ && arrived_; }
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    Vec3 velocity() const { return velocity_; }
    // Forgets the destination and stops.
    void ResetPath();
    // Puts the object at `position` (nearest mesh point at the next step). false: not finite.
    bool Warp(const Vec3& position);

private:
    friend class NavigationSystem;

    NavigationSystem* system_ = nullptr;
    int crowdIndex_ = -1;
    bool hasDestination_ = false;
    bool destinationDirty_ = false;  // requested, not yet handed to the crowd
    bool arrived_ = false;
    bool reachChecked_ = false;  // a partial path was replaced by the nearest reachable point
    bool offMeshLogged_ = false;
    Vec3 requested_{0.0f};
    Vec3 destination_{0.0f};
    Vec3 written_{0.0f};  // the position last written to the object
    Vec3 velocity_{0.0f};
    mutable float remaining_ = 0.0f;
    mutable bool remainingStale_ = false;
    float appliedSpeed_ = -1.0f, appliedAcceleration_ = -1.0f, appliedRadius_ = -1.0f, appliedHeight_ = -1.0f;
};

}  // namespace engine::navigation
