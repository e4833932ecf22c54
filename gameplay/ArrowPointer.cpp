/*
 * Works in two stages after each frame: the direction is refreshed while following is on, and the
 * rotation then eases towards it. With following off or the target missing, the last direction
 * stays in use.
 */
#include "gameplay/ArrowPointer.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "game_shell/PrefKeys.h"

namespace gameplay {

ArrowPointer::ArrowPointer() {
    RegisterOperation("enable_it", [this] { enable_it(); });
}

void ArrowPointer::OnCreated() {
    CallLater("enable_it", kFollowDelay);
    // The flag is static, so a value set in an earlier scene would otherwise carry over.
    follow_bool = false;
}

void ArrowPointer::OnStarted() {
    const int level = scene().engine().prefs().GetInt(game_shell::keys::loadlevel);
    if (level == 11 || level == 12) object().SetActive(false);
    follow_bool = false;
}

void ArrowPointer::enable_it() { follow_bool = true; }

void ArrowPointer::OnAfterFrame() {
    if (follow_bool) {
        if (engine::SceneObject* t = L1_target.get())
            _direction = engine::SafeNormalize(t->transform().position() - transform().position());
    }
    _lookRotation = engine::LookAlong(_direction, engine::kUp);
    // At 0.02 s per frame and a speed of 5, each step covers 0.1 of the remaining turn; the clamp
    // keeps a long frame from overshooting.
    const float factor = engine::Clamp01(scene().engine().time().deltaTime() * RotationSpeed);
    transform().SetRotation(engine::Slerp(transform().rotation(), _lookRotation, factor));
}

}  // namespace gameplay
