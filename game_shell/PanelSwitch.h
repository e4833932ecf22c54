#pragma once
// PanelSwitch: the switching between Menu panels that MenuManger and gamplaymanager share, over
// the component's own "current panel" handle. Main thread only.

#include "engine/core/Handle.h"

namespace game_shell {

class Menu;

struct PanelSwitch {
    // Closes the current panel and opens `menu` (nullptr: none), which becomes current. Without a
    // current panel nothing happens.
    static void Show(engine::Handle<Menu>& current, Menu* menu);
    // Opens `menu` over the current panel, which stays open; `menu` becomes current. Without a
    // current panel nothing happens.
    static void ShowOver(engine::Handle<Menu>& current, Menu* menu);
    // Closes or opens one panel; nullptr is skipped.
    static void Close(Menu* menu);
    static void Open(Menu* menu);
};

}  // namespace game_shell
