/*
 * Advances a chain of points. When the guide's hips enter, it gives sound and vibration, activates
 * the next object and arrow, hides the previous arrow and finally deactivates its own object.
 */
#include "gameplay/zoopoints.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "gameplay/PlayerBody.h"

namespace gameplay {

namespace {
// Ignores an empty handle, so a point without a successor can leave its links unset.
void SetActive(const engine::Handle<engine::SceneObject>& o, bool active) {
    if (engine::SceneObject* p = o.get()) p->SetActive(active);
}
}  // namespace

void zoopoints::OnStarted() { reached = engine::audio::AudioClip::Load("destination"); }

void zoopoints::OnTriggerEnter(engine::Component& other) {
    // Logged before the name test, so other entering objects show up too.
    engine::Log::Info(other.object().name());
    if (other.object().name() != kGuideHips) return;
    if (auto* source = object().GetComponent<engine::audio::AudioSource>(); source && reached)
        source->PlayOneShot(reached, kVolumeScale);
    engine::platform::Platform::Vibrate();
    SetActive(next_obj, true);
    SetActive(pre_arrow, false);
    SetActive(next_arrow, true);
    object().SetActive(false);
}

}  // namespace gameplay
