#pragma once
// FollowCameraRig: keeps its object at an offset from a target object each frame, smoothing the
// motion. The walking scenes' camera rig carries one; the level-end sweep disables it.
// Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"

namespace game_shell {

class FollowCameraRig : public engine::Component {
public:
    engine::Handle<engine::SceneObject> target;
    engine::Vec3 offset{0.0f, 3.0f, -6.0f};
    float smoothTime = 0.3f;

    void OnAfterFrame() override;

private:
    engine::Vec3 velocity_{0.0f};
};

}  // namespace game_shell
