/*
 * Steers and moves its object from mouse, keys and axes once per physics step. Both turning stages
 * ease the current rotation toward targetRotation; the planet stage runs second, so it starts from
 * the mouse stage's result and overwrites its target. Movement comes last and therefore follows
 * the new heading.
 */
#include "planet/FlyCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "planet/PlayMode.h"

namespace planet {

void FlyCamera::OnPhysicsStep() {
    if (!IsPlayMode()) return;
    engine::Engine& e = engine::Engine::Current();
    const engine::Input& input = e.input();
    const float dt = e.time().fixedDeltaTime();
    engine::Transform& t = transform();

    if (input.GetMouseButton(0)) {
        if (engine::Camera* cam = engine::Camera::main()) {
            const engine::Vec2 mouse = input.mousePosition();
            const engine::Ray ray = cam->ScreenPointToRay(engine::Vec3(mouse, 0.0f));
            const engine::Vec3 target = ray.origin + ray.direction * 10.0f;
            targetRotation = engine::LookAlong(target - t.position(), t.up());
            // The weight is a fraction of the remaining turn: a 0.02 s step at rotationSpeed 3
            // covers 6% of it.
            t.SetRotation(engine::Slerp(t.rotation(), targetRotation, dt * rotationSpeed));
        } else if (!warnedNoCamera_) {
            warnedNoCamera_ = true;
            engine::Log::Error("FlyCamera: no main camera to look with");
        }
    }

    if (engine::SceneObject* p = planet.get()) {
        const engine::Vec3 away = t.position() - p->transform().position();
        if (glm::length(away) < alignDistance) {
            // Keeping the own forward as the look direction makes this a levelling turn, not a
            // turn toward the planet.
            targetRotation = engine::LookAlong(t.forward(), away);
            t.SetRotation(engine::Slerp(t.rotation(), targetRotation, dt * rotationSpeed * 3.0f));
        }
    }

    velocity = engine::Vec3(input.GetAxis("Horizontal"), 0.0f, input.GetAxis("Vertical"));

    currentSpeed = speed;
    if (input.GetKey("left alt"))
        currentSpeed *= 100.0f;
    else if (input.GetKey("left shift"))
        currentSpeed *= 10.0f;

    // No step time enters here, so speed is distance per step: 0.1 at full axis, 10 with Alt.
    t.Translate(velocity * currentSpeed, true);
}

}  // namespace planet
