/*
 * Starts loading scene 2 in the background, keeps the load in a shared pointer and opens the
 * loading panel meanwhile.
 */
#include "game_shell/TaptoContinue.h"

#include "engine/core/Engine.h"
#include "game_shell/Menu.h"

namespace game_shell {

TaptoContinue::TaptoContinue() {
    RegisterOperation("LoadMenu", [this] { LoadMenu(); });
}

void TaptoContinue::LoadMenu() {
    async1 = engine::Engine::Current().scenes().LoadAsync(2);
    if (Menu* m = LoadingScreen.get()) m->setIsOpen(true);
}

}  // namespace game_shell
