#pragma once
// Volume_value: on the settings slider (0..1). With "vol" 0 the slider sets the listener
// volume; with "vol" 1 the slider is pinned to 0. Main thread only.

#include "engine/core/Component.h"

namespace game_shell {

class Volume_value : public engine::Component {
public:
    Volume_value();

    void OnFrame() override;

    void VolumeReset();
};

}  // namespace game_shell
