#pragma once
// GameScenes: registers the game's 28 scenes with an engine: 0 splash, 1 title, 2 main menu,
// 3..27 missions 1..25 (mission N in scene N + 2), built by code from one table of mission
// parameters over shared builders. Also registers the silent stand-in clips the scenes play.
// Main thread only.

#include <string_view>

namespace engine {
class Engine;
}

namespace scenes {

enum class MissionKind { Walking, Driving, Other };

struct MissionScene {
    int scene;          // build index
    int mission;        // scene - 2
    MissionKind kind;   // walking or driving gameplay; Other for scenes 25..27
    bool levelManager;  // has the "Level manager" object (all but scene 25)
    std::string_view name;
};

class GameScenes {
public:
    static constexpr int kSplash = 0;
    static constexpr int kTitle = 1;
    static constexpr int kMainMenu = 2;
    static constexpr int kFirstMission = 3;
    static constexpr int kLastMission = 27;

    static void RegisterAll(engine::Engine& engine);
    // The parameters of mission scene `scene` (3..27), or nullptr.
    static const MissionScene* Mission(int scene);
};

}  // namespace scenes
