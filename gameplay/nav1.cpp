/*
 * Drives the object along its own axes rather than towards the waypoint, which serves only as a
 * nearness test for the extra sideways move.
 */
#include "gameplay/nav1.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace gameplay {

void nav1::OnStarted() {
    speed = kStartSpeed;
    engine::SceneObject* w = waypoint.get();
    total_count_points = w ? static_cast<int>(w->childCount()) : 0;
}

void nav1::OnPhysicsStep() {
    // At speed 3 and a 0.02 s step this is 0.06 units.
    const float step = speed * scene().engine().time().deltaTime();
    transform().Translate(transform().forward() * step);
    engine::SceneObject* w = waypoint.get();
    // The negative test comes before the cast, which would turn a negative index into a huge
    // unsigned one.
    if (!w || current_point < 0 || static_cast<std::size_t>(current_point) >= w->childCount()) return;
    const engine::Vec3 point = w->child(static_cast<std::size_t>(current_point))->transform().position();
    if (glm::distance(transform().position(), point) <= kTurnDistance)
        transform().Translate(transform().right() * step);
}

}  // namespace gameplay
