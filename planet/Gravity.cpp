/*
 * Pulls a body toward the planet with a force of fixed size. Planet and Rigidbody are looked up
 * again each step, so the pull begins once both are present; the two flags keep a lasting absence
 * from logging every step.
 */
#include "planet/Gravity.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"
#include "engine/physics/Rigidbody.h"

namespace planet {

void Gravity::OnPhysicsStep() {
    engine::SceneObject* p = planet.get();
    if (!p) {
        if (!saidNoPlanet_) engine::Log::Error("Gravity on '" + object().name() + "': no planet set; no pull");
        saidNoPlanet_ = true;
        return;
    }
    auto* body = object().GetComponent<engine::Rigidbody>();
    if (!body) {
        if (!saidNoBody_) engine::Log::Error("Gravity on '" + object().name() + "': no Rigidbody; no pull");
        saidNoBody_ = true;
        return;
    }
    // Normalising drops the distance: a planet 50 units straight below gives (0, -9.81, 0), as
    // does one 500 below.
    const engine::Vec3 toward = engine::SafeNormalize(p->transform().position() - transform().position());
    body->AddForce(toward * gravity);
}

}  // namespace planet
