/*
 * Disables the joystick canvas at start and, when the named plane enters the trigger, schedules
 * EnableObjects by the name registered in the constructor. Empty handles are skipped, so the
 * remaining objects still appear.
 */
#include "gameplay/airplain.h"

#include "engine/ui/Canvas.h"

namespace gameplay {

airplain::airplain() {
    RegisterOperation("EnableObjects", [this] { EnableObjects(); });
}

void airplain::OnStarted() {
    if (engine::ui::Canvas* c = joystick.get()) c->SetEnabled(false);
}

void airplain::OnTriggerEnter(engine::Component& other) {
    if (other.object().name() == kPlane) CallLater("EnableObjects", kDelay);
}

void airplain::EnableObjects() {
    if (engine::ui::Canvas* c = joystick.get()) c->SetEnabled(true);
    if (engine::SceneObject* s = stair.get()) s->SetActive(true);
    if (engine::SceneObject* c = characters.get()) c->SetActive(true);
}

}  // namespace gameplay
