#pragma once
// MenuButton: lets a UI button call an operation that takes a panel. It registers the operation
// `action` on itself (buttons bind by name) and calls `call` with `panel` when it runs.
// Main thread only.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game_shell {

class Menu;

class MenuButton : public engine::Component {
public:
    MenuButton(std::string action, std::function<void(Menu*)> call, Menu* panel);

    const std::string& action() const { return action_; }
    engine::Handle<Menu> panel;

private:
    std::string action_;
    std::function<void(Menu*)> call_;
};

}  // namespace game_shell
