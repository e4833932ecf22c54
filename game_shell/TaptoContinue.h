#pragma once
// TaptoContinue: the title's tap-to-continue control; loads the main menu asynchronously behind
// the loading panel. Main thread only.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneManager.h"

namespace game_shell {

class Menu;

class TaptoContinue : public engine::Component {
public:
    static inline std::shared_ptr<engine::AsyncLoad> async1;

    engine::Handle<Menu> LoadingScreen;

    TaptoContinue();

    void LoadMenu();
};

}  // namespace game_shell
