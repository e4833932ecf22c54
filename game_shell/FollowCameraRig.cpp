#include "game_shell/FollowCameraRig.h"

#include "engine/core/Engine.h"

namespace game_shell {

void FollowCameraRig::OnAfterFrame() {
    engine::SceneObject* t = target.get();
    if (!t) return;
    const engine::Vec3 goal = t->transform().position() + offset;
    const float dt = engine::Engine::Current().time().deltaTime();
    transform().SetPosition(engine::SmoothDamp(transform().position(), goal, velocity_, smoothTime, dt));
}

}  // namespace game_shell
