/*
 * Inverts haloo before applying it, so the first call turns false into shown.
 */
#include "gameplay/anim.h"

#include "engine/core/SceneObject.h"

namespace gameplay {

anim::anim() {
    RegisterOperation("On", [this] { On(); });
}

void anim::OnStarted() { CallRepeating("On", kInterval, kInterval); }

void anim::On() {
    haloo = !haloo;
    object().SetActive(haloo);
}

}  // namespace gameplay
