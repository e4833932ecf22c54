#pragma once
// OpenAlBackend: voices on an OpenAL Soft device. Main thread only.
// Open() gives nothing (logged) when no device can be opened; the engine then keeps the silent
// backend. Clips with PCM data (8/16-bit mono or stereo WAVE) are uploaded once per clip;
// other clips play as silence of their length. Destroy the voices (AudioSource does) before
// the backend.

#include <map>
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine::audio {

class OpenAlBackend : public AudioBackend {
public:
    static std::unique_ptr<OpenAlBackend> Open();
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    VoiceId Create(const AudioClipRef& clip) override;
    void Play(VoiceId voice, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetGain(VoiceId voice, float gain) override;
    void Destroy(VoiceId voice) override;

    // Device state of a voice (tests, diagnostics).
    bool IsPlaying(VoiceId voice) const;
    float Gain(VoiceId voice) const;
    int liveVoices() const { return static_cast<int>(sources_.size()); }
    int buffers() const { return static_cast<int>(buffers_.size()); }

private:
    OpenAlBackend(void* device, void* context) : device_(device), context_(context) {}
    unsigned BufferFor(const AudioClipRef& clip);

    void* device_;
    void* context_;
    std::map<const AudioClip*, std::pair<AudioClipRef, unsigned>> buffers_;
    std::map<VoiceId, unsigned> sources_;
};

}  // namespace engine::audio
