#pragma once
// Screenshot: while the F key is held, every frame adds the running frame count to "number"
// and captures the screen at three times its resolution to "ScreenShot<number + 1>.png".
// Main thread only.

#include "engine/core/Component.h"

namespace game_shell {

class Screenshot : public engine::Component {
public:
    int i = 0;

    void OnStarted() override;
    void OnFrame() override;
};

}  // namespace game_shell
