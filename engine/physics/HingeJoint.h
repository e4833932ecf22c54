#pragma once
// HingeJoint: joins the Rigidbody on its object to `connectedBody` (or to the world when that
// is empty) at a hinge: the anchor points coincide and the bodies turn about the axis only.
// Main thread only.
//
// The anchor and axis are in this object's local axes; the connected body's anchor is the same
// world point, taken when the joint is built (when both bodies are in the world). Field changes
// rebuild the joint at the next physics step. The hinged bodies do not collide with each other.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"

class btTypedConstraint;

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct JointSlot;
struct WorldState;

class HingeJoint : public Component {
public:
    Handle<Rigidbody> connectedBody;
    Vec3 anchor{0.0f};
    Vec3 axis{0.0f, 1.0f, 0.0f};
    bool useLimits = false;
    float minAngle = -90.0f;  // degrees
    float maxAngle = 90.0f;

    ~HingeJoint() override;

    void OnEnabled() override;
    void OnDisabled() override;

    // The hinge angle in degrees (0 as built), or 0 while the joint is not built.
    float angle() const;
    bool isBuilt() const;

private:
    friend class PhysicsWorld;
    friend struct WorldState;
    JointSlot* slot_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace engine
