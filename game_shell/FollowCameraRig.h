#pragma once
// FollowCameraRig: keeps its object (a camera rig) at an offset from a target object, smoothing
// the motion, and turns it with the target's heading. The walking scenes' rig
// "MultipurposeCameraRig" carries one; the level-end sweep disables it. Main thread only.
//
// Fields, as a scene sets them:
//   target        the followed object; when empty (never set, or destroyed) the rig looks for
//                 the object tagged `targetTag` every frame until one exists
//   targetTag     "Player" unless the scene says otherwise
//   offset        from the target to the rig, metres, in the target's heading frame when
//                 followHeading, in world axes otherwise
//   smoothTime    seconds of the position smoothing (critically damped)
//   followHeading turn the rig about +y to the target's heading, over turnSmoothTime seconds
// Following runs while the component is enabled (SetEnabled(false) stops it where it is; enabled
// again it sets off from there without the old smoothing speed). Frame time is the scaled one,
// so a frozen game holds the rig still.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Math.h"

namespace game_shell {

class FollowCameraRig : public engine::Component {
public:
    engine::Handle<engine::SceneObject> target;
    std::string targetTag = "Player";
    engine::Vec3 offset{0.0f, 3.0f, -6.0f};
    float smoothTime = 0.3f;
    bool followHeading = false;
    float turnSmoothTime = 0.5f;

    void OnEnabled() override;
    void OnAfterFrame() override;

    // The followed object now (finding it by tag when needed), or nullptr.
    engine::SceneObject* FindTarget();
    // Whether the rig follows at present (the component's enabled state).
    bool following() const { return enabled(); }
    void SetFollowing(bool on) { SetEnabled(on); }

private:
    engine::Vec3 velocity_{0.0f};
    float yawVelocity_ = 0.0f;
};

}  // namespace game_shell
