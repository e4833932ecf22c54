/*
 * Steers an object round a list of waypoints by smoothing its position towards the current one.
 * The velocity member carries the smoothing state from step to step.
 */
#include "gameplay/check_AI_car.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace gameplay {

void check_AI_car::OnPhysicsStep() {
    const int count = static_cast<int>(target.size());
    if (count == 0) return;
    // Brings an index outside the list back to the first waypoint before it is used.
    if (current_way_point < 0 || current_way_point >= count) current_way_point = 0;
    engine::SceneObject* wp = target[static_cast<std::size_t>(current_way_point)].get();
    if (!wp) return;
    const engine::Vec3 here = transform().position();
    // Switching happens even while stopped. With three waypoints, index 2 goes to 0.
    if (glm::distance(here, wp->transform().position()) < kSwitchDistance) {
        current_way_point = current_way_point + 1 >= count ? 0 : current_way_point + 1;
        wp = target[static_cast<std::size_t>(current_way_point)].get();
    }
    if (stop || !wp) return;
    const engine::Vec3 aim = wp->transform().position();
    const float dt = scene().engine().time().deltaTime();
    transform().SetPosition(engine::SmoothDamp(here, aim, velocity, smoothTime, dt));
    transform().LookAt(aim, engine::kUp);
}

}  // namespace gameplay
