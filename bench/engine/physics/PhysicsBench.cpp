// physics_bench: figures for the physics world and the vehicle package.
//
//   BM_DrivingSceneStep        one frame of 0.02 s (one physics step with its hooks) of a driving
//                              scene: the bus on a 50,000-triangle road with its trailer carrying
//                              8 timber logs (triggers), and 20 kinematic AI cars, each with a
//                              stop-sensor trigger, moved along a loop by writing their positions
//   BM_PatchColliderBuild      a d = 64 planet patch: its meshing (CalculateGeometry), the build of
//                              its mesh collider when the mesh is applied (copy, checks, bounds),
//                              and the search tree built when something first comes near (here a
//                              ray cast at the patch), timed alternately in one loop; counters
//                              mesh_us, collider_us, tree_us, collider_share (collider / mesh) and
//                              tree_share (tree / mesh)

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "noise/Fbm.h"
#include "planet/SurfaceGeometry.h"
#include "tests/support/RootFrame.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleFactory.h"

using engine::Vec3;

namespace {

engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.persistentPrefs = false;
    return o;
}

// Moves its kinematic car round a circle by writing the position, as the AI cars do.
class LoopMover : public engine::Component {
public:
    Vec3 centre{0.0f};
    float radius = 60.0f;
    float angle = 0.0f;  // radians
    float speed = 10.0f;
    void OnPhysicsStep() override {
        angle += speed * scene().engine().time().deltaTime() / radius;
        const Vec3 p = centre + Vec3(std::cos(angle), 0.0f, std::sin(angle)) * radius;
        const Vec3 ahead = centre + Vec3(std::cos(angle + 0.01f), 0.0f, std::sin(angle + 0.01f)) * radius;
        transform().SetPosition(p);
        transform().LookAt(ahead);
    }
};

struct DrivingScene {
    engine::Engine engine{Options()};
    engine::PhysicsWorld physics{engine};

    DrivingScene() {
        engine::Scene& s = engine.scene();
        // The road: 125 x 200 quads, 50,000 triangles over 250 m x 400 m, gently bumpy.
        const int nx = 125, nz = 200;
        std::vector<Vec3> v;
        std::vector<std::int32_t> t;
        for (int j = 0; j <= nz; ++j)
            for (int i = 0; i <= nx; ++i) {
                const float x = -125.0f + 2.0f * i, z = -200.0f + 2.0f * j;
                v.push_back({x, 0.04f * std::sin(x * 0.3f) * std::cos(z * 0.2f), z});
            }
        for (int j = 0; j < nz; ++j)
            for (int i = 0; i < nx; ++i) {
                const int a = j * (nx + 1) + i, b = a + 1, c = a + nx + 1, d = c + 1;
                t.insert(t.end(), {a, c, b, b, c, d});
            }
        s.CreateObject("Road").AddComponent<engine::MeshCollider>().SetMesh(v, t);

        engine::SceneObject& bus = vehicle::CreateBus(s, {0, 0.62f, -120});
        auto* car = bus.GetComponent<vehicle::VehicleController>();
        car->readInput = false;
        car->input.throttle = 0.5f;
        car->input.steer = 0.25f;
        vehicle::CreateTrailer(s, bus, 8);

        for (int i = 0; i < 20; ++i) {
            engine::SceneObject& ai = s.CreateObject("AI Car");
            ai.SetTag("AICars");
            auto& rb = ai.AddComponent<engine::Rigidbody>();
            rb.isKinematic = true;
            ai.AddComponent<engine::BoxCollider>().size = {1.8f, 1.5f, 4.2f};
            engine::SceneObject& sensor = s.CreateObject("Sensor", &ai);
            sensor.transform().SetLocalPosition({0, 0, 3.8f});
            auto& box = sensor.AddComponent<engine::BoxCollider>();
            box.size = {2.0f, 1.5f, 3.0f};
            box.isTrigger = true;
            auto& mover = ai.AddComponent<LoopMover>();
            mover.centre = {0, 0.8f, 0};
            mover.radius = i < 10 ? 60.0f : 90.0f;
            mover.angle = 0.628f * static_cast<float>(i % 10);
            mover.speed = i < 10 ? 10.0f : -8.0f;
        }
        engine.RunFrames(50, 0.02);  // settle
    }
};

void BM_DrivingSceneStep(benchmark::State& state) {
    engine::Log::SetMuted(true);
    DrivingScene scene;
    const std::uint64_t before = scene.physics.stepCount();
    for (auto _ : state) scene.engine.Frame(0.02);
    state.counters["steps"] = static_cast<double>(scene.physics.stepCount() - before);
    state.counters["trigger_pairs"] = static_cast<double>(scene.physics.triggerPairCount());
}
BENCHMARK(BM_DrivingSceneStep)->Unit(benchmark::kMicrosecond);

void BM_PatchColliderBuild(benchmark::State& state) {
    constexpr int kDetail = 64;
    planet::PlanetShape shape;
    shape.module = std::make_shared<noise::Fbm>(1.3f, 2.0f, 0.5f, 4, 7.0f, false, false);
    shape.modifiers.Clear(128);
    const planet::SurfaceFrame frame =
        planet::test_support::RootFrame(planet::SurfacePosition::FRONT, 4, 1, 2, kDetail, 128.0f);
    engine::Engine engine(Options());
    engine::PhysicsWorld physics(engine);
    auto& collider = engine.scene().CreateObject("Patch").AddComponent<engine::MeshCollider>();
    planet::SurfaceGeometry g;
    double meshSeconds = 0.0, colliderSeconds = 0.0, treeSeconds = 0.0;
    int hits = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        planet::CalculateGeometry(kDetail, frame, shape, g);
        benchmark::DoNotOptimize(g.vertices.data());
        const auto t1 = Clock::now();
        collider.SetMesh(g.vertices, g.indexbuffer);
        physics.Sync();
        const auto t2 = Clock::now();
        Vec3 middle(0.0f);
        for (const Vec3& v : g.vertices) middle += v;
        const auto t3 = Clock::now();
        hits += physics.Raycast(Vec3(0.0f), middle, 1000.0f) ? 1 : 0;  // builds the tree first
        const auto t4 = Clock::now();
        meshSeconds += std::chrono::duration<double>(t1 - t0).count();
        colliderSeconds += std::chrono::duration<double>(t2 - t1).count();
        treeSeconds += std::chrono::duration<double>(t4 - t3).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["mesh_us"] = meshSeconds / n * 1e6;
    state.counters["collider_us"] = colliderSeconds / n * 1e6;
    state.counters["tree_us"] = treeSeconds / n * 1e6;
    state.counters["collider_share"] = colliderSeconds / meshSeconds;
    state.counters["tree_share"] = treeSeconds / meshSeconds;
    state.counters["ray_hits"] = hits / n;
    state.counters["triangles"] = static_cast<double>(collider.triangleCount());
}
BENCHMARK(BM_PatchColliderBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
