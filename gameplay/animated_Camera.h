#pragma once
// animated_Camera: turns its object slowly about its own up axis, 5 degrees per second of the
// smoothed frame time, every physics step while `look_view` is set. Main thread only.

#include "engine/core/Component.h"

namespace gameplay {

class animated_Camera : public engine::Component {
public:
    static constexpr float kDegreesPerSecond = 5.0f;

    bool look_view = false;

    void OnStarted() override;
    void OnPhysicsStep() override;
};

}  // namespace gameplay
