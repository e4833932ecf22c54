#pragma once
// gamplaymanager: the in-level menu buttons (replay, resume, next, main menu, more apps) and the
// panel switching used by GameManager. Main thread only.
//
// Buttons pass the panel they sit on; a button binds to an operation by name, so each menu
// button object carries a MenuButton naming the action and its panel.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"

namespace game_shell {

class Menu;

class gamplaymanager : public engine::Component {
public:
    // The asynchronous load started last (shown by LoadingPercentage2); emptied at level start.
    static inline std::shared_ptr<engine::AsyncLoad> async1;

    engine::Handle<Menu> CurrentMenu;
    engine::Handle<Menu> gamplaymenu;
    engine::Handle<Menu> loadingmenu;
    engine::Handle<engine::SceneObject> level_manager;

    gamplaymanager();

    void OnStarted() override;

    void Replay(Menu* current_menu);
    void Resume(Menu* current_menu);
    void Next(Menu* current_menu);
    void Mainmenu(Menu* current_menu);
    void MoreApps();

    void ShowMenu(Menu* menu);
    void Showothermenu(Menu* menu);
    void OtherMenu(Menu* othermenu);
    void OtherMenuopen(Menu* othermenu);

private:
    void loadlevel();
    void loadnextlevel();
    void levelMenu();
    void VolumeRestore();
};

}  // namespace game_shell
