/*
 * Writes the open flag to the menu every frame, so ChangeView only flips the flag and any other
 * change to the menu's state is overwritten.
 */
#include "game_shell/CameraChangeMenu.h"

#include "game_shell/Menu.h"

namespace game_shell {

CameraChangeMenu::CameraChangeMenu() {
    RegisterOperation("ChangeView", [this] { ChangeView(); });
}

void CameraChangeMenu::OnStarted() {
    if (Menu* m = Camera_Change_Menu.get()) m->setIsOpen(false);
}

void CameraChangeMenu::OnFrame() {
    if (Menu* m = Camera_Change_Menu.get()) m->setIsOpen(open);
}

void CameraChangeMenu::ChangeView() { open = !open; }

}  // namespace game_shell
