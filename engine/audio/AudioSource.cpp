/*
 * Keeps a component's main clip and its one-shots as backend voices, and decides from the engine's
 * unscaled clock when each one ends; the backend is not asked. Start creates a voice and StopVoice
 * releases it, with id 0 marking an empty slot. Living sources sit in one static list so that a
 * listener change can reach them, and OnFrame syncs gains to pick up edits of the public volume
 * and mute fields.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine::audio {
namespace {
std::vector<AudioSource*>& Sources() {
    static std::vector<AudioSource*> s;
    return s;
}
}  // namespace

AudioSource::AudioSource() { Sources().push_back(this); }

// Leaves the list first, so RefreshAllGains cannot reach a dead source. Stop still calls the
// current backend, which therefore has to outlive the source.
AudioSource::~AudioSource() {
    auto& s = Sources();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    Stop();
}

void AudioSource::RefreshAllGains() {
    for (AudioSource* s : Sources()) s->SyncGains();
}

float AudioSource::effectiveGain(float scale) const {
    if (mute || AudioListener::paused()) return 0.0f;
    // Only the source part is clamped: volume 0.8 with scale 2 gives 1.6, clamped to 1, and a
    // listener volume of 0.5 makes the result 0.5.
    return Clamp01(volume * scale) * AudioListener::volume();
}

bool AudioSource::CanPlay(const char* what) const {
    if (!isActiveAndEnabled()) {
        Log::Error(std::string("AudioSource: cannot ") + what + " on a disabled source (" + name() + ")");
        return false;
    }
    return true;
}

AudioSource::Voice AudioSource::Start(const AudioClipRef& c, float scale, bool loopIt) {
    AudioBackend& b = CurrentAudioBackend();
    Voice v;
    v.clip = c;
    v.scale = scale;
    v.id = b.Create(c);
    v.remaining = c->length();
    v.sentGain = effectiveGain(scale);
    // The gain goes out before Play so that the voice does not start at the wrong loudness.
    b.SetGain(v.id, v.sentGain);
    b.Play(v.id, loopIt);
    return v;
}

void AudioSource::StopVoice(Voice& v) {
    if (v.id == 0) return;
    AudioBackend& b = CurrentAudioBackend();
    b.Stop(v.id);
    b.Destroy(v.id);
    v.id = 0;
}

void AudioSource::OnEnabled() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisabled() { Stop(); }

void AudioSource::Play() {
    if (!clip) {
        Log::Error("AudioSource: no clip to play (" + name() + ")");
        return;
    }
    if (!CanPlay("play")) return;
    // A replay cuts off the previous main voice but leaves the one-shots sounding.
    StopVoice(main_);
    main_ = Start(clip, 1.0f, loop);
    playing_ = true;
    paused_ = false;
    time_ = 0.0;
}

void AudioSource::Stop() {
    StopVoice(main_);
    for (auto& v : oneShots_) StopVoice(v);
    oneShots_.clear();
    playing_ = false;
    paused_ = false;
    time_ = 0.0;
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    // Pausing gives the voice back to the backend; playing_ and time_ stay, and OnFrame leaves
    // time_ alone until UnPause.
    StopVoice(main_);
    paused_ = true;
}

void AudioSource::UnPause() {
    if (!playing_ || !paused_ || !clip) return;
    if (!CanPlay("resume")) return;
    main_ = Start(clip, 1.0f, loop);
    main_.remaining = clip->length() - time_;
    paused_ = false;
}

void AudioSource::PlayOneShot(const AudioClipRef& c, float volumeScale) {
    if (!c) {
        Log::Error("AudioSource: PlayOneShot without a clip (" + name() + ")");
        return;
    }
    if (!CanPlay("play a one-shot")) return;
    oneShots_.push_back(Start(c, volumeScale, false));
}

void AudioSource::PlayOneShot(const std::string& path, float volumeScale) {
    if (path.empty()) {
        Log::Error("AudioSource: PlayOneShot without a clip (" + name() + ")");
        return;
    }
    PlayOneShot(AudioClip::Load(path), volumeScale);
}

bool AudioSource::isPlaying() const { return (playing_ && !paused_) || !oneShots_.empty(); }

void AudioSource::SyncGains() {
    AudioBackend& b = CurrentAudioBackend();
    auto sync = [&](Voice& v) {
        if (v.id == 0) return;
        const float g = effectiveGain(v.scale);
        // Comparing with the last sent gain avoids a backend call on frames where nothing changed.
        if (g != v.sentGain) {
            v.sentGain = g;
            b.SetGain(v.id, g);
        }
    };
    sync(main_);
    for (auto& v : oneShots_) sync(v);
}

void AudioSource::OnFrame() {
    // Sound runs on real time: a frozen game does not stop it.
    const double dt = Engine::Current().time().unscaledDeltaTime();
    SyncGains();
    if (playing_ && !paused_) {
        time_ += dt;
        const double len = clip ? clip->length() : 0.0;
        // A 2-second loop at 2.1 wraps to 0.1. With length 0 a loop runs until stopped, while a
        // non-looping clip ends on its first frame here.
        if (loop && len > 0.0) {
            time_ = std::fmod(time_, len);
        } else if (!loop && time_ >= len) {
            StopVoice(main_);
            playing_ = false;
            time_ = 0.0;
        }
    }
    for (auto& v : oneShots_) {
        v.remaining -= dt;
        if (v.remaining <= 0.0) StopVoice(v);
    }
    // StopVoice only clears the id, so the entries are removed after the loop. This also drops
    // one-shots for which the backend returned 0.
    std::erase_if(oneShots_, [](const Voice& v) { return v.id == 0; });
}

}  // namespace engine::audio
