#pragma once
// level_manager: on the scene object "Level manager"; shows and hides the gameplay canvas and
// closes the level's doors when created. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace game_shell {

class level_manager : public engine::Component {
public:
    engine::Handle<engine::SceneObject> bg_canvas;

    level_manager();

    void OnCreated() override;

    void show_Alpha();
    void Gameplay_Canvas_Disable();

    // Runs `op` ("show_Alpha" / "Gameplay_Canvas_Disable") on the level_manager of `levelObject`;
    // does nothing when the object or its level_manager is missing.
    static void CallOn(engine::SceneObject* levelObject, bool show);
};

}  // namespace game_shell
