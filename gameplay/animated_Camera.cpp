/*
 * Rotates its object from the physics step once OnStarted has set look_view; clearing that flag
 * pauses the turn at its current angle.
 */
#include "gameplay/animated_Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace gameplay {

void animated_Camera::OnStarted() { look_view = true; }

void animated_Camera::OnPhysicsStep() {
    if (!look_view) return;
    const float degrees = kDegreesPerSecond * scene().engine().time().smoothDeltaTime();
    transform().Rotate(engine::Vec3(0.0f, degrees, 0.0f));
}

}  // namespace gameplay
