#pragma once
// gamemanagerr: hides the walking controls' canvas object when the level starts.
// Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace gameplay {

class gamemanagerr : public engine::Component {
public:
    engine::Handle<engine::SceneObject> joystick_canvas;

    void OnStarted() override;
};

}  // namespace gameplay
