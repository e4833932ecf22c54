/*
 * Registers a collider with its scene's physics world while it is enabled, and makes the Bullet
 * shape the world asks for. The world calls CreateShape during its Sync and takes ownership of the
 * result; nullptr means the collider has no shape. Mesh shapes come from an override, so that kind
 * yields nullptr here.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsSlots.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
bool IsFiniteSize(float v) { return std::isfinite(v); }
}  // namespace

Collider::~Collider() {
    if (world_) world_->Unregister(*this);
}

void Collider::OnEnabled() {
    if (PhysicsWorld* w = PhysicsWorld::Of(scene())) w->Register(*this);
}

void Collider::OnDisabled() {
    if (world_) world_->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!slot_) return nullptr;
    // Owners are resolved in Sync, so a body enabled a moment ago already counts.
    if (world_) world_->Sync();
    return slot_ ? slot_->owner : nullptr;
}

btCollisionShape* Collider::CreateShape(const Vec3& scale, ColliderSlot&) const {
    const Vec3 s = glm::abs(scale);
    const ShapeKey k = shapeKey();
    auto bad = [&](const char* what) -> btCollisionShape* {
        Log::Error("Collider '" + object().name() + "': " + what + "; skipped");
        return nullptr;
    };
    switch (k.kind) {
        case ShapeKey::Kind::Box: {
            const Vec3 half = glm::abs(Vec3(k.a, k.b, k.c)) * s * 0.5f;
            if (!IsFiniteSize(half.x) || !IsFiniteSize(half.y) || !IsFiniteSize(half.z))
                return bad("box size is not finite");
            return new btBoxShape(btVector3(half.x, half.y, half.z));
        }
        case ShapeKey::Kind::Sphere: {
            // A Bullet sphere cannot be stretched, so the largest axis scale sets the radius.
            const float r = std::abs(k.a) * std::max({s.x, s.y, s.z});
            if (!IsFiniteSize(r)) return bad("sphere radius is not finite");
            return new btSphereShape(r);
        }
        case ShapeKey::Kind::Capsule: {
            const int axis = std::clamp(k.axis, 0, 2);
            const float along = s[axis];
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = std::abs(k.a) * across;
            // Bullet takes the length between the cap centres: radius 0.5 and height 2 at scale 1
            // give 2 - 2 * 0.5 = 1. A height below two radii gives 0, which leaves a sphere.
            const float cylinder = std::max(0.0f, std::abs(k.b) * along - 2.0f * r);
            if (!IsFiniteSize(r) || !IsFiniteSize(cylinder)) return bad("capsule size is not finite");
            if (axis == 0) return new btCapsuleShapeX(r, cylinder);
            if (axis == 2) return new btCapsuleShapeZ(r, cylinder);
            return new btCapsuleShape(r, cylinder);
        }
        case ShapeKey::Kind::Mesh:
            break;
    }
    return nullptr;
}

}  // namespace engine
