#pragma once
// left_Camera: marks the pose of the driving camera's left view. Placed on an object inside the
// vehicle's hierarchy; its local position and rotation are the view's. No behaviour.
// Main thread only.

#include "engine/core/Component.h"

namespace gameplay {

class left_Camera : public engine::Component {};

}  // namespace gameplay
