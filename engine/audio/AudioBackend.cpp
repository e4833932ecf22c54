/*
 * Records voice calls as events instead of making sound, and picks the backend that the other
 * audio code talks to. Create hands out an id and stores the clip name under it; later calls look
 * the name up by id, so an event names its clip as well as its voice. CurrentAudioBackend falls
 * back to one static silent backend while no other is installed.
 */
#include "engine/audio/AudioBackend.h"

namespace engine::audio {
namespace {
SilentAudioBackend& Silent() {
    static SilentAudioBackend b;
    return b;
}
AudioBackend* g_backend = nullptr;
}  // namespace

VoiceId SilentAudioBackend::Create(const AudioClipRef& clip) {
    // Ids start at 1, which leaves 0 free as the "no voice" value AudioSource tests for.
    const VoiceId id = next_++;
    if (clipOf_.size() <= id) clipOf_.resize(id + 1);
    clipOf_[id] = clip ? clip->name() : std::string();
    ++live_;
    events_.push_back({AudioEvent::Kind::Create, id, clipOf_[id], false, 0.0f});
    return id;
}

void SilentAudioBackend::Play(VoiceId v, bool loop) {
    events_.push_back({AudioEvent::Kind::Play, v, v < clipOf_.size() ? clipOf_[v] : std::string(), loop, 0.0f});
}

void SilentAudioBackend::Stop(VoiceId v) {
    events_.push_back({AudioEvent::Kind::Stop, v, v < clipOf_.size() ? clipOf_[v] : std::string(), false, 0.0f});
}

void SilentAudioBackend::SetGain(VoiceId v, float gain) {
    events_.push_back({AudioEvent::Kind::Gain, v, v < clipOf_.size() ? clipOf_[v] : std::string(), false, gain});
}

void SilentAudioBackend::Destroy(VoiceId v) {
    --live_;
    events_.push_back({AudioEvent::Kind::Destroy, v, v < clipOf_.size() ? clipOf_[v] : std::string(), false, 0.0f});
}

std::vector<std::string> SilentAudioBackend::played() const {
    std::vector<std::string> out;
    for (const auto& e : events_)
        if (e.kind == AudioEvent::Kind::Play) out.push_back(e.clip);
    return out;
}

AudioBackend& CurrentAudioBackend() { return g_backend ? *g_backend : Silent(); }
void SetAudioBackend(AudioBackend* backend) { g_backend = backend; }
SilentAudioBackend& SilentBackend() { return Silent(); }

}  // namespace engine::audio
