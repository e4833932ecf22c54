#pragma once
// zoopoints: a checkpoint of the zoo chain. Logs the name of every entering object; the guide's
// hips reaching it play "destination", vibrate, activate the next checkpoint and its pointer,
// hide the pointer that led here and deactivate this checkpoint. Main thread only.

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace gameplay {

class zoopoints : public engine::Component {
public:
    static constexpr float kVolumeScale = 7.0f;

    engine::Handle<engine::SceneObject> next_obj;
    engine::Handle<engine::SceneObject> pre_arrow;
    engine::Handle<engine::SceneObject> next_arrow;
    engine::audio::AudioClipRef reached;

    void OnStarted() override;
    void OnTriggerEnter(engine::Component& other) override;
};

}  // namespace gameplay
