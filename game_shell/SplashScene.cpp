/*
 * Waits inside a sequence, so LoadScene returns at once, and then requests the scene whose build
 * index follows the current one.
 */
#include "game_shell/SplashScene.h"

#include "engine/core/Engine.h"

namespace game_shell {

SplashScene::SplashScene() {
    RegisterOperation("LoadScene", [this] { LoadScene(); });
}

void SplashScene::LoadScene() { StartSequence(LoadNext()); }

engine::Sequence SplashScene::LoadNext() {
    co_await engine::WaitSeconds{3.0f};
    engine::Engine::Current().scenes().LoadAsync(scene().buildIndex() + 1);
}

}  // namespace game_shell
