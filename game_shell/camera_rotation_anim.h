#pragma once
// camera_rotation_anim: the level-end camera sweep of the walking scenes, on the camera rig
// "MultipurposeCameraRig" beside its clip player (clip "camera anim") and its FollowCameraRig.
// Main thread only.

#include "engine/core/Component.h"

namespace game_shell {

class camera_rotation_anim : public engine::Component {
public:
    camera_rotation_anim();

    void OnStarted() override;

    // Stops following, plays "camera anim", stops the guide and the tourists walking and
    // raises LevelCleared 10 s later.
    void rotation_cam();
    void cleared();
};

}  // namespace game_shell
