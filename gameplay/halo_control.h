#pragma once
// halo_control: a traffic light. Switches every 10 s (scaled), starting with green 10 s after
// the level starts; each switch logs "on == True" (red) or "on == False" (green), and the
// switch to green first releases the car waiting at the red light. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace gameplay {

class halo_control : public engine::Component {
public:
    static constexpr float kInterval = 10.0f;

    engine::Handle<engine::SceneObject> red_Halo;
    engine::Handle<engine::SceneObject> Green_Halo;
    bool On = false;  // true: red

    halo_control();

    void OnStarted() override;

    void On_Off();
};

}  // namespace gameplay
