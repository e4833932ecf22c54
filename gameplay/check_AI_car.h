#pragma once
// check_AI_car: an AI car that glides along its loop of waypoints. Every physics step it aims
// at the next waypoint once within 5 units of the current one (wrapping to the first), and
// unless stopped moves by critically damped smoothing towards it, facing it. The car is moved
// by setting its position directly (a kinematic body). Main thread only.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"

namespace gameplay {

class check_AI_car : public engine::Component {
public:
    static constexpr float kSwitchDistance = 5.0f;

    std::vector<engine::Handle<engine::SceneObject>> target;  // the loop, in driving order
    float smoothTime = 4.0f;
    engine::Vec3 velocity{0.0f};
    int current_way_point = 0;
    bool stop = false;

    void OnPhysicsStep() override;
};

}  // namespace gameplay
