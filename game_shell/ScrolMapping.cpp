#include "game_shell/ScrolMapping.h"

#include "engine/core/Engine.h"

namespace game_shell {

void ScrolMapping::OnStarted() { mainTexOffset = engine::Vec2(0.0f); }

void ScrolMapping::OnFrame() {
    mainTexOffset = engine::Vec2(0.0f, engine::Engine::Current().time().time() * scrollSpeed);
}

}  // namespace game_shell
