/*
 * Maps the stored index 0, 1 or 2 to one of three handles and activates that object; other values
 * leave all three as they are.
 */
#include "game_shell/model_selection.h"

#include "engine/core/Engine.h"
#include "game_shell/PrefKeys.h"

namespace game_shell {

void model_selection::OnCreated() {
    const engine::Handle<engine::SceneObject>* buses[] = {&Bus1, &Bus2, &Bus3};
    const int chosen = engine::Engine::Current().prefs().GetInt(keys::Bus_Selected);
    if (chosen < 0 || chosen > 2) return;
    if (engine::SceneObject* bus = buses[chosen]->get()) bus->SetActive(true);
}

}  // namespace game_shell
