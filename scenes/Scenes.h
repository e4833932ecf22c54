#pragma once
// The registration functions of the scene builders (GameScenes::RegisterAll calls them).

namespace engine {
class Engine;
}

namespace scenes {

void RegisterTitleScenes(engine::Engine& engine);
void RegisterMainMenu(engine::Engine& engine);
void RegisterMissions(engine::Engine& engine);

}  // namespace scenes
