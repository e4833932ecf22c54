#pragma once
// right_Camera: marks the pose of the driving camera's right view. Placed on an object inside the
// vehicle's hierarchy; its local position and rotation are the view's. No behaviour.
// Main thread only.

#include "engine/core/Component.h"

namespace gameplay {

class right_Camera : public engine::Component {};

}  // namespace gameplay
