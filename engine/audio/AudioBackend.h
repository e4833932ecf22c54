#pragma once
// AudioBackend: the few calls a sound device needs (create a voice for a clip, play, stop,
// set its gain, destroy), and SilentAudioBackend, the headless twin that records them.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::audio {

using VoiceId = std::uint32_t;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual VoiceId Create(const AudioClipRef& clip) = 0;
    virtual void Play(VoiceId voice, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    // Linear gain, source volume x listener volume (0 when muted).
    virtual void SetGain(VoiceId voice, float gain) = 0;
    virtual void Destroy(VoiceId voice) = 0;
};

struct AudioEvent {
    enum class Kind { Create, Play, Stop, Gain, Destroy };
    Kind kind;
    VoiceId voice = 0;
    std::string clip;  // clip name
    bool loop = false;
    float gain = 0.0f;
    bool operator==(const AudioEvent&) const = default;
};

class SilentAudioBackend : public AudioBackend {
public:
    VoiceId Create(const AudioClipRef& clip) override;
    void Play(VoiceId voice, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetGain(VoiceId voice, float gain) override;
    void Destroy(VoiceId voice) override;

    const std::vector<AudioEvent>& events() const { return events_; }
    // Clip names of every Play, in order.
    std::vector<std::string> played() const;
    int liveVoices() const { return live_; }
    void Clear() { events_.clear(); }

private:
    std::vector<AudioEvent> events_;
    std::vector<std::string> clipOf_;  // index = voice id
    VoiceId next_ = 1;
    int live_ = 0;
};

// The backend in use: the process-wide silent one unless another is installed (not owned).
AudioBackend& CurrentAudioBackend();
void SetAudioBackend(AudioBackend* backend);  // nullptr: back to the silent one
SilentAudioBackend& SilentBackend();

}  // namespace engine::audio
