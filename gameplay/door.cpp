/*
 * Plays one of two clips on the door's own object, with each side also registered by name as an
 * operation; without a ClipPlayer both do nothing.
 */
#include "gameplay/door.h"

#include "engine/animation/ClipPlayer.h"
#include "engine/core/SceneObject.h"

namespace gameplay {

door::door() {
    RegisterOperation("Outer_Side", [this] { Outer_Side(); });
    RegisterOperation("Inner_Side", [this] { Inner_Side(); });
}

void door::Outer_Side() {
    if (auto* clips = object().GetComponent<engine::animation::ClipPlayer>()) clips->Play("door");
}

void door::Inner_Side() {
    if (auto* clips = object().GetComponent<engine::animation::ClipPlayer>()) clips->Play("door 2");
}

}  // namespace gameplay
