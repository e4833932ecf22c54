#pragma once
// DrivoCockpitCamera: marks the pose of the driving camera's cockpit view. Placed on an object inside the
// vehicle's hierarchy; its local position and rotation are the view's. No behaviour.
// Main thread only.

#include "engine/core/Component.h"

namespace gameplay {

class DrivoCockpitCamera : public engine::Component {};

}  // namespace gameplay
