#pragma once
// CameraChangeMenu: the in-level toggle of the camera-view panel. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game_shell {

class Menu;

class CameraChangeMenu : public engine::Component {
public:
    engine::Handle<Menu> Camera_Change_Menu;
    bool open = false;

    CameraChangeMenu();

    void OnStarted() override;
    void OnFrame() override;

    void ChangeView();
};

}  // namespace game_shell
