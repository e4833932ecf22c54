/*
 * Moves the caller's handle from one menu panel to the next; switching to nullptr empties it, so
 * Show and ShowOver then return early until it is set again.
 */
#include "game_shell/PanelSwitch.h"

#include "game_shell/Menu.h"

namespace game_shell {

void PanelSwitch::Show(engine::Handle<Menu>& current, Menu* menu) {
    Menu* open = current.get();
    if (!open) return;
    open->setIsOpen(false);
    current = menu;
    Open(menu);
}

void PanelSwitch::ShowOver(engine::Handle<Menu>& current, Menu* menu) {
    if (!current.get()) return;
    current = menu;
    Open(menu);
}

void PanelSwitch::Close(Menu* menu) {
    if (menu) menu->setIsOpen(false);
}

void PanelSwitch::Open(Menu* menu) {
    if (menu) menu->setIsOpen(true);
}

}  // namespace game_shell
