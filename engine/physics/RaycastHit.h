#pragma once
// RaycastHit: what a ray or sphere cast of the physics world hit. Value type; the pointers are
// valid until the next physics step or until the collider goes. Main thread only.

#include "engine/math/Math.h"

namespace engine {

class Collider;
class Rigidbody;

struct RaycastHit {
    Vec3 point{0.0f};       // world point of contact
    Vec3 normal{0.0f};      // surface normal there, unit length
    float distance = 0.0f;  // along the cast direction, from the origin
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any
};

// What a cast sees: triggers are skipped unless asked for; `ignore` skips one body's colliders.
struct CastFilter {
    bool hitTriggers = false;
    const Rigidbody* ignore = nullptr;
};

}  // namespace engine
