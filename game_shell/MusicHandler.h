#pragma once
// MusicHandler: mutes the background music's audio source while "Music" is 1, unmutes it while
// it is 0, and leaves it for any other value. Main thread only.

#include "engine/core/Component.h"

namespace game_shell {

class MusicHandler : public engine::Component {
public:
    void OnFrame() override;
};

}  // namespace game_shell
