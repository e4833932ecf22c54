#pragma once
// MissionTexts: the built-in briefing and success texts of the mission scenes (3..25) and the
// objective texts by mission number (1..23). Immutable; any thread.

#include <string_view>

namespace game_shell {

struct MissionText {
    int scene;
    std::string_view briefing;
    std::string_view success;
};

class MissionTexts {
public:
    // The texts of scene `sceneIndex`, or nullptr outside 3..25.
    static const MissionText* ForScene(int sceneIndex);
    // The objective of mission `mission` (1..23), or nullptr for any other value.
    static const std::string_view* Objective(int mission);
};

}  // namespace game_shell
