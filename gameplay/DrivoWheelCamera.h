#pragma once
// DrivoWheelCamera: marks the pose of the driving camera's wheel view. Placed on an object inside the
// vehicle's hierarchy; its local position and rotation are the view's. No behaviour.
// Main thread only.

#include "engine/core/Component.h"

namespace gameplay {

class DrivoWheelCamera : public engine::Component {};

}  // namespace gameplay
