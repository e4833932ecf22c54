/*
 * Activates one of three trailer models at start from a stored preference, leaving the other two
 * as they were.
 */
#include "gameplay/Trailer_enabled.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game_shell/PrefKeys.h"

namespace gameplay {

void Trailer_enabled::OnStarted() {
    engine::Log::Info(object().name());
    const int chosen = scene().engine().prefs().GetInt(game_shell::keys::Van_Selected);
    const engine::Handle<engine::SceneObject>* models[] = {&Trailer0, &Trailer1, &Trailer2};
    // The range check has to come before the value indexes the array.
    if (chosen < 0 || chosen > 2) return;
    if (engine::SceneObject* t = models[chosen]->get()) t->SetActive(true);
}

}  // namespace gameplay
