/*
 * Forwards a named operation to a callback, passing the panel the handle currently resolves to.
 */
#include "game_shell/MenuButton.h"

#include "game_shell/Menu.h"

namespace game_shell {

MenuButton::MenuButton(std::string action, std::function<void(Menu*)> call, Menu* p)
    : panel(p), action_(std::move(action)), call_(std::move(call)) {
    // Reads the member, since the parameter was already moved from.
    RegisterOperation(action_, [this] {
        if (call_) call_(panel.get());
    });
}

}  // namespace game_shell
