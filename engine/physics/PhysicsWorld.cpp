/*
 * Keeps a Bullet world in line with the scene's colliders, bodies and joints, and answers casts
 * and reports trigger contacts from it. Registering makes a slot; Sync later compares each slot
 * with its component and builds or rebuilds the Bullet objects. A physics step runs Sync, Bullet's
 * own step, the write-back of poses and the search for touching pairs, then sends the leave and
 * enter calls. Shapes and mesh data taken out of use wait in retired lists until the bodies that
 * may point at them are rebuilt. Bullet objects lead back to their slots through user pointers, so
 * a slot keeps its address until it is unregistered.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsSlots.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Broadphase groups. Triggers are in no pair of the simulation (mask 0); the world finds their
// contacts itself after each step.
constexpr int kGroupDynamic = btBroadphaseProxy::DefaultFilter;
constexpr int kGroupStatic = btBroadphaseProxy::StaticFilter;
// The first bit above Bullet's own filter groups, the highest of which is 1 << 5, so triggers
// share no group with anything else.
constexpr int kGroupTrigger = 1 << 6;
// All bits are set, so an exclusive-or with a group's bit clears that group from the mask.
constexpr int kMaskAll = btBroadphaseProxy::AllFilter;

// The worlds alive now, searched by PhysicsWorld::Of. As a function's static, the list is made on
// first use and does not depend on the order in which globals are initialised.
std::vector<PhysicsWorld*>& Installed() {
    static std::vector<PhysicsWorld*> worlds;
    return worlds;
}

struct Pose {
    Vec3 p{0.0f};
    Quat r{1, 0, 0, 0};
};

Pose WorldPose(const SceneObject& o) { return {o.transform().position(), o.transform().rotation()}; }

// The comparison is exact, so the smallest move counts as a change. A NaN equals nothing, so a
// broken pose also counts as changed and reaches the IsFinite checks that follow each use.
bool Same(const Pose& a, const Vec3& p, const Quat& r) {
    return a.p == p && a.r.w == r.w && a.r.x == r.x && a.r.y == r.y && a.r.z == r.z;
}

// A collider's shape pose in the world: its object's pose moved by its center.
Pose ShapePose(const Collider& c) {
    const Transform& t = c.object().transform();
    Pose pose = WorldPose(c.object());
    // The center is scaled first and then turned with the object: center (1, 0, 0) at scale 2 on
    // an object turned 90 degrees about z moves the shape by (0, 2, 0).
    if (c.center != Vec3(0.0f)) pose.p += pose.r * (c.center * t.lossyScale());
    return pose;
}

std::string NameOf(const Component& c) { return c.object().name(); }

// A per-step drag (velocity divided by 1 + dt * drag each step) turned into Bullet's damping for a step of `dt`.
btScalar DampingFor(float drag, float dt) {
    // Written as a negated test so that a NaN drag gives no damping, like zero and negative
    // values.
    if (!(drag > 0.0f) || !std::isfinite(drag)) return 0;
    const double keep = 1.0 / (1.0 + static_cast<double>(dt) * drag);
    // Bullet multiplies the velocity by (1 - damping) to the power dt, so the wanted factor is
    // raised to 1 / dt here. Drag 1 at dt 0.02 keeps 1 / 1.02 = 0.980 per step; 0.980 to the power
    // 50 is about 0.37, so the damping is about 0.63, and Bullet's power of 0.02 brings back
    // 0.980.
    const double d = 1.0 - std::pow(keep, 1.0 / dt);
    return static_cast<btScalar>(std::clamp(d, 0.0, 1.0));
}

// Gives 1 for a free axis and 0 for a frozen one, for the position or the rotation axes. The
// result serves both as Bullet's factor for forces and as a multiplier that clears velocity.
btVector3 FreeAxes(RigidbodyConstraints c, bool rotation) {
    using RC = RigidbodyConstraints;
    if (!rotation)
        return btVector3(HasAny(c, RC::FreezePositionX) ? 0 : 1, HasAny(c, RC::FreezePositionY) ? 0 : 1,
                         HasAny(c, RC::FreezePositionZ) ? 0 : 1);
    return btVector3(HasAny(c, RC::FreezeRotationX) ? 0 : 1, HasAny(c, RC::FreezeRotationY) ? 0 : 1,
                     HasAny(c, RC::FreezeRotationZ) ? 0 : 1);
}

}  // namespace

// Two colliders touching, keyed by their registration serials (a < b).
struct TriggerPair {
    // The serials are the identity of a pair. A collider that is disabled and enabled again gets a
    // new serial, so an old pair does not match it although the pointers are the same.
    std::uint64_t a = 0, b = 0;
    Collider* ca = nullptr;
    Collider* cb = nullptr;
    // Ordering by serial makes the order of trigger calls follow the order of registration and not
    // memory addresses. The sorted list is also what the set differences and binary searches below
    // depend on.
    bool operator<(const TriggerPair& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const TriggerPair& o) const { return a == o.a && b == o.b; }
};

// Everything that belongs to one scene's simulation. PhysicsWorld drops it whole and starts an
// empty one when the scene goes, so nothing in it has to be reset by hand.
struct WorldState {
    Scene* scene = nullptr;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;

    // Slots are held by pointer because components, bodies and Bullet's user pointers refer to
    // them; the vector may grow or close a gap without moving a slot.
    std::vector<std::unique_ptr<ColliderSlot>> colliders;  // registration order
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::vector<std::unique_ptr<JointSlot>> joints;
    std::vector<TriggerPair> pairs;  // touching now, sorted
    // Colliders, bodies and joints draw from this one counter, and a number is not handed out
    // twice within a state.
    std::uint64_t nextSerial = 1;
    // Set when a body registers or unregisters, since either can change which body any collider
    // belongs to. ResolveOwners then looks at all colliders again and clears it.
    bool ownersDirty = true;
    // True while Bullet's stepSimulation runs. Sync returns at once in that time, because objects
    // must not be rebuilt or removed under a running step.
    bool inStep = false;
    // Shapes still referenced by a compound until its body is rebuilt.
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
    // A mesh shape reads its triangles through the mesh interface, which points into the vertex
    // and index arrays, so all of these are kept until the shape has gone.
    std::vector<std::unique_ptr<btTriangleIndexVertexArray>> retiredMeshes;
    std::vector<std::vector<Vec3>> retiredVertices;
    std::vector<std::vector<std::int32_t>> retiredTriangles;
    std::vector<std::unique_ptr<btOptimizedBvh>> retiredTrees;
    // Search trees of meshes built so far, by triangle list: a mesh of the same triangles (the
    // patches of one detail) copies and refits one instead of building its own.
    struct TreeTemplate {
        // A copy of the list, so a template stays usable after the collider it was made from
        // changes its mesh or is destroyed.
        std::vector<std::int32_t> triangles;
        std::size_t vertexCount = 0;
        std::unique_ptr<btOptimizedBvh> tree;
    };
    std::vector<TreeTemplate> treeTemplates;

    ~WorldState() {
        // Bullet objects go before the world that holds them.
        if (world) {
            // Constraints refer to bodies, so they leave before the bodies do.
            for (auto& j : joints)
                if (j->constraint) world->removeConstraint(j->constraint.get());
            for (auto& b : bodies)
                if (b->body && b->inWorld) world->removeRigidBody(b->body.get());
            for (auto& c : colliders)
                if (c->object) world->removeCollisionObject(c->object.get());
        }
        joints.clear();
        bodies.clear();
        colliders.clear();
        // The world goes before the solver, broadphase and dispatcher it was given pointers to,
        // and the dispatcher before the configuration it was made from. The retired shapes and
        // arrays are destroyed after this body, as members.
        world.reset();
        solver.reset();
        broadphase.reset();
        dispatcher.reset();
        config.reset();
    }

    // The Bullet world is made on first need, so a scene without physics does not pay for one.
    // Code that can run before a Sync therefore has to test `world` or call this first.
    void EnsureWorld() {
        if (world) return;
        config = std::make_unique<btDefaultCollisionConfiguration>();
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world =
            std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
        // Static objects and triggers get their bounds refreshed when they move, not every step.
        world->setForceUpdateAllAabbs(false);
    }

    // Finds the collider behind a Bullet hit. For a body, childIndex is a place in its parts; when
    // a single shape stands in for the compound, Bullet gives no child (-1) and the sole part is
    // the answer. The result can be nullptr, also for a part that was unregistered after the body
    // was built.
    ColliderSlot* SlotOf(const btCollisionObject* o, int childIndex) const {
        if (!o) return nullptr;
        if (o->getUserIndex() == kColliderObject) return static_cast<ColliderSlot*>(o->getUserPointer());
        if (o->getUserIndex() == kBodyObject) {
            auto* b = static_cast<BodySlot*>(o->getUserPointer());
            if (childIndex >= 0 && childIndex < static_cast<int>(b->parts.size())) return b->parts[childIndex];
            if (b->parts.size() == 1) return b->parts[0];
        }
        return nullptr;
    }
    // nullptr means the object is static, which is what the pairing rules and cast filters test
    // for.
    static Rigidbody* OwnerOf(const btCollisionObject* o) {
        if (!o) return nullptr;
        if (o->getUserIndex() == kColliderObject) return static_cast<ColliderSlot*>(o->getUserPointer())->owner;
        if (o->getUserIndex() == kBodyObject) return static_cast<BodySlot*>(o->getUserPointer())->rb;
        return nullptr;
    }
    // Reads the trigger state the object was built with, which is what Bullet holds, and not a
    // field that may have been changed since.
    static bool IsTriggerObject(const btCollisionObject* o) {
        return o && o->getUserIndex() == kColliderObject &&
               static_cast<ColliderSlot*>(o->getUserPointer())->builtTrigger;
    }

    void Sync(const Vec3& gravity, float dt, bool forStep);
    void ResolveOwners();
    void BuildCollider(ColliderSlot& cs);
    void AddOwnObject(ColliderSlot& cs);
    void BuildTree(ColliderSlot& cs, bool addObject);
    void BuildTreesNear(const btVector3& lo, const btVector3& hi);
    void BuildTreesNearBodies(float dt);
    void BuildBody(BodySlot& bs);
    void BuildJoint(JointSlot& js);
    void ApplyBodyParameters(const Vec3& gravity, float dt);
    void WriteBack();
    std::vector<TriggerPair> FindTouching();
    void EndStep();
    void FreeRetired();
};

// --- installation ---

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(&engine), state_(std::make_unique<WorldState>()) {
    Installed().push_back(this);
    engine.AddModule(*this);
    // Components enabled before this world existed found no world to register with, so they are
    // collected here. The order of the three loops does not affect ownership, which is worked out
    // at the next Sync.
    Scene& scene = engine.scene();
    for (Rigidbody* rb : scene.FindObjectsOfType<Rigidbody>())
        if (rb->isActiveAndEnabled()) Register(*rb);
    for (Collider* c : scene.FindObjectsOfType<Collider>())
        if (c->isActiveAndEnabled()) Register(*c);
    for (HingeJoint* j : scene.FindObjectsOfType<HingeJoint>())
        if (j->isActiveAndEnabled()) Register(*j);
}

PhysicsWorld::~PhysicsWorld() {
    // Components may outlive the world. Clearing their pointers first keeps their destructors from
    // calling back into it.
    DetachAll();
    engine_->RemoveModule(*this);
    auto& v = Installed();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// Gives the first world installed for the engine, or nullptr when there is none; callers such as
// Collider::OnEnabled test for that.
PhysicsWorld* PhysicsWorld::Of(Engine& engine) {
    for (PhysicsWorld* w : Installed())
        if (w->engine_ == &engine) return w;
    return nullptr;
}

PhysicsWorld* PhysicsWorld::Of(const Scene& scene) { return Of(scene.engine()); }

// A refused value leaves the old gravity in force. The new one reaches the bodies at the next
// step, when ApplyBodyParameters sets it on each dynamic body.
void PhysicsWorld::SetGravity(const Vec3& g) {
    if (!IsFinite(g)) {
        Log::Error("PhysicsWorld: SetGravity refused a gravity that is not finite");
        return;
    }
    gravity_ = g;
}

std::size_t PhysicsWorld::triggerPairCount() const { return state_->pairs.size(); }

// Clears the components' pointers before their slots are freed, then puts an empty state in place
// so that state_ is not null afterwards. Unlike Unregister, it sends no leave calls and does not
// copy body velocities back to the components.
void PhysicsWorld::DetachAll() {
    for (auto& c : state_->colliders) {
        c->collider->slot_ = nullptr;
        c->collider->world_ = nullptr;
    }
    for (auto& b : state_->bodies) {
        b->rb->slot_ = nullptr;
        b->rb->world_ = nullptr;
    }
    for (auto& j : state_->joints) {
        j->joint->slot_ = nullptr;
        j->joint->world_ = nullptr;
    }
    state_ = std::make_unique<WorldState>();
}

void PhysicsWorld::OnSceneUnloading(Scene&) {
    // The scene's objects go without trigger calls; the next scene starts a fresh world.
    DetachAll();
    steps_ = 0;
}

btDiscreteDynamicsWorld& PhysicsWorld::native() {
    // Pending component changes are brought in first, so the caller sees the scene as it stands.
    // The reference holds until DetachAll replaces the state, for example at a scene switch.
    if (!state_->inStep) Sync();
    state_->EnsureWorld();
    return *state_->world;
}

// --- registration ---

void PhysicsWorld::Register(Collider& c) {
    // Registering twice has no effect. The new slot starts with `built` and `ownerResolved` false,
    // so the next Sync finds its owner and builds its shape even when no body has come or gone.
    if (c.slot_) return;
    auto slot = std::make_unique<ColliderSlot>();
    slot->collider = &c;
    slot->serial = state_->nextSerial++;
    c.slot_ = slot.get();
    c.world_ = this;
    state_->colliders.push_back(std::move(slot));
}

namespace {
void SendPair(Scene& scene, Collider& first, Collider& second, bool enter) {
    // The first call runs component code that may destroy either collider, so both handles are
    // tested before the second call uses the references again.
    Handle<Collider> h1(first), h2(second);
    if (enter)
        scene.SendTriggerEnter(first.object(), second);
    else
        scene.SendTriggerLeave(first.object(), second);
    if (!h1 || !h2) return;
    if (enter)
        scene.SendTriggerEnter(second.object(), first);
    else
        scene.SendTriggerLeave(second.object(), first);
}

// The trigger side of a pair is told first.
void Dispatch(Scene& scene, const TriggerPair& p, bool enter) {
    // False only when b alone is a trigger. With two triggers a goes first, the one registered
    // earlier.
    const bool aFirst = p.ca->isTrigger || !p.cb->isTrigger;
    if (aFirst)
        SendPair(scene, *p.ca, *p.cb, enter);
    else
        SendPair(scene, *p.cb, *p.ca, enter);
}
}  // namespace

void PhysicsWorld::Unregister(Collider& c) {
    ColliderSlot* slot = c.slot_;
    if (!slot || c.world_ != this) return;
    WorldState& s = *state_;
    // Leave every volume first, while the collider is still whole.
    std::vector<TriggerPair> ending;
    for (const TriggerPair& p : s.pairs)
        if (p.a == slot->serial || p.b == slot->serial) ending.push_back(p);
    // The pairs leave the set before any call goes out. A callback that disables the other
    // collider then no longer finds them, and no pair gets a second leave call.
    s.pairs.erase(std::remove_if(s.pairs.begin(), s.pairs.end(),
                                 [&](const TriggerPair& p) { return p.a == slot->serial || p.b == slot->serial; }),
                  s.pairs.end());
    Scene& scene = engine_->scene();
    for (const TriggerPair& p : ending) Dispatch(scene, p, false);

    slot = c.slot_;  // a callback may have run; the slot stays until removed here
    // A callback may already have unregistered this collider, and then nothing is left to remove.
    if (!slot) return;
    // Bullet keeps a bare pointer to the object, so it must be taken out of the world before the
    // slot that owns it is erased.
    if (slot->object && s.world) s.world->removeCollisionObject(slot->object.get());
    if (slot->body) {
        slot->body->dirty = true;
        // The entry is set to null and not erased, so that the places of the other parts still
        // match the child numbers of the old compound. Readers of `parts` must expect null until
        // BuildBody fills the list again.
        auto& parts = slot->body->parts;
        // The compound keeps pointing at the shape until the body is rebuilt.
        std::replace(parts.begin(), parts.end(), slot, static_cast<ColliderSlot*>(nullptr));
    }
    if (slot->shape) s.retiredShapes.push_back(std::move(slot->shape));
    if (slot->tree) s.retiredTrees.push_back(std::move(slot->tree));
    if (slot->meshInterface) s.retiredMeshes.push_back(std::move(slot->meshInterface));
    c.slot_ = nullptr;
    c.world_ = nullptr;
    s.colliders.erase(
        std::find_if(s.colliders.begin(), s.colliders.end(), [&](const auto& p) { return p.get() == slot; }));
}

// Takes over a mesh collider's arrays before they change. Moving a vector keeps its buffer, so the
// addresses the old shape reads stay valid until FreeRetired. For a collider that is not
// registered here the arrays are left with the caller, as no shape uses them.
void PhysicsWorld::RetireMesh(MeshCollider& c, std::vector<Vec3>&& vertices, std::vector<std::int32_t>&& triangles) {
    ColliderSlot* slot = c.slot_;
    if (!slot || c.world_ != this) return;
    WorldState& s = *state_;
    if (slot->object) {
        s.world->removeCollisionObject(slot->object.get());
        slot->object.reset();
    }
    if (slot->body) {
        slot->body->dirty = true;
        std::replace(slot->body->parts.begin(), slot->body->parts.end(), slot, static_cast<ColliderSlot*>(nullptr));
        slot->body = nullptr;
    }
    if (slot->shape) s.retiredShapes.push_back(std::move(slot->shape));
    if (slot->tree) s.retiredTrees.push_back(std::move(slot->tree));
    if (slot->meshInterface) s.retiredMeshes.push_back(std::move(slot->meshInterface));
    s.retiredVertices.push_back(std::move(vertices));
    s.retiredTriangles.push_back(std::move(triangles));
    // The next Sync sees the slot as not built and makes a shape from the new mesh.
    slot->built = false;
    // Without this, BuildTreesNear could pick a slot that has no shape any more.
    slot->treePending = false;
}

void PhysicsWorld::Register(Rigidbody& rb) {
    if (rb.slot_) return;
    auto slot = std::make_unique<BodySlot>();
    slot->rb = &rb;
    slot->serial = state_->nextSerial++;
    rb.slot_ = slot.get();
    rb.world_ = this;
    state_->bodies.push_back(std::move(slot));
    // Colliders already registered on this object or below it may now belong to this body: a
    // static collider on a child object becomes a part of it at the next Sync.
    state_->ownersDirty = true;
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    BodySlot* slot = rb.slot_;
    if (!slot || rb.world_ != this) return;
    WorldState& s = *state_;
    if (slot->body) {
        // Keep the motion for a later enable.
        rb.velocity_ = FromBullet(slot->body->getLinearVelocity());
        // BuildBody gives both velocities to the new Bullet body when this component is enabled
        // again, so a body resumes the motion it had.
        rb.angularVelocity_ = FromBullet(slot->body->getAngularVelocity());
        for (auto& j : s.joints)
            if (j->constraint && (j->builtA == slot->body.get() || j->builtB == slot->body.get())) {
                // A constraint points at its two bodies and must go before either of them. With
                // the recorded bodies cleared, BuildJoint tries again at later Syncs and builds
                // the joint once its bodies are back.
                s.world->removeConstraint(j->constraint.get());
                j->constraint.reset();
                j->builtA = j->builtB = nullptr;
            }
        if (slot->inWorld) s.world->removeRigidBody(slot->body.get());
    }
    for (auto& c : s.colliders)
        if (c->body == slot) {
            // These parts point at a slot that is about to be freed. Triggers of the body have no
            // `body` set and are found through ownersDirty instead.
            c->body = nullptr;
            c->childIndex = -1;
            c->built = false;  // rebuilt as a collider of its own (or of another body)
        }
    if (slot->compound) s.retiredShapes.push_back(std::move(slot->compound));
    rb.slot_ = nullptr;
    rb.world_ = nullptr;
    s.bodies.erase(std::find_if(s.bodies.begin(), s.bodies.end(), [&](const auto& p) { return p.get() == slot; }));
    s.ownersDirty = true;
}

void PhysicsWorld::Register(HingeJoint& j) {
    if (j.slot_) return;
    auto slot = std::make_unique<JointSlot>();
    slot->joint = &j;
    slot->serial = state_->nextSerial++;
    j.slot_ = slot.get();
    j.world_ = this;
    state_->joints.push_back(std::move(slot));
}

void PhysicsWorld::Unregister(HingeJoint& j) {
    JointSlot* slot = j.slot_;
    if (!slot || j.world_ != this) return;
    WorldState& s = *state_;
    // A constraint exists once a Sync has built it, so a joint removed before that has nothing in
    // Bullet to take out.
    if (slot->constraint && s.world) s.world->removeConstraint(slot->constraint.get());
    j.slot_ = nullptr;
    j.world_ = nullptr;
    s.joints.erase(std::find_if(s.joints.begin(), s.joints.end(), [&](const auto& p) { return p.get() == slot; }));
}

// --- bringing Bullet up to date ---

void PhysicsWorld::Sync() {
    // A query made while Bullet is stepping works on the world as it is at that moment.
    if (state_->inStep) return;
    // Outside a step, dt serves to judge which mesh trees will be needed soon. With forStep false,
    // forces stored on the bodies stay pending for the next real step.
    state_->Sync(gravity_, engine_->time().fixedDeltaTime(), false);
}

// Finds the body each collider belongs to by walking from its object up through the parents. The
// first registered body wins, so one on the object itself goes before one on an ancestor, and a
// disabled body is passed over because it has no slot.
void WorldState::ResolveOwners() {
    for (auto& cs : colliders) {
        if (!ownersDirty && cs->ownerResolved) continue;
        Rigidbody* owner = nullptr;
        for (const SceneObject* o = &cs->collider->object(); o && !owner; o = o->parent())
            for (Rigidbody* rb : o->GetComponents<Rigidbody>())
                if (rb->slot_) {
                    owner = rb;
                    break;
                }
        if (owner != cs->owner) {
            // The former body must drop this part from its compound, and the collider must be
            // built anew because it changes from an object of its own to a part of a body, or
            // back.
            if (cs->body) cs->body->dirty = true;
            cs->owner = owner;
            cs->built = false;
        }
        cs->ownerResolved = true;
    }
    ownersDirty = false;
}

void WorldState::BuildCollider(ColliderSlot& cs) {
    Collider& c = *cs.collider;
    // Takes the collider out of Bullet in whichever form it was in: an object of its own or a part
    // of a compound. The old shape is retired and not freed, since a compound may still point at
    // it until BuildBody runs.
    if (cs.object) {
        world->removeCollisionObject(cs.object.get());
        cs.object.reset();
    }
    if (cs.body) {
        cs.body->dirty = true;
        std::replace(cs.body->parts.begin(), cs.body->parts.end(), &cs, static_cast<ColliderSlot*>(nullptr));
        cs.body = nullptr;
        cs.childIndex = -1;
    }
    if (cs.shape) retiredShapes.push_back(std::move(cs.shape));
    if (cs.tree) retiredTrees.push_back(std::move(cs.tree));
    if (cs.meshInterface) retiredMeshes.push_back(std::move(cs.meshInterface));
    // CreateShape sets this flag and the mesh interface on the slot again, so both are emptied
    // before it is called.
    cs.treePending = false;

    // Set before the shape is tried, so a collider that cannot be built is logged once and then
    // left alone until one of the recorded values below changes.
    cs.built = true;
    cs.builtKey = c.shapeKey();
    cs.builtTrigger = c.isTrigger;
    cs.builtScale = c.object().transform().lossyScale();
    cs.builtCenter = c.center;
    btCollisionShape* shape = c.CreateShape(cs.builtScale, cs);
    if (!shape) return;  // logged by the collider
    cs.shape.reset(shape);
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 half = (hi - lo) * btScalar(0.5);
    // The thinnest half size decides when a move is swept for triggers: a box of 4 by 2 by 0.2
    // gives 0.1, so a move of more than 0.05 in one step is swept.
    cs.minHalfExtent = static_cast<float>(std::min({half.x(), half.y(), half.z()}));
    cs.convex = shape->isConvex();

    if (cs.treePending && cs.owner) BuildTree(cs, false);  // meshes that move are needed at once
    if (cs.owner && !cs.builtTrigger) {
        // A solid collider of a body gets no object of its own; BuildBody puts its shape into the
        // compound later in the same Sync. The owner's slot exists because ResolveOwners accepts
        // only registered bodies.
        cs.owner->slot_->dirty = true;  // joins the body's compound
        return;
    }
    // Still pending means a mesh without a body, as an owned one got its tree above. Only its
    // world bounds are noted, which is enough for BuildTreesNear to decide when to finish it.
    if (cs.treePending) {
        const Pose pose = ShapePose(c);
        cs.poseP = cs.prevP = pose.p;
        cs.poseR = cs.prevR = pose.r;
        shape->getAabb(ToBullet(pose.p, pose.r), cs.worldMin, cs.worldMax);
        return;  // enters the world with its tree, when something comes near
    }
    AddOwnObject(cs);
}

// Gives a pending mesh shape its search tree. addObject is true for a mesh waiting outside the
// world, which then enters it, and false for one that belongs to a body, where BuildCollider
// carries on itself. The casts hold because treePending is set by MeshCollider::CreateShape.
void WorldState::BuildTree(ColliderSlot& cs, bool addObject) {
    auto* shape = static_cast<btBvhTriangleMeshShape*>(cs.shape.get());
    const auto& mesh = static_cast<const MeshCollider&>(*cs.collider);
    const TreeTemplate* match = nullptr;
    // The positions may differ between the two meshes: a tree's layout can serve any mesh with the
    // same triangle list, as long as its bounds are refitted. The vertex count is compared first
    // because it is cheap.
    for (const TreeTemplate& t : treeTemplates)
        if (t.vertexCount == mesh.vertices().size() && t.triangles == mesh.triangles()) match = &t;
    if (match) {
        auto tree = std::make_unique<btOptimizedBvh>(*match->tree);
        // Recomputes the bounds of the copied nodes from this mesh's own positions; with the
        // template's bounds, queries would miss triangles.
        tree->refit(shape->getMeshInterface(), shape->getLocalAabbMin(), shape->getLocalAabbMax());
        shape->setOptimizedBvh(tree.get(), shape->getLocalScaling());
        // The shape does not own a tree that is set from outside, so the slot keeps it alive for
        // as long as the shape may use it.
        cs.tree = std::move(tree);
    } else {
        shape->buildOptimizedBvh();
        // The limit bounds both the memory and the number of lists compared above. Once eight
        // templates exist, a mesh that matches none still builds its own tree but does not become
        // a template.
        if (treeTemplates.size() < 8)
            treeTemplates.push_back({mesh.triangles(), mesh.vertices().size(),
                                     std::make_unique<btOptimizedBvh>(*shape->getOptimizedBvh())});
    }
    cs.treePending = false;
    if (addObject) AddOwnObject(cs);
}

// Finishes the waiting static meshes whose bounds overlap the box lo..hi. Casts and moving bodies
// must call this first, because a pending mesh is not in Bullet and would not be hit.
void WorldState::BuildTreesNear(const btVector3& lo, const btVector3& hi) {
    for (auto& cs : colliders)
        if (cs->treePending && !cs->owner && TestAabbAgainstAabb2(lo, hi, cs->worldMin, cs->worldMax))
            BuildTree(*cs, true);
}

void WorldState::BuildTreesNearBodies(float dt) {
    bool any = false;
    for (auto& cs : colliders) any = any || (cs->treePending && !cs->owner);
    // Most of the work below is one pass over all colliders per body, so it is skipped when no
    // mesh is waiting.
    if (!any) return;
    for (auto& bs : bodies) {
        if (!bs->inWorld || bs->parts.empty()) continue;
        btVector3 lo, hi;
        bs->body->getAabb(lo, hi);
        // Reach: where the body may get to within the next two steps, and a metre more.
        const btScalar reach = bs->body->getLinearVelocity().length() * dt * 2 + 1;
        // A body moving at 10 units per second with a step of 0.02 has a reach of 10 * 0.02 * 2 +
        // 1 = 1.4 on each side.
        BuildTreesNear(lo - btVector3(reach, reach, reach), hi + btVector3(reach, reach, reach));
    }
    for (auto& cs : colliders) {
        // What remains here are triggers that belong to a body. They have an object but no
        // velocity of their own, so their bounds are widened by a fixed metre.
        if (!cs->object || !cs->owner) continue;
        btVector3 lo, hi;
        cs->object->getCollisionShape()->getAabb(cs->object->getWorldTransform(), lo, hi);
        BuildTreesNear(lo - btVector3(1, 1, 1), hi + btVector3(1, 1, 1));
    }
}

// Puts a static collider or a trigger into the world as an object of its own. Solid colliders of a
// body do not come here.
void WorldState::AddOwnObject(ColliderSlot& cs) {
    Collider& c = *cs.collider;
    btCollisionShape* shape = cs.shape.get();
    Pose pose = ShapePose(c);
    if (!IsFinite(pose.p) || !IsFinite(pose.r)) {
        Log::Error("Collider '" + NameOf(c) + "': the object's pose is not finite; the collider stays at the origin");
        // Sync compares poses later and would report the same bad pose again; the flag keeps that
        // to one line until the pose is finite once more.
        cs.badPoseLogged = true;
        pose = Pose{};
    }
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(shape);
    obj->setUserIndex(kColliderObject);
    obj->setUserPointer(&cs);
    obj->setWorldTransform(ToBullet(pose.p, pose.r));
    obj->setFriction(c.friction);
    obj->setRestitution(c.bounciness);
    cs.poseP = cs.prevP = pose.p;
    cs.poseR = cs.prevR = pose.r;
    // Static objects do not pair with the static group. Kinematic bodies are put in that group
    // too, so Bullet spends no time on pairs in which neither side can be pushed.
    int group = kGroupStatic, mask = kMaskAll ^ kGroupStatic;
    if (cs.builtTrigger) {
        obj->setCollisionFlags(
            btCollisionObject::CF_NO_CONTACT_RESPONSE |
            (cs.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
        group = kGroupTrigger;
        // Bullet needs both sides to accept a pair, so mask 0 keeps triggers out of the simulation
        // altogether. The contact tests in FindTouching still reach them, because their callbacks
        // replace the mask test with one of their own.
        mask = 0;
    } else {
        obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    }
    // Bounds are refreshed when the object moves (the world does not update sleeping ones).
    obj->forceActivationState(ISLAND_SLEEPING);
    world->addCollisionObject(obj.get(), group, mask);
    cs.object = std::move(obj);
}

// Builds or refreshes the Bullet body of a Rigidbody from its colliders and fields. The
// btRigidBody is made once and then altered in place, so its velocity lasts through a rebuild and
// joints that point at it stay valid.
void WorldState::BuildBody(BodySlot& bs) {
    Rigidbody& rb = *bs.rb;
    if (bs.inWorld) {
        // The body is out of the world while its shape, mass and group change, and adding it again
        // below gives it a fresh broadphase entry with the new values.
        world->removeRigidBody(bs.body.get());
        bs.inWorld = false;
    }
    const bool kinematic = rb.isKinematic;
    Pose pose = WorldPose(rb.object());
    if (!IsFinite(pose.p) || !IsFinite(pose.r)) {
        if (!bs.badPoseLogged)
            Log::Error("Rigidbody '" + NameOf(rb) + "': the object's pose is not finite; the body stays where it was");
        bs.badPoseLogged = true;
        pose = bs.body ? Pose{FromBullet(bs.body->getWorldTransform().getOrigin()),
                              FromBullet(bs.body->getWorldTransform().getRotation())}
                       : Pose{};
    }
    const Quat inv = glm::conjugate(pose.r);

    auto compound = std::make_unique<btCompoundShape>(true);
    // Parts are collected afresh in registration order, and childIndex, `parts`, `partLocal` and
    // the compound's children all share one numbering. SlotOf depends on this to turn a hit on a
    // child into a collider.
    bs.parts.clear();
    for (auto& cs : colliders) {
        if (cs->owner != &rb || !cs->shape || cs->builtTrigger) continue;
        if (!kinematic && cs->shape->isConcave()) {
            if (!cs->skipLogged)
                Log::Error("MeshCollider '" + NameOf(*cs->collider) +
                           "': a triangle mesh cannot move with a dynamic body; skipped");
            cs->skipLogged = true;
            // The shape itself stays in the slot, so when the body becomes kinematic the rebuild
            // takes the mesh in without creating it again.
            cs->body = nullptr;
            continue;
        }
        // The part's pose is expressed in the body's frame: a collider at (7, 0, 0) on a body at
        // (5, 0, 0) that is turned 90 degrees about z lies at (0, -2, 0) in the body.
        const Pose pp = ShapePose(*cs->collider);
        btTransform local(ToBullet(glm::normalize(inv * pp.r)), ToBullet(inv * (pp.p - pose.p)));
        compound->addChildShape(local, cs->shape.get());
        cs->body = &bs;
        cs->childIndex = static_cast<int>(bs.parts.size());
        bs.parts.push_back(cs.get());
    }

    float mass = rb.mass;
    // The negated test also catches NaN, besides zero and negative masses.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        if (!bs.badMassLogged) Log::Error("Rigidbody '" + NameOf(rb) + "': mass must be positive and finite; using 1");
        bs.badMassLogged = true;
        mass = 1.0f;
    }
    // Mass 0 tells Bullet that forces and contacts do not move the body.
    const btScalar m = kinematic ? btScalar(0) : btScalar(mass);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        // A body without colliders still needs an inertia for torques to turn it, so it borrows
        // that of a sphere of radius 0.5: with mass 1 this is 0.4 * 1 * 0.25 = 0.1 on each axis.
        if (bs.parts.empty())
            btSphereShape(0.5).calculateLocalInertia(m, inertia);
        else
            compound->calculateLocalInertia(m, inertia);
    }
    // A single convex collider at the body's origin is the body's shape itself, which Bullet's
    // continuous collision needs (it sweeps convex shapes only).
    bs.partLocal.clear();
    for (int i = 0; i < compound->getNumChildShapes(); ++i) bs.partLocal.push_back(compound->getChildTransform(i));
    btCollisionShape* shape = compound.get();
    if (bs.parts.size() == 1 && bs.parts[0]->convex) {
        const btTransform& t = bs.partLocal[0];
        // An offset or turned part must stay inside the compound, because a bare shape sits
        // exactly at the body's origin. The tolerance lets rounding in the pose arithmetic pass.
        if (t.getOrigin().fuzzyZero() && t.getRotation().angleShortestPath(btQuaternion::getIdentity()) < 1e-6) {
            shape = bs.parts[0]->shape.get();
            bs.partLocal[0] = btTransform::getIdentity();
        }
    }
    const btTransform xf = ToBullet(pose.p, pose.r);
    if (!bs.body) {
        btRigidBody::btRigidBodyConstructionInfo info(m, nullptr, shape, inertia);
        info.m_startWorldTransform = xf;
        bs.body = std::make_unique<btRigidBody>(info);
        bs.body->setUserIndex(kBodyObject);
        bs.body->setUserPointer(&bs);
        // Motion stored on the component, such as that kept by Unregister, goes into a newly made
        // body. An existing body already has its velocity.
        if (!kinematic) {
            bs.body->setLinearVelocity(ToBullet(rb.velocity_));
            bs.body->setAngularVelocity(ToBullet(rb.angularVelocity_));
        }
    } else {
        bs.body->setCollisionShape(shape);
        bs.body->setMassProps(m, inertia);
        bs.body->setCenterOfMassTransform(xf);
    }
    // The old compound can be let go now that the body has its new shape. Retiring it keeps it
    // until all bodies have been rebuilt.
    if (bs.compound) retiredShapes.push_back(std::move(bs.compound));
    bs.compound = std::move(compound);

    btRigidBody& body = *bs.body;
    // Setting a mass of 0 makes Bullet mark the body static, so both flags are cleared before the
    // right one is set.
    int flags =
        body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        // A kinematic body is moved by its component and must not fall asleep between moves.
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags);
        // A dynamic body is woken by a rebuild, since what it rests on or how much it weighs may
        // have changed.
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
    // Bullet derives a kinematic body's velocity from the difference between this transform and
    // the current one. Making them equal keeps a rebuild from being read as a move.
    body.setInterpolationWorldTransform(xf);
    body.updateInertiaTensor();
    if (!bs.parts.empty()) {
        // Bullet has one friction and one bounciness per body, so the first part, the collider
        // registered earliest, supplies both.
        body.setFriction(bs.parts.front()->collider->friction);
        body.setRestitution(bs.parts.front()->collider->bounciness);
    }
    body.setCcdMotionThreshold(0);
    if (rb.continuousCollision && !kinematic && !bs.parts.empty()) {
        btVector3 lo, hi;
        bs.compound->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * btScalar(0.5);
        // For a body 1 by 0.2 by 1 the smallest half size is 0.1: a move of more than 0.05 in a
        // step is swept, with a sphere of radius 0.08 that fits inside the body. The floor of 0.01
        // keeps flat shapes from getting a threshold of 0, which would turn sweeping off.
        const btScalar r = std::max(btScalar(0.01), std::min({half.x(), half.y(), half.z()}));
        body.setCcdMotionThreshold(r * btScalar(0.5));
        body.setCcdSweptSphereRadius(r * btScalar(0.8));
    }
    const int group = kinematic ? kGroupStatic : kGroupDynamic;
    // A body without parts collides with nothing, and a kinematic one does not pair with static or
    // other kinematic objects.
    const int mask = bs.parts.empty() ? 0 : (kinematic ? kMaskAll ^ kGroupStatic : kMaskAll);
    world->addRigidBody(&body, group, mask);
    bs.inWorld = true;
    bs.dirty = false;
    bs.builtKinematic = kinematic;
    // Records the component's own value and not the 1 that may have replaced it. A mass of 0 would
    // otherwise look changed at each Sync and cause endless rebuilds.
    bs.builtMass = rb.mass;
    bs.builtCcd = rb.continuousCollision;
    bs.writtenP = bs.prevP = pose.p;
    bs.writtenR = bs.prevR = pose.r;
}

// Runs at each Sync and returns early while nothing has changed. Sync calls it after the bodies
// are built, as it needs their Bullet objects and current poses.
void WorldState::BuildJoint(JointSlot& js) {
    HingeJoint& j = *js.joint;
    Rigidbody* a = nullptr;
    for (Rigidbody* rb : j.object().GetComponents<Rigidbody>())
        if (rb->slot_) {
            a = rb;
            break;
        }
    Rigidbody* b = j.connectedBody.get();
    btRigidBody* ba = a ? a->slot_->body.get() : nullptr;
    btRigidBody* bb = b && b->slot_ ? b->slot_->body.get() : nullptr;
    // A joint without a constraint does not count as the same, so one that waits for a body is
    // tried again each time.
    const bool same = js.constraint && ba == js.builtA && bb == js.builtB && b == js.builtConnected &&
                      j.anchor == js.builtAnchor && j.axis == js.builtAxis && j.useLimits == js.builtLimits &&
                      j.minAngle == js.builtMin && j.maxAngle == js.builtMax;
    if (same) return;
    if (js.constraint) {
        world->removeConstraint(js.constraint.get());
        js.constraint.reset();
    }
    js.builtA = ba;
    js.builtB = bb;
    js.builtConnected = b;
    js.builtAnchor = j.anchor;
    js.builtAxis = j.axis;
    js.builtLimits = j.useLimits;
    js.builtMin = j.minAngle;
    js.builtMax = j.maxAngle;
    // Builds nothing while the object has no body, while a connected body is named but not
    // registered, or when both sides are the same body.
    if (!ba || (b && !bb) || b == a) return;  // waits for its bodies
    const Transform& t = j.object().transform();
    const Vec3 anchorW = t.TransformPoint(j.anchor);
    const Vec3 axisW = SafeNormalize(t.TransformDirection(j.axis));
    if (axisW == Vec3(0.0f) || !IsFinite(anchorW)) {
        Log::Error("HingeJoint '" + NameOf(j) + "': the axis is zero or the anchor is not finite; not built");
        return;
    }
    // Turns the world anchor and axis into one body's frame. The axis is a direction, so it takes
    // the rotation but not the translation. Both bodies start from the same world values, so the
    // two anchors coincide when the joint is made.
    auto local = [](const btRigidBody& body, const Vec3& p, const Vec3& d) {
        const btTransform inv = body.getWorldTransform().inverse();
        return std::pair{inv * ToBullet(p), inv.getBasis() * ToBullet(d)};
    };
    const auto [pivotA, axisA] = local(*ba, anchorW, axisW);
    if (bb) {
        const auto [pivotB, axisB] = local(*bb, anchorW, axisW);
        js.constraint = std::make_unique<btHingeConstraint>(*ba, *bb, pivotA, pivotB, axisA, axisB);
    } else {
        js.constraint = std::make_unique<btHingeConstraint>(*ba, pivotA, axisA);
    }
    // The fields are in degrees and Bullet takes radians: -90 to 90 becomes about -1.57 to 1.57.
    if (j.useLimits) js.constraint->setLimit(j.minAngle * kDeg2Rad, j.maxAngle * kDeg2Rad);
    // The flag `true` turns off collisions between the two hinged bodies.
    world->addConstraint(js.constraint.get(), true);
}

// The order matters. BuildCollider needs the owners; bodies gather the colliders' shapes and are
// marked dirty by them; joints take the bodies' Bullet objects. Poses come after that, and mesh
// trees last, because they are chosen by the updated bounds.
void WorldState::Sync(const Vec3& gravity, float dt, bool forStep) {
    EnsureWorld();
    ResolveOwners();
    for (auto& cs : colliders) {
        Collider& c = *cs->collider;
        if (!cs->built || !(c.shapeKey() == cs->builtKey) || c.isTrigger != cs->builtTrigger ||
            c.center != cs->builtCenter || c.object().transform().lossyScale() != cs->builtScale)
            BuildCollider(*cs);
    }
    for (auto& bs : bodies) {
        const Rigidbody& rb = *bs->rb;
        if (rb.isKinematic != bs->builtKinematic || rb.mass != bs->builtMass || rb.continuousCollision != bs->builtCcd)
            bs->dirty = true;
        if (bs->dirty || !bs->body) BuildBody(*bs);
    }
    for (auto& js : joints) BuildJoint(*js);
    // By now each body that held a retired shape has a new compound, so the old shapes and their
    // data can be freed.
    FreeRetired();

    // Poses written by components: kinematic moves, teleports, moved static colliders.
    for (auto& bs : bodies) {
        const Pose p = WorldPose(bs->rb->object());
        // The last pose exchanged with the object is kept in writtenP and writtenR, so a
        // difference means that something other than the simulation moved it.
        if (Same(p, bs->writtenP, bs->writtenR)) continue;
        if (!IsFinite(p.p) || !IsFinite(p.r)) {
            if (!bs->badPoseLogged)
                Log::Error("Rigidbody '" + NameOf(*bs->rb) +
                           "': the object's pose is not finite; the body stays where it was");
            bs->badPoseLogged = true;
            continue;
        }
        bs->badPoseLogged = false;
        btRigidBody& body = *bs->body;
        const btTransform xf = ToBullet(p.p, p.r);
        if (bs->builtKinematic) {
            // prevP stays as it was, so FindTouching sweeps the way from the last step's pose to
            // this one.
            body.setWorldTransform(xf);  // the step derives the body's velocity from the move
        } else {
            body.setCenterOfMassTransform(xf);
            body.setInterpolationWorldTransform(xf);
            // A sleeping body would not react to its new surroundings. Its velocity is kept
            // through the move.
            body.activate(true);
            bs->prevP = p.p;  // a teleport is not swept
            bs->prevR = p.r;
        }
        // Bullet was told not to refresh the bounds of all objects at each step, so an object
        // moved by hand needs this call, or queries would look for it in the old place.
        world->updateSingleAabb(&body);
        bs->writtenP = p.p;
        bs->writtenR = p.r;
    }
    for (auto& cs : colliders) {
        if (!cs->object && !cs->treePending) continue;
        const Pose p = ShapePose(*cs->collider);
        if (Same(p, cs->poseP, cs->poseR)) continue;
        if (cs->treePending) {
            if (!IsFinite(p.p) || !IsFinite(p.r)) continue;
            // A waiting mesh has no object to move; updating its bounds is enough for it to be
            // finished in the right place later.
            cs->poseP = p.p;
            cs->poseR = p.r;
            cs->shape->getAabb(ToBullet(p.p, p.r), cs->worldMin, cs->worldMax);
            continue;
        }
        if (!IsFinite(p.p) || !IsFinite(p.r)) {
            if (!cs->badPoseLogged)
                Log::Error("Collider '" + NameOf(*cs->collider) +
                           "': the object's pose is not finite; the collider stays where it was");
            cs->badPoseLogged = true;
            continue;
        }
        cs->badPoseLogged = false;
        cs->object->setWorldTransform(ToBullet(p.p, p.r));
        world->updateSingleAabb(cs->object.get());
        cs->poseP = p.p;
        cs->poseR = p.r;
    }
    BuildTreesNearBodies(dt);
    if (forStep) ApplyBodyParameters(gravity, dt);
}

void WorldState::FreeRetired() {
    retiredShapes.clear();  // shapes first: a mesh shape reads its arrays while it goes
    retiredMeshes.clear();
    retiredVertices.clear();
    retiredTriangles.clear();
    retiredTrees.clear();
}

// Hands each body's fields and the forces gathered since the last step to Bullet. It runs only in
// a Sync made for a step, so a cast between steps does not use the forces up.
void WorldState::ApplyBodyParameters(const Vec3& gravity, float dt) {
    for (auto& bs : bodies) {
        Rigidbody& rb = *bs->rb;
        btRigidBody& body = *bs->body;
        const bool pending = rb.pendingForce_ != Vec3(0.0f) || rb.pendingTorque_ != Vec3(0.0f) ||
                             rb.pendingImpulse_ != Vec3(0.0f) || rb.pendingAngularImpulse_ != Vec3(0.0f) ||
                             rb.pendingVelocityChange_ != Vec3(0.0f) ||
                             rb.pendingAngularVelocityChange_ != Vec3(0.0f) || rb.pendingForceAccel_ != Vec3(0.0f) ||
                             rb.pendingTorqueAccel_ != Vec3(0.0f);
        if (!bs->builtKinematic) {
            // Adding a body to a Bullet world gives it that world's gravity, so the engine's
            // value, or none, is set on the body before each step.
            body.setGravity(rb.useGravity ? ToBullet(gravity) : btVector3(0, 0, 0));
            body.setDamping(DampingFor(rb.drag, dt), DampingFor(rb.angularDrag, dt));
            const btVector3 lf = FreeAxes(rb.constraints, false), af = FreeAxes(rb.constraints, true);
            body.setLinearFactor(lf);
            body.setAngularFactor(af);
            if (pending) {
                // Bullet ignores forces on a sleeping body.
                body.activate(true);
                body.applyCentralForce(ToBullet(rb.pendingForce_));
                body.applyTorque(ToBullet(rb.pendingTorque_));
                body.applyCentralImpulse(ToBullet(rb.pendingImpulse_));
                body.applyTorqueImpulse(ToBullet(rb.pendingAngularImpulse_));
            }
            btVector3 v = body.getLinearVelocity(), w = body.getAngularVelocity();
            if (pending) {
                // Velocity changes and accelerations act without regard to mass, so they go
                // straight to the velocity: an acceleration of 10 with a step of 0.02 adds 0.2.
                // The forces and impulses above are divided by the mass, so an impulse of 4 adds 2
                // to a body of mass 2.
                v += (ToBullet(rb.pendingVelocityChange_) + ToBullet(rb.pendingForceAccel_) * dt);
                w += (ToBullet(rb.pendingAngularVelocityChange_) + ToBullet(rb.pendingTorqueAccel_) * dt);
            }
            // Frozen axes lose their velocity.
            body.setLinearVelocity(v * lf);
            body.setAngularVelocity(w * af);
        }
        // Cleared for kinematic bodies too, where the forces had no effect. Otherwise they would
        // pile up and strike at once when the body turns dynamic.
        if (pending) {
            rb.pendingForce_ = rb.pendingTorque_ = rb.pendingImpulse_ = rb.pendingAngularImpulse_ = Vec3(0.0f);
            rb.pendingVelocityChange_ = rb.pendingAngularVelocityChange_ = Vec3(0.0f);
            rb.pendingForceAccel_ = rb.pendingTorqueAccel_ = Vec3(0.0f);
        }
    }
}

void WorldState::WriteBack() {
    for (auto& bs : bodies) {
        // Kinematic bodies are driven by their objects, and a sleeping body has not moved, so
        // neither has a pose to write.
        if (bs->builtKinematic || !bs->body->isActive()) continue;
        const btTransform& xf = bs->body->getWorldTransform();
        Transform& t = bs->rb->transform();
        t.SetPositionAndRotation(FromBullet(xf.getOrigin()), FromBullet(xf.getRotation()));
        // What the object reads back, so that the next step sees no teleport.
        bs->writtenP = t.position();
        bs->writtenR = t.rotation();
    }
    // Triggers riding on bodies follow their objects.
    for (auto& cs : colliders) {
        if (!cs->object || !cs->owner) continue;
        const Pose p = ShapePose(*cs->collider);
        // Moving the trigger objects here lets FindTouching test them where their bodies ended up
        // in this step, not where they were before it.
        if (Same(p, cs->poseP, cs->poseR) || !IsFinite(p.p) || !IsFinite(p.r)) continue;
        cs->object->setWorldTransform(ToBullet(p.p, p.r));
        world->updateSingleAabb(cs->object.get());
        cs->poseP = p.p;
        cs->poseR = p.r;
    }
}

// --- trigger contacts ---

namespace {

using Hits = std::vector<std::pair<const btCollisionObject*, int>>;

// Whether `self` (a collider with its own object, or a part of a body) may pair with `o`.
bool MayPair(const ColliderSlot& self, const btCollisionObject* o, bool triggersOnly) {
    // Holds the pairing rules for contact tests and sweeps: at least one side must belong to a
    // body, and both must not belong to the same one. Two static colliders therefore do not report
    // each other.
    const int kind = o->getUserIndex();
    if (kind != kColliderObject && kind != kBodyObject) return false;
    if (o == self.object.get()) return false;
    if (triggersOnly && !WorldState::IsTriggerObject(o)) return false;
    Rigidbody* other = WorldState::OwnerOf(o);
    if (!self.owner && !other) return false;
    if (self.owner && self.owner == other) return false;
    if (kind == kBodyObject && static_cast<BodySlot*>(o->getUserPointer())->parts.empty()) return false;
    return true;
}

// Collects what touches a trigger. Replacing needsCollision also replaces Bullet's group and mask
// test, which would turn triggers away.
struct TouchCallback : btCollisionWorld::ContactResultCallback {
    const ColliderSlot& self;
    Hits hits;
    explicit TouchCallback(const ColliderSlot& s) : self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return MayPair(self, static_cast<const btCollisionObject*>(proxy->m_clientObject), false);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet also reports points that are near but still apart; those have a positive
        // distance.
        if (cp.getDistance() > 0) return 0;
        // Bullet may pass the two objects in either order, so the other side is picked by
        // comparing with the trigger's own object, and its child index is taken from the same
        // side.
        const bool selfFirst = w0->getCollisionObject() == self.object.get();
        hits.emplace_back(selfFirst ? w1->getCollisionObject() : w0->getCollisionObject(), selfFirst ? i1 : i0);
        return 0;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const ColliderSlot& self;
    bool triggersOnly;
    Hits hits;
    SweepCallback(const ColliderSlot& s, bool onlyTriggers) : self(s), triggersOnly(onlyTriggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return MayPair(self, static_cast<const btCollisionObject*>(proxy->m_clientObject), triggersOnly);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        // For a compound, Bullet puts the number of the child in the triangle index; a plain
        // convex shape has no such info, hence -1.
        hits.emplace_back(r.m_hitCollisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        // Returning the unchanged limit of 1 keeps the sweep going to its end. Returning the hit's
        // fraction would hide whatever lies behind the first hit.
        return m_closestHitFraction;  // every object along the way counts
    }
};

}  // namespace

std::vector<TriggerPair> WorldState::FindTouching() {
    std::vector<TriggerPair> found;
    // Puts the two slots in serial order, so that a pair found from either side gets the same key.
    // It also drops null slots, pairs without a trigger and pairs that MayPair would refuse.
    auto add = [&](ColliderSlot* x, ColliderSlot* y) {
        if (!x || !y || x == y) return;
        if (!x->builtTrigger && !y->builtTrigger) return;
        if (!x->owner && !y->owner) return;
        if (x->owner && x->owner == y->owner) return;
        if (x->serial > y->serial) std::swap(x, y);
        found.push_back({x->serial, y->serial, x->collider, y->collider});
    };
    for (auto& cs : colliders) {
        if (!cs->builtTrigger || !cs->object) continue;
        TouchCallback cb(*cs);
        world->contactTest(cs->object.get(), cb);
        for (const auto& [o, index] : cb.hits) add(cs.get(), SlotOf(o, index));
    }
    // Whatever moved further in the step than about half its size sweeps its path, so that
    // fast or teleported bodies do not pass through volumes unseen.
    for (auto& cs : colliders) {
        if (!cs->builtTrigger || !cs->object || !cs->owner || !cs->convex) continue;
        // A trigger with a smallest half size of 0.5 is swept once it moves more than 0.25 in the
        // step. Below that, the contact test at its end pose is relied on.
        if (glm::length(cs->poseP - cs->prevP) <= 0.5f * cs->minHalfExtent) continue;
        SweepCallback cb(*cs, false);
        world->convexSweepTest(static_cast<const btConvexShape*>(cs->shape.get()), ToBullet(cs->prevP, cs->prevR),
                               ToBullet(cs->poseP, cs->poseR), cb);
        for (const auto& [o, index] : cb.hits) add(cs.get(), SlotOf(o, index));
    }
    for (auto& bs : bodies) {
        if (bs->parts.empty()) continue;
        const btTransform& now = bs->body->getWorldTransform();
        const float moved = glm::length(FromBullet(now.getOrigin()) - bs->prevP);
        if (moved == 0.0f) continue;
        const btTransform before = ToBullet(bs->prevP, bs->prevR);
        for (std::size_t i = 0; i < bs->parts.size(); ++i) {
            ColliderSlot* part = bs->parts[i];
            if (!part || !part->convex || moved <= 0.5f * part->minHalfExtent) continue;
            // The part's world poses at both ends of the step are the body's pose times the part's
            // local pose, so the turn of the body moves an offset part as well.
            const btTransform& child = bs->partLocal[i];
            // Limited to triggers, since solid contacts are Bullet's business and `add` would
            // discard them.
            SweepCallback cb(*part, true);
            world->convexSweepTest(static_cast<const btConvexShape*>(part->shape.get()), before * child, now * child,
                                   cb);
            for (const auto& [o, index] : cb.hits) add(part, SlotOf(o, index));
        }
    }
    // The same pair can turn up at several contact points, from both of its triggers and again in
    // a sweep. Sorting brings the copies together for `unique` and gives the order that
    // set_difference needs.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// Makes this step's end poses the start of the next sweep. It must run after FindTouching, which
// still needs the old ones.
void WorldState::EndStep() {
    for (auto& bs : bodies) {
        const btTransform& xf = bs->body->getWorldTransform();
        bs->prevP = FromBullet(xf.getOrigin());
        bs->prevR = FromBullet(xf.getRotation());
    }
    for (auto& cs : colliders) {
        cs->prevP = cs->poseP;
        cs->prevR = cs->poseR;
    }
}

// --- the step ---

void PhysicsWorld::OnPhysicsSimulate(float step) {
    WorldState& s = *state_;
    ++steps_;
    if (s.colliders.empty() && s.bodies.empty() && s.joints.empty()) return;
    s.Sync(gravity_, step, true);
    s.inStep = true;
    // With 0 substeps Bullet advances once by exactly `step`, with no saved-up time and no
    // interpolation, so the engine's fixed step alone sets the pace.
    s.world->stepSimulation(step, 0, step);
    s.inStep = false;
    s.WriteBack();
    const std::vector<TriggerPair> now = s.FindTouching();

    // Pairs that ended, then pairs that began. Each call may change the world (disable or
    // destroy colliders); every pair is checked against the current set before it is reported.
    std::vector<TriggerPair> ended, began;
    // With pairs {1-2, 1-3} before and {1-3, 2-4} now, 1-2 has ended and 2-4 has begun; 1-3 is in
    // both sets and reports nothing.
    std::set_difference(s.pairs.begin(), s.pairs.end(), now.begin(), now.end(), std::back_inserter(ended));
    std::set_difference(now.begin(), now.end(), s.pairs.begin(), s.pairs.end(), std::back_inserter(began));
    // Done before any trigger call goes out, since the calls may unregister the slots visited here
    // or replace the whole state.
    s.EndStep();
    Scene& scene = engine_->scene();
    for (const TriggerPair& p : ended) {
        // The state is fetched anew for each pair, as a callback may have caused DetachAll to
        // replace it.
        WorldState& cur = *state_;
        auto it = std::lower_bound(cur.pairs.begin(), cur.pairs.end(), p);
        // A pair that is missing here was already ended by an Unregister in an earlier callback,
        // which sent the leave call itself.
        if (it == cur.pairs.end() || !(*it == p)) continue;
        cur.pairs.erase(it);
        Dispatch(scene, p, false);
    }
    for (const TriggerPair& p : began) {
        WorldState& cur = *state_;
        // A collider disabled by an earlier callback has no slot, and one enabled again since has
        // a new serial. In both cases the pair found by this step no longer applies.
        if (!p.ca->slot_ || !p.cb->slot_ || p.ca->slot_->serial != p.a || p.cb->slot_->serial != p.b) continue;
        auto it = std::lower_bound(cur.pairs.begin(), cur.pairs.end(), p);
        if (it != cur.pairs.end() && *it == p) continue;
        // Inserted at the place lower_bound gave, which keeps the list sorted, and before the
        // call, so that a collider disabled inside its own enter call also gets the leave.
        cur.pairs.insert(it, p);
        Dispatch(scene, p, true);
    }
}

// --- casts ---

namespace {

// Decides whether a cast may hit an object. `ignore` leaves out all that belongs to that body, its
// triggers included, and bodies without parts have nothing to hit.
bool CastTarget(const btCollisionObject* o, const CastFilter& filter) {
    const int kind = o->getUserIndex();
    if (kind != kColliderObject && kind != kBodyObject) return false;
    if (!filter.hitTriggers && WorldState::IsTriggerObject(o)) return false;
    if (filter.ignore && WorldState::OwnerOf(o) == filter.ignore) return false;
    if (kind == kBodyObject && static_cast<BodySlot*>(o->getUserPointer())->parts.empty()) return false;
    return true;
}

// Where the segment a..b (in the box's frame) enters the box of half extents h: the fraction
// along it and the face normal; false when it misses or starts inside.
bool SegmentIntoBox(const btVector3& a, const btVector3& b, const btVector3& h, btScalar& fraction, btVector3& normal) {
    // Narrows the span enter..leave axis by axis. From (-3, 0, 0) to (3, 0, 0) with half extents
    // of 1, x gives (-1 + 3) / 6 = 1/3 and (1 + 3) / 6 = 2/3; y and z do not narrow it, so the hit
    // is at 1/3 with normal (-1, 0, 0).
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar sign = 0;
    const btVector3 d = b - a;
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to these two faces cannot be divided by its near-zero length on the
        // axis: it either misses outright or is within them all along.
        if (btFabs(d[i]) < btScalar(1e-12)) {
            if (a[i] < -h[i] || a[i] > h[i]) return false;
            continue;
        }
        btScalar t0 = (-h[i] - a[i]) / d[i], t1 = (h[i] - a[i]) / d[i];
        btScalar s = -1;
        // Running towards the negative side, the segment meets the positive face first, so the two
        // ends and the sign of the normal swap.
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        // As `enter` starts at 0, a face behind the start does not set the axis. An axis still at
        // -1 after the loop means that the segment began inside.
        if (t0 > enter) {
            enter = t0;
            axis = i;
            sign = s;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0) return false;  // starts inside
    fraction = enter;
    normal = btVector3(0, 0, 0);
    normal[axis] = sign;
    return true;
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    CastFilter filter;
    int childIndex = -1;
    RayCallback(const btVector3& from, const btVector3& to, const CastFilter& f)
        : ClosestRayResultCallback(from, to), filter(f) {
        // The exact convex ray test: the approximate one strays by decimetres on large boxes.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!CastTarget(o, filter)) return false;
        if (o->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return true;
        // Boxes are met exactly here: the general convex test fails on rays through a large
        // box's axis.
        const auto* box = static_cast<const btBoxShape*>(o->getCollisionShape());
        const btTransform inv = o->getWorldTransform().inverse();
        btScalar f = 0;
        btVector3 n;
        if (SegmentIntoBox(inv * m_rayFromWorld, inv * m_rayToWorld, box->getHalfExtentsWithMargin(), f, n) &&
            f < m_closestHitFraction) {
            // Bullet declares needsCollision const, but the hit has to be recorded here. The
            // callback objects themselves are not const, so the cast is allowed.
            auto& self = const_cast<RayCallback&>(*this);
            self.m_closestHitFraction = f;
            self.m_collisionObject = o;
            self.m_hitNormalWorld = o->getWorldTransform().getBasis() * n;
            self.m_hitPointWorld.setInterpolate3(m_rayFromWorld, m_rayToWorld, f);
            // Clears a child number left by a farther compound hit. SlotOf then takes the box's
            // own slot or the body's sole part.
            self.childIndex = -1;
        }
        // The box has been dealt with, so Bullet must not test it again.
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct SphereCallback : btCollisionWorld::ClosestConvexResultCallback {
    CastFilter filter;
    int childIndex = -1;
    SphereCallback(const btVector3& from, const btVector3& to, const CastFilter& f)
        : ClosestConvexResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return CastTarget(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

bool CheckCast(const char* what, const Vec3& origin, const Vec3& direction, float maxDistance, float radius) {
    if (!IsFinite(origin) || !IsFinite(direction) || !std::isfinite(maxDistance) || !std::isfinite(radius)) {
        Log::Error(std::string("PhysicsWorld: ") + what + " refused an argument that is not finite");
        return false;
    }
    if (SafeNormalize(direction) == Vec3(0.0f)) {
        Log::Error(std::string("PhysicsWorld: ") + what + " refused a zero direction");
        return false;
    }
    // A distance of zero or less, or a negative radius, makes the cast miss without a log line. A
    // radius of zero is accepted.
    return maxDistance > 0.0f && radius >= 0.0f;
}

}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
                           const CastFilter& filter) {
    if (!CheckCast("Raycast", origin, direction, maxDistance, 0.0f)) return false;
    Sync();
    return RaycastAsItStands(origin, direction, maxDistance, hit, filter);
}

bool PhysicsWorld::RaycastAsItStands(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
                                     const CastFilter& filter) {
    // Leaves out the Sync, so it sees the poses and shapes Bullet has now and not component
    // changes made since. The arguments are checked again because this can be called directly.
    if (!CheckCast("Raycast", origin, direction, maxDistance, 0.0f)) return false;
    WorldState& s = *state_;
    s.EnsureWorld();
    const Vec3 d = SafeNormalize(direction);
    const btVector3 from = ToBullet(origin), to = ToBullet(origin + d * maxDistance);
    // The box around the segment picks the waiting meshes the ray could meet; they must be in the
    // world before rayTest runs.
    s.BuildTreesNear(btVector3(std::min(from.x(), to.x()), std::min(from.y(), to.y()), std::min(from.z(), to.z())),
                     btVector3(std::max(from.x(), to.x()), std::max(from.y(), to.y()), std::max(from.z(), to.z())));
    RayCallback cb(from, to, filter);
    s.world->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    if (hit) {
        ColliderSlot* slot = s.SlotOf(cb.m_collisionObject, cb.childIndex);
        hit->point = FromBullet(cb.m_hitPointWorld);
        hit->normal = SafeNormalize(FromBullet(cb.m_hitNormalWorld));
        // The direction was normalised, so the fraction scales directly: 0.25 of a maxDistance of
        // 20 is 5.
        hit->distance = static_cast<float>(cb.m_closestHitFraction) * maxDistance;
        hit->collider = slot ? slot->collider : nullptr;
        hit->rigidbody = WorldState::OwnerOf(cb.m_collisionObject);
    }
    return true;
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                              RaycastHit* hit, const CastFilter& filter) {
    if (!CheckCast("SphereCast", origin, direction, maxDistance, radius)) return false;
    Sync();
    WorldState& s = *state_;
    s.EnsureWorld();
    const Vec3 d = SafeNormalize(direction);
    const btVector3 from = ToBullet(origin), to = ToBullet(origin + d * maxDistance);
    // Lets a radius of zero pass as a very thin sphere.
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The box for waiting meshes is widened by the radius, since the sphere reaches that far
    // beyond its centre line.
    const btVector3 r(radius, radius, radius);
    s.BuildTreesNear(btVector3(std::min(from.x(), to.x()), std::min(from.y(), to.y()), std::min(from.z(), to.z())) - r,
                     btVector3(std::max(from.x(), to.x()), std::max(from.y(), to.y()), std::max(from.z(), to.z())) + r);
    SphereCallback cb(from, to, filter);
    s.world->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                             btTransform(btQuaternion::getIdentity(), to), cb);
    if (!cb.hasHit()) return false;
    if (hit) {
        ColliderSlot* slot = s.SlotOf(cb.m_hitCollisionObject, cb.childIndex);
        hit->point = FromBullet(cb.m_hitPointWorld);
        hit->normal = SafeNormalize(FromBullet(cb.m_hitNormalWorld));
        // This is how far the sphere's centre travels before contact, not the distance from the
        // origin to the contact point.
        hit->distance = static_cast<float>(cb.m_closestHitFraction) * maxDistance;
        hit->collider = slot ? slot->collider : nullptr;
        hit->rigidbody = WorldState::OwnerOf(cb.m_hitCollisionObject);
    }
    return true;
}

}  // namespace engine
