#pragma once
// BoxCollider: a box of `size` around the collider's center, in the object's local axes.
// Main thread only.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vec3 size{1.0f};

    ShapeKey shapeKey() const override { return {ShapeKey::Kind::Box, size.x, size.y, size.z, 0, 0}; }
};

}  // namespace engine
