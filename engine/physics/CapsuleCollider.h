#pragma once
// CapsuleCollider: a capsule of `radius` whose total length (caps included) is `height`,
// along the local axis `direction` (0 x, 1 y, 2 z). Main thread only.

#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    ShapeKey shapeKey() const override { return {ShapeKey::Kind::Capsule, radius, height, 0.0f, direction, 0}; }
};

}  // namespace engine
