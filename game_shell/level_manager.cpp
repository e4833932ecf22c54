/*
 * Toggles one canvas and resets the stored door setting. Other classes go through CallOn, which
 * turns a bool into a show or hide call, so they can pass the result of a scene lookup without
 * checking it first.
 */
#include "game_shell/level_manager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game_shell/PrefKeys.h"

namespace game_shell {

level_manager::level_manager() {
    RegisterOperation("show_Alpha", [this] { show_Alpha(); });
    RegisterOperation("Gameplay_Canvas_Disable", [this] { Gameplay_Canvas_Disable(); });
}

// Preferences outlast the scene, so a door value stored during an earlier level has to be cleared
// here.
void level_manager::OnCreated() { engine::Engine::Current().prefs().SetInt(keys::Open_door, 0); }

void level_manager::show_Alpha() {
    engine::Log::Info("show alpha");
    if (engine::SceneObject* c = bg_canvas.get()) c->SetActive(true);
}

void level_manager::Gameplay_Canvas_Disable() {
    engine::Log::Info("disable alpha");
    if (engine::SceneObject* c = bg_canvas.get()) c->SetActive(false);
}

void level_manager::CallOn(engine::SceneObject* levelObject, bool show) {
    if (!levelObject) return;
    level_manager* lm = levelObject->GetComponent<level_manager>();
    if (!lm) return;
    if (show)
        lm->show_Alpha();
    else
        lm->Gameplay_Canvas_Disable();
}

}  // namespace game_shell
