#pragma once
// destination: the level's destination volume. The first player body to arrive plays
// "destination", vibrates and finishes the level by the scene's kind:
//   walking  the typed success text will not clear the level (TextTyping::person_controls);
//            the level-end camera sweep of "MultipurposeCameraRig" clears it 10 s later
//   driving  the rigid body of the arriving collider is frozen on every axis (the vehicle stops
//            where it is); the end of the typed success text clears the level
//   other    only marks the destination reached
// then (walking and driving) has the canvas's "Text" type the success text. Every destination
// of the scene shares `done`, so later arrivals do nothing. Main thread only.

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace gameplay {

enum class LevelKind { Walking, Driving, Other };

class destination : public engine::Component {
public:
    static constexpr float kVolumeScale = 7.0f;
    static constexpr const char* kClip = "destination";

    // Shared by every destination of the running scene; reset when one is first enabled.
    static inline bool done = false;
    static inline bool start_timer_bool = false;
    static inline float timer_f = 0.0f;

    engine::Handle<engine::SceneObject> canvas;
    engine::audio::AudioClipRef reached;

    void OnStarted() override;
    void OnTriggerEnter(engine::Component& other) override;

    // Walking, driving or other, by build index.
    static LevelKind KindOf(int sceneIndex);

private:
    void Arrive(engine::Component& entering);
};

}  // namespace gameplay
