/*
 * Spins its object during play; scaling by frame time keeps the rate independent of frame rate.
 */
#include "planet/AutoRotate.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "planet/PlayMode.h"

namespace planet {

void AutoRotate::OnFrame() {
    if (!IsPlayMode()) return;
    transform().Rotate(rotation * engine::Engine::Current().time().deltaTime());
}

}  // namespace planet
