/*
 * Holds the process-wide volume and pause flag. Both setters store the value before they refresh
 * the sources, because AudioSource::effectiveGain reads it back from here.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSource.h"
#include "engine/math/Math.h"

namespace engine::audio {
namespace {
float g_volume = 1.0f;
bool g_paused = false;
}  // namespace

float AudioListener::volume() { return g_volume; }

void AudioListener::SetVolume(float volume) {
    g_volume = Clamp01(volume);
    AudioSource::RefreshAllGains();
}

bool AudioListener::paused() { return g_paused; }

void AudioListener::SetPaused(bool paused) {
    g_paused = paused;
    AudioSource::RefreshAllGains();
}

}  // namespace engine::audio
