/*
 * Registers clip playback as named operations and plays through the AudioSource on the same
 * object; without a source, nothing happens.
 */
#include "game_shell/AudioPlay.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace game_shell {

AudioPlay::AudioPlay() {
    RegisterOperation("Audio_Play", [this] { Audio_Play(); });
}

void AudioPlay::Audio_Play() {
    if (auto* source = object().GetComponent<engine::audio::AudioSource>()) source->PlayOneShot(Audio_Clip);
}

AudioPlay1::AudioPlay1() {
    // Controls bind without arguments: "Audio_Play_N" plays clip N.
    for (int i = 0; i < 8; ++i) RegisterOperation("Audio_Play_" + std::to_string(i), [this, i] { Audio_Play(i); });
}

void AudioPlay1::Audio_Play(int val) {
    auto* source = object().GetComponent<engine::audio::AudioSource>();
    // Tested before the index, so a bad index is logged only when the source is idle.
    if (!source || source->isPlaying()) return;
    // Operations 0 to 7 exist whatever the list's length: with 3 clips, Audio_Play_5 ends here.
    if (val < 0 || val >= static_cast<int>(myAudioClips.size())) {
        engine::Log::Error("AudioPlay1: no clip " + std::to_string(val) + " (" + name() + " has " +
                           std::to_string(myAudioClips.size()) + ")");
        return;
    }
    source->PlayOneShot(myAudioClips[static_cast<std::size_t>(val)]);
}

}  // namespace game_shell
