/*
 * Applies the stored music setting to the object's audio source every frame, so a changed
 * preference takes effect without any notification.
 */
#include "game_shell/MusicHandler.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "game_shell/PrefKeys.h"

namespace game_shell {

void MusicHandler::OnFrame() {
    auto* source = object().GetComponent<engine::audio::AudioSource>();
    if (!source) return;
    const int music = engine::Engine::Current().prefs().GetInt(keys::Music);
    if (music == 0)
        source->mute = false;
    else if (music == 1)
        source->mute = true;
}

}  // namespace game_shell
