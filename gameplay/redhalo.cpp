/*
 * Keeps one car handle that each later "AICars" entry overwrites, so Oncollider_finish clears
 * `stop` on the latest car alone; with no car, or one lacking check_AI_car, it only logs.
 */
#include "gameplay/redhalo.h"

#include "engine/core/Log.h"
#include "gameplay/check_AI_car.h"

namespace gameplay {

redhalo::redhalo() {
    RegisterOperation("Oncollider_finish", [this] { Oncollider_finish(); });
}

void redhalo::OnTriggerEnter(engine::Component& other) {
    if (other.object().CompareTag("AICars")) enter_in_collider = &other.object();
}

void redhalo::Oncollider_finish() {
    engine::Log::Info("redhalo ftn on collider Finish");
    engine::SceneObject* car = enter_in_collider.get();
    if (check_AI_car* ai = car ? car->GetComponent<check_AI_car>() : nullptr) ai->stop = false;
}

}  // namespace gameplay
