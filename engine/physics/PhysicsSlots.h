#pragma once
// The world's bookkeeping for each registered collider, body and joint: the Bullet objects it
// built and what it built them from. Internal to engine/physics; main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Handle.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"

namespace engine {

class Rigidbody;
class HingeJoint;
struct BodySlot;

// What Bullet's user index says a collision object is.
inline constexpr int kColliderObject = 1;
inline constexpr int kBodyObject = 2;

struct ColliderSlot {
    Collider* collider = nullptr;
    std::uint64_t serial = 0;
    Rigidbody* owner = nullptr;  // resolved by the world
    bool ownerResolved = false;

    // The built shape and what it was built from. A mesh's search tree copied from a template
    // is held here; it outlives the shape (declared first, destroyed last).
    std::unique_ptr<btOptimizedBvh> tree;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    bool treePending = false;                        // a mesh shape whose search tree is not built yet (not in Bullet)
    btVector3 worldMin{0, 0, 0}, worldMax{0, 0, 0};  // its world bounds meanwhile
    bool built = false;
    Collider::ShapeKey builtKey;
    Vec3 builtScale{1.0f};
    Vec3 builtCenter{0.0f};
    bool builtTrigger = false;
    bool convex = false;
    float minHalfExtent = 0.0f;

    // Part of a body's compound shape (solid colliders of a body) ...
    BodySlot* body = nullptr;
    int childIndex = -1;
    // ... or an object of its own (static colliders and triggers).
    std::unique_ptr<btCollisionObject> object;
    Vec3 poseP{0.0f};
    Quat poseR{1, 0, 0, 0};
    Vec3 prevP{0.0f};  // pose at the end of the last step
    Quat prevR{1, 0, 0, 0};
    bool badPoseLogged = false;
    bool skipLogged = false;
};

struct BodySlot {
    Rigidbody* rb = nullptr;
    std::uint64_t serial = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderSlot*> parts;    // in compound child order
    std::vector<btTransform> partLocal;  // each part's pose in the body
    bool dirty = true;
    bool inWorld = false;
    bool builtKinematic = false;
    float builtMass = 1.0f;
    bool builtCcd = false;
    // Pose last written to (or read from) the object, and the pose at the end of the last step.
    Vec3 writtenP{0.0f};
    Quat writtenR{1, 0, 0, 0};
    Vec3 prevP{0.0f};
    Quat prevR{1, 0, 0, 0};
    bool badPoseLogged = false;
    bool badMassLogged = false;
};

struct JointSlot {
    HingeJoint* joint = nullptr;
    std::uint64_t serial = 0;
    std::unique_ptr<btHingeConstraint> constraint;
    btRigidBody* builtA = nullptr;
    btRigidBody* builtB = nullptr;
    Vec3 builtAnchor{0.0f}, builtAxis{0.0f};
    bool builtLimits = false;
    float builtMin = 0.0f, builtMax = 0.0f;
    Rigidbody* builtConnected = nullptr;
};

}  // namespace engine
