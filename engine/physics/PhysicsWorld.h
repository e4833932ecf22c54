#pragma once
// PhysicsWorld: the Bullet world of the loaded scene, stepped by the engine's physics steps.
// Main thread only.
//
// Install one per engine (PhysicsWorld physics(engine);): it adds itself as an engine module
// and picks up the colliders, bodies and joints of the scene. Each scene gets a fresh world
// (built on first use, dropped when the scene unloads), so a scene loaded twice with the same
// inputs runs the same trajectory.
//
// Each physics step (OnPhysicsSimulate, after the components' physics-step hooks):
//   1. bring the world up to date: added, removed and changed colliders, bodies and joints;
//      poses written to objects (kinematic bodies, moved static colliders, teleports)
//   2. apply the forces added since the last step, drag, gravity and frozen axes
//   3. simulate one step
//   4. write dynamic bodies' poses to their objects
//   5. report trigger pairs that ended (leave calls), then pairs that began (enter calls)
//
//   Of(scene) / Of(engine)         the installed world, or nullptr
//   gravity / SetGravity           world gravity (default 0, -9.81, 0)
//   Raycast / SphereCast           closest hit along a ray, sweeping a sphere
//   native()                       the Bullet world (brought up to date first)

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"
#include "engine/physics/RaycastHit.h"

class btDiscreteDynamicsWorld;

namespace engine {

class Engine;
class Scene;
class Collider;
class MeshCollider;
class Rigidbody;
class HingeJoint;
struct ColliderSlot;
struct BodySlot;
struct JointSlot;
struct WorldState;

class PhysicsWorld : public EngineModule {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld* Of(Engine& engine);
    static PhysicsWorld* Of(const Scene& scene);

    const Vec3& gravity() const { return gravity_; }
    void SetGravity(const Vec3& g);

    // Closest hit within maxDistance along `direction` (normalised here). False when nothing is
    // hit, or (logged) when an argument is not finite or the direction is zero.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit = nullptr,
                 const CastFilter& filter = {});
    // Raycast against the world as it stands, without bringing it up to date first (for many
    // casts in a row after one Sync, as wheels make them).
    bool RaycastAsItStands(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit = nullptr,
                           const CastFilter& filter = {});
    // The same for a sphere of `radius` swept from origin.
    bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                    RaycastHit* hit = nullptr, const CastFilter& filter = {});

    btDiscreteDynamicsWorld& native();

    // Physics steps simulated in the current scene.
    std::uint64_t stepCount() const { return steps_; }
    // Trigger pairs touching now.
    std::size_t triggerPairCount() const;

    // --- EngineModule ---
    void OnPhysicsSimulate(float step) override;
    void OnSceneUnloading(Scene& scene) override;

    // --- components (their enable and disable hooks) ---
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    void Register(HingeJoint& j);
    void Unregister(HingeJoint& j);
    // Brings the Bullet objects up to date with the components (done before every step and cast).
    void Sync();
    // A mesh collider's arrays are about to change: its shape (which reads them) goes, with them.
    void RetireMesh(MeshCollider& c, std::vector<Vec3>&& vertices, std::vector<std::int32_t>&& triangles);

private:
    void DetachAll();

    Engine* engine_;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::unique_ptr<WorldState> state_;
    std::uint64_t steps_ = 0;
};

}  // namespace engine
