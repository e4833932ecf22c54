#pragma once
// AudioSource: plays clips on its scene object. Main thread only.
//
// Fields (as a scene sets them): clip, volume (0..1), loop, mute, playOnAwake.
// Play/Stop/Pause/UnPause/isPlaying for the main clip; PlayOneShot overlays a clip once
// (overlaps allowed) and counts towards isPlaying while it sounds. Sound plays in real time:
// a frozen time scale does not stop it. A non-looping play ends after the clip's length
// (a clip of unknown length, 0, ends at the next frame). Disabling the component stops it.

#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine::audio {

class AudioSource : public Component {
public:
    AudioClipRef clip;
    float volume = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;

    AudioSource();
    ~AudioSource() override;

    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays `c` once at volume x volumeScale.
    void PlayOneShot(const AudioClipRef& c, float volumeScale = 1.0f);
    // Loads the clip by resource path (AudioClip::Load) and plays it once.
    void PlayOneShot(const std::string& path, float volumeScale = 1.0f);
    // The main clip or a one-shot is sounding.
    bool isPlaying() const;
    // Seconds into the main clip.
    float time() const { return static_cast<float>(time_); }
    bool paused() const { return paused_; }
    // Gain sent to the backend: volume x listener volume, 0 when muted or the listener paused.
    float effectiveGain(float scale = 1.0f) const;

    // Called by AudioListener when the volume changes.
    static void RefreshAllGains();

private:
    struct Voice {
        VoiceId id = 0;
        AudioClipRef clip;
        double remaining = 0.0;
        float scale = 1.0f;
        float sentGain = -1.0f;
    };
    Voice Start(const AudioClipRef& c, float scale, bool loopIt);
    void StopVoice(Voice& v);
    void SyncGains();
    bool CanPlay(const char* what) const;

    Voice main_;
    bool playing_ = false;
    bool paused_ = false;
    double time_ = 0.0;
    std::vector<Voice> oneShots_;
};

}  // namespace engine::audio
