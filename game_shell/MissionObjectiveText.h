#pragma once
// MissionObjectiveText: shows the objective of the mission chosen on the level-select page
// ("MissionSelected" 1..23) in the text element of its object. Main thread only.

#include "engine/core/Component.h"

namespace game_shell {

class MissionObjectiveText : public engine::Component {
public:
    void OnFrame() override;
};

}  // namespace game_shell
