#pragma once
// AudioPlay, AudioPlay1: interface sounds through the audio source of their own object.
// AudioPlay plays its clip (overlapping allowed); AudioPlay1 plays clip `val` of its list
// unless the source is already playing. Main thread only.

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game_shell {

class AudioPlay : public engine::Component {
public:
    std::string Audio_Clip;

    AudioPlay();

    void Audio_Play();
};

class AudioPlay1 : public engine::Component {
public:
    std::vector<std::string> myAudioClips;

    AudioPlay1();

    void Audio_Play(int val);
};

}  // namespace game_shell
