/*
 * Hands the camera rig over from its follow component to an animation clip. The clip player is
 * kept disabled from the start until rotation_cam enables it, and the delayed call to cleared then
 * ends the level through a flag shared in GameManager.
 */
#include "game_shell/camera_rotation_anim.h"

#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Scene.h"
#include "game_shell/FollowCameraRig.h"
#include "game_shell/GameManager.h"

namespace game_shell {

namespace {
// Clears both parameters on an animator found on the object or below it. A missing object or
// animator is skipped, so a scene may lack one of the walkers.
void StopWalking(engine::Scene& scene, const char* objectName, const char* a, const char* b) {
    engine::SceneObject* o = scene.Find(objectName);
    if (!o) return;
    if (auto* anim = o->GetComponentInChildren<engine::animation::Animator>()) {
        anim->SetBool(a, false);
        anim->SetBool(b, false);
    }
}
}  // namespace

camera_rotation_anim::camera_rotation_anim() {
    RegisterOperation("rotation_cam", [this] { rotation_cam(); });
    RegisterOperation("cleared", [this] { cleared(); });
}

void camera_rotation_anim::OnStarted() {
    if (auto* clips = object().GetComponent<engine::animation::ClipPlayer>()) clips->SetEnabled(false);
}

void camera_rotation_anim::rotation_cam() {
    // Following is switched off before the clip starts, otherwise both components could move the
    // same rig.
    if (auto* follow = object().GetComponent<FollowCameraRig>()) follow->SetEnabled(false);
    if (auto* clips = object().GetComponent<engine::animation::ClipPlayer>()) {
        clips->SetEnabled(true);
        clips->Play("camera anim");
    }
    // The guide's state machine uses other parameter names than the two tourists' do.
    StopWalking(scene(), "Guide", "walk_to_run", "idle_to_walk");
    StopWalking(scene(), "Girl", "idle2walk", "walk2run");
    StopWalking(scene(), "Boy", "idle2walk", "walk2run");
    CallLater("cleared", 10.0f);
}

void camera_rotation_anim::cleared() { GameManager::LevelCleared = true; }

}  // namespace game_shell
