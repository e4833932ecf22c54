#pragma once
// NavigationSystem: the engine module that holds the scene's navigation mesh and moves its
// NavMeshAgents as one crowd (they steer around each other). Main thread only; one per engine
// (the constructor plugs it into the engine, the destructor unplugs it: declare it after the
// engine).
//
// The mesh is baked by Bake() from the scene's NavMeshSource objects, or set ready-made; a scene
// whose agents need a mesh before either happened is baked at its first physics step. Agents
// move in the physics steps by the fixed step, in the order they were enabled, so the same
// scene and inputs give the same motion. A scene switch drops the mesh and the crowd.

#include <memory>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/navigation/NavMesh.h"

class dtCrowd;

namespace engine {
class Engine;
}

namespace engine::navigation {

class NavMeshAgent;

class NavigationSystem : public EngineModule {
public:
    explicit NavigationSystem(Engine& engine);
    ~NavigationSystem() override;
    NavigationSystem(const NavigationSystem&) = delete;
    NavigationSystem& operator=(const NavigationSystem&) = delete;

    static NavigationSystem* Current();

    NavMeshBuildSettings settings;
    int maxAgents = 128;

    // Bakes the current scene's sources with `settings`, replacing the mesh. false: nothing
    // could be baked (logged); the agents then have no mesh.
    bool Bake();
    // Uses `mesh` (nullptr: none) for the agents from the next step on.
    void SetNavMesh(std::unique_ptr<NavMesh> mesh);
    const NavMesh* navMesh() const { return mesh_.get(); }

    // Moves every agent by `dt` seconds (the physics steps call this).
    void Step(float dt);
    std::size_t agentCount() const { return agents_.size(); }

    void OnPhysicsSimulate(float step) override;
    void OnSceneUnloading(Scene&) override;
    void OnSceneLoaded(Scene&) override;

    // --- for NavMeshAgent ---
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    float RemainingDistance(const NavMeshAgent& agent) const;
    void RemoveFromCrowd(NavMeshAgent& agent);

private:
    void ResetCrowd();
    bool Place(NavMeshAgent& agent);
    void SyncParameters(NavMeshAgent& agent);
    void RequestTarget(NavMeshAgent& agent);
    void AfterUpdate(NavMeshAgent& agent, float dt);

    Engine& engine_;
    std::unique_ptr<NavMesh> mesh_;
    dtCrowd* crowd_ = nullptr;
    std::vector<NavMeshAgent*> agents_;
    bool bakeTried_ = false;
    NavigationSystem* previous_ = nullptr;
};

}  // namespace engine::navigation
