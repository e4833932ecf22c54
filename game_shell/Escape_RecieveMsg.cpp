/*
 * Offers closing the Menu on the same object as a named operation, which does nothing when there
 * is no Menu.
 */
#include "game_shell/Escape_RecieveMsg.h"

#include "engine/core/SceneObject.h"
#include "game_shell/Menu.h"

namespace game_shell {

Escape_RecieveMsg::Escape_RecieveMsg() {
    RegisterOperation("EscapeIsClicked", [this] { EscapeIsClicked(); });
}

void Escape_RecieveMsg::EscapeIsClicked() {
    if (Menu* m = object().GetComponent<Menu>()) m->setIsOpen(false);
}

}  // namespace game_shell
