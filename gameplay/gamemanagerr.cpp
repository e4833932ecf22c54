/*
 * Switches the canvas object off once at start; an empty handle is skipped.
 */
#include "gameplay/gamemanagerr.h"

namespace gameplay {

void gamemanagerr::OnStarted() {
    if (engine::SceneObject* c = joystick_canvas.get()) c->SetActive(false);
}

}  // namespace gameplay
