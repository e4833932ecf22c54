#pragma once
// check_fps: two GUI-pass buttons, "Disable" and "Enable", that switch one heavy object off
// and on. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace game_shell {

class check_fps : public engine::Component {
public:
    engine::Handle<engine::SceneObject> timber;

    void OnGui() override;
};

}  // namespace game_shell
