#include "scenes/GameScenes.h"

#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Engine.h"
#include "scenes/LevelEnvironment.h"
#include "scenes/Scenes.h"

namespace scenes {

void GameScenes::RegisterAll(engine::Engine& engine) {
    using engine::audio::AudioClip;
    // Silent stand-ins for the game's sounds, used where the resources hold no sound file (with a
    // sound device in use, each is reported once).
    struct Clip {
        const char* path;
        float seconds;
    };
    for (const Clip& c : {Clip{"Audio/menu music", 120.0f}, Clip{"Audio/level music", 120.0f},
                          Clip{"Audio/typing", 0.1f}, Clip{"Audio/click", 0.2f}, Clip{"Audio/bus engine", 1.0f}})
        if (!AudioClip::Available(c.path)) {
            AudioClip::Register(c.path, AudioClip::Silent(c.path, c.seconds));
            if (&engine::audio::CurrentAudioBackend() != &engine::audio::SilentBackend())
                engine::Log::Info(std::string("no sound file for \"") + c.path + "\": it stays silent");
        }
    LevelEnvironment::Register(engine.resources());
    RegisterTitleScenes(engine);
    RegisterMainMenu(engine);
    RegisterMissions(engine);
}

}  // namespace scenes
