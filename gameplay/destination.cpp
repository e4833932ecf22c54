/*
 * Ends a level on arrival. OnTriggerEnter lets the first player body through, and Arrive then
 * gives the sound and vibration, picks the ending from the scene's build index through KindOf, and
 * raises `done`. The state is static and outlives the component, so OnStarted has to clear `done`;
 * a value left true by an earlier level would turn every arrival away.
 */
#include "gameplay/destination.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Platform.h"
#include "game_shell/TextTyping.h"
#include "game_shell/camera_rotation_anim.h"
#include "gameplay/PlayerBody.h"

namespace gameplay {

// An index in neither table falls through to Other: 6 is found in kDriving, while 2 or 25 matches
// nothing. The tables share no number, so the order of the two searches does not matter.
LevelKind destination::KindOf(int sceneIndex) {
    static constexpr int kWalking[] = {3, 4, 7, 8, 10, 11, 13, 14, 16, 17, 19, 20, 22, 23};
    static constexpr int kDriving[] = {5, 6, 9, 12, 15, 18, 21, 24};
    for (int i : kWalking)
        if (i == sceneIndex) return LevelKind::Walking;
    for (int i : kDriving)
        if (i == sceneIndex) return LevelKind::Driving;
    return LevelKind::Other;
}

void destination::OnStarted() {
    done = false;
    start_timer_bool = false;
    timer_f = 0.0f;
    reached = engine::audio::AudioClip::Load(kClip);
}

void destination::OnTriggerEnter(engine::Component& other) {
    if (!IsPlayerBody(other.object()) || done) return;
    Arrive(other);
}

void destination::Arrive(engine::Component& entering) {
    if (auto* source = object().GetComponent<engine::audio::AudioSource>(); source && reached)
        source->PlayOneShot(reached, kVolumeScale);
    engine::platform::Platform::Vibrate();
    switch (KindOf(scene().buildIndex())) {
        case LevelKind::Walking:
            // Set ahead of text_checking() further down, so the flag is already in place when the
            // text is started.
            game_shell::TextTyping::person_controls = true;
            if (engine::SceneObject* rig = scene().Find("MultipurposeCameraRig"))
                if (auto* sweep = rig->GetComponent<game_shell::camera_rotation_anim>()) sweep->rotation_cam();
            break;
        case LevelKind::Driving:
            // The body the entering collider belongs to: its own object's, or its vehicle's for a
            // collider on a child object of the vehicle.
            if (auto* collider = dynamic_cast<engine::Collider*>(&entering))
                if (engine::Rigidbody* rb = collider->attachedRigidbody())
                    rb->constraints = engine::RigidbodyConstraints::FreezeAll;
            break;
        case LevelKind::Other:
            // This case returns before the canvas lookup, so `done` has to be set here as well.
            done = true;
            return;
    }
    if (engine::SceneObject* c = canvas.get())
        if (engine::SceneObject* text = c->FindChild("Text"))
            if (auto* typer = text->GetComponent<game_shell::TextTyping>()) typer->text_checking();
    done = true;
}

}  // namespace gameplay
