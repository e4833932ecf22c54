#pragma once
// Collider: the shape of a scene object in the physics world; the base of BoxCollider,
// SphereCollider, CapsuleCollider and MeshCollider. Main thread only.
//
// Ownership: a collider belongs to the nearest enabled Rigidbody on its object or an ancestor;
// the solid colliders of one body make up its compound shape, posed relative to the body's
// object as they stood when the body was last built (a change of a collider's fields rebuilds
// it). A collider without a body is static: it does not move unless its object is moved.
//
// Triggers: a collider with isTrigger set takes no part in collisions. After every physics
// step the world reports each pair of a trigger and another collider that began or stopped
// touching: the components of both colliders' objects receive OnTriggerEnter / OnTriggerLeave
// with the other collider. A pair is reported once on entering and once on leaving (staying
// inside reports nothing), only when at least one of the two belongs to a Rigidbody (kinematic
// bodies count) and the two belong to different bodies. A collider that is disabled, destroyed
// or deactivated leaves every volume it is in at once, with a leave call. Pairs between
// triggers are reported like any other.
//
// Field changes (isTrigger, center, sizes) take effect at the next physics step.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

class btCollisionShape;

namespace engine {

class Rigidbody;
class PhysicsWorld;
struct ColliderSlot;
struct WorldState;

class Collider : public Component {
public:
    bool isTrigger = false;
    // Offset of the shape from the object's origin, in the object's local axes.
    Vec3 center{0.0f};
    // Contact friction and bounciness (0: no bounce), combined by multiplying the two sides.
    float friction = 0.6f;
    float bounciness = 0.0f;

    ~Collider() override;

    void OnEnabled() override;
    void OnDisabled() override;

    // The body this collider belongs to in the world (nullptr: static, or not in a world).
    Rigidbody* attachedRigidbody() const;

    // What the world builds the shape from; a change of any field rebuilds it.
    struct ShapeKey {
        enum class Kind : std::uint8_t { Box, Sphere, Capsule, Mesh } kind = Kind::Box;
        float a = 0.0f, b = 0.0f, c = 0.0f;
        int axis = 0;
        std::uint64_t version = 0;
        bool operator==(const ShapeKey&) const = default;
    };
    virtual ShapeKey shapeKey() const = 0;

    // The Bullet shape for this collider at `scale` (the object's world scale), or nullptr when
    // the collider cannot be built (logged). Called by the world.
    virtual btCollisionShape* CreateShape(const Vec3& scale, ColliderSlot& slot) const;

protected:
    // The world this collider is registered with, or nullptr.
    PhysicsWorld* world() const { return world_; }

private:
    friend class PhysicsWorld;
    friend struct WorldState;
    ColliderSlot* slot_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
