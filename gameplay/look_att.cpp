/*
 * Turns the object to face a nearby target; height counts towards the distance, and at exactly 5
 * units the rotation is left alone.
 */
#include "gameplay/look_att.h"

#include "engine/core/Transform.h"

namespace gameplay {

void look_att::OnFrame() {
    engine::SceneObject* t = target.get();
    if (!t) return;
    const engine::Vec3 to = t->transform().position();
    if (glm::distance(to, transform().position()) < kRange) transform().LookAt(to, engine::kUp);
}

}  // namespace gameplay
