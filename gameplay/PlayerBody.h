#pragma once
// The player-body test of the mission triggers: an entering collider belongs to the player when
// the object that carries it is named "mixamorig:Hips" (the guide's hips), is tagged "Player",
// or is named "Collider" or "carMesh" (the bus's body colliders), tried in that order. Only the
// collider's own object is examined, never its parents. Main thread only.

#include <string_view>

#include "engine/core/SceneObject.h"

namespace gameplay {

inline constexpr std::string_view kGuideHips = "mixamorig:Hips";

inline bool IsPlayerBody(const engine::SceneObject& o) {
    return o.name() == kGuideHips || o.CompareTag("Player") || o.name() == "Collider" || o.name() == "carMesh";
}

}  // namespace gameplay
