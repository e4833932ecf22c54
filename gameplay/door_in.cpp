/*
 * Checks the entering object's name, this volume's own name and the stored Open_door flag before
 * it calls the door, and picks the side from the volume's name.
 */
#include "gameplay/door_in.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game_shell/PrefKeys.h"
#include "gameplay/PlayerBody.h"
#include "gameplay/door.h"

namespace gameplay {

void door_in::OnTriggerEnter(engine::Component& other) {
    if (other.object().name() != kGuideHips) return;
    engine::PreferencesStore& prefs = scene().engine().prefs();
    const bool outer = object().name() == "Outer";
    const bool inner = object().name() == "Inner";
    if ((!outer && !inner) || prefs.GetInt(game_shell::keys::Open_door) != 0) return;
    engine::SceneObject* d = Door.get();
    if (door* theDoor = d ? d->GetComponent<door>() : nullptr) {
        if (outer)
            theDoor->Outer_Side();
        else
            theDoor->Inner_Side();
    }
    // Stored even when `Door` is empty or carries no door component, so such an entry also uses up
    // the one opening.
    prefs.SetInt(game_shell::keys::Open_door, 1);
}

}  // namespace gameplay
