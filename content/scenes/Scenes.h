#pragma once
// The registration functions of the scene builders (GameScenes::RegisterAll calls them).

namespace engine {
class Engine;
}

namespace game_shell::scenes {

void RegisterTitleScenes(engine::Engine& engine);
void RegisterMainMenu(engine::Engine& engine);
void RegisterMissions(engine::Engine& engine);

}  // namespace game_shell::scenes
