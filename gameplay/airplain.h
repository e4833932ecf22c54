#pragma once
// airplain: the airliner's arrival at the airport. The walking controls stay disabled until the
// landing plane ("Airplane Animated") has entered the volume; 3 s (scaled) after each such
// entry the controls are enabled and the boarding stair and the tourists appear.
// Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace engine::ui {
class Canvas;
}

namespace gameplay {

class airplain : public engine::Component {
public:
    static constexpr const char* kPlane = "Airplane Animated";
    static constexpr float kDelay = 3.0f;

    engine::Handle<engine::SceneObject> stair;
    engine::Handle<engine::SceneObject> characters;
    engine::Handle<engine::ui::Canvas> joystick;

    airplain();

    void OnStarted() override;
    void OnTriggerEnter(engine::Component& other) override;

    void EnableObjects();
};

}  // namespace gameplay
