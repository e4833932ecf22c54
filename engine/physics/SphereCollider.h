#pragma once
// SphereCollider: a sphere of `radius` around the collider's center, scaled by the largest
// component of the object's world scale. Main thread only.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    ShapeKey shapeKey() const override { return {ShapeKey::Kind::Sphere, radius, 0.0f, 0.0f, 0, 0}; }
};

}  // namespace engine
