#pragma once
// nav1: a simple mover. Every physics step moves along its own forward axis by speed x step
// time, and also along its own right axis while within 2.2 units of waypoint `current_point`
// (a child of `waypoint`). `speed` is 3 from the level start. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace gameplay {

class nav1 : public engine::Component {
public:
    static constexpr float kStartSpeed = 3.0f;
    static constexpr float kTurnDistance = 2.2f;

    engine::Handle<engine::SceneObject> waypoint;
    float speed = 0.0f;
    int current_point = 0;
    int total_count_points = 0;

    void OnStarted() override;
    void OnPhysicsStep() override;
};

}  // namespace gameplay
