// Navigation costs: baking a 200 m x 200 m town and moving a crowd of 30 agents over it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavigationSystem.h"

using namespace engine;
using namespace engine::navigation;

namespace {

constexpr float kLevel = 200.0f;
constexpr int kBlocks = 10;  // 10 x 10 blocks of 20 m
constexpr float kBlock = kLevel / kBlocks;

EngineOptions Headless() {
    EngineOptions o;
    o.persistentPrefs = false;
    return o;
}

// The floor, and in every 20 m block a building of 12 m x 12 m (a few of them L-shaped, made of
// two boxes) 6 to 24 m high, with 8 m streets between them; the centres of the streets cross at
// x, z = -100 + 20 k.
void BuildTown(Scene& scene) {
    auto box = [&](Vec3 centre, Vec3 size, bool walkable) {
        SceneObject& o = scene.CreateObject("Block");
        o.transform().SetPosition(centre);
        NavMeshSource& s = o.AddComponent<NavMeshSource>();
        s.SetBox(size);
        s.walkable = walkable;
    };
    box({0, -0.25f, 0}, {kLevel, 0.5f, kLevel}, true);
    for (int i = 0; i < kBlocks; ++i)
        for (int j = 0; j < kBlocks; ++j) {
            const float x = -kLevel / 2 + kBlock * (static_cast<float>(i) + 0.5f);
            const float z = -kLevel / 2 + kBlock * (static_cast<float>(j) + 0.5f);
            const float h = 6.0f + static_cast<float>((i * 7 + j * 3) % 7) * 3.0f;
            box({x, h / 2, z}, {12, h, 12}, false);
            if ((i + j) % 3 == 0) box({x + 3, 2, z + 7}, {6, 4, 2}, false);  // an annexe into the street
        }
}

// Street crossing (k, l), k and l in 0..kBlocks.
Vec3 Crossing(int k, int l) {
    return {-kLevel / 2 + kBlock * static_cast<float>(k), 0, -kLevel / 2 + kBlock * static_cast<float>(l)};
}

void BM_BakeTown(benchmark::State& state) {
    Engine engine(Headless());
    BuildTown(engine.scene());
    NavMeshBuildSettings settings;
    settings.cellSize = static_cast<float>(state.range(0)) / 100.0f;
    settings.tileSize = static_cast<int>(state.range(1));
    settings.partition = static_cast<NavMeshBuildSettings::Partition>(state.range(2));
    const NavMeshInput input = NavMesh::CollectSources(engine.scene(), settings);
    int polys = 0, tiles = 0;
    for (auto _ : state) {
        auto mesh = NavMesh::Bake(input, settings);
        polys = mesh ? mesh->polygonCount() : 0;
        tiles = mesh ? mesh->tileCount() : 0;
        benchmark::DoNotOptimize(mesh.get());
    }
    state.counters["polygons"] = polys;
    state.counters["tiles"] = tiles;
    state.counters["triangles"] = static_cast<double>(input.triangleCount());
}
// partition: 0 watershed, 1 monotone, 2 layers
BENCHMARK(BM_BakeTown)
    ->ArgsProduct({{25, 30}, {64, 128}, {0, 1, 2}})
    ->ArgNames({"cell_cm", "tile", "partition"})
    ->Unit(benchmark::kMillisecond);

struct Crowd {
    Engine engine{Headless()};
    NavigationSystem nav{engine};
    std::vector<NavMeshAgent*> agents;

    explicit Crowd(int n) {
        BuildTown(engine.scene());
        nav.Bake();
        for (int i = 0; i < n; ++i) {
            SceneObject& o = engine.scene().CreateObject("Walker");
            o.transform().SetPosition(Crossing(i % kBlocks, (i * 3) % kBlocks));
            agents.push_back(&o.AddComponent<NavMeshAgent>());
        }
    }
};

// 30 agents walking between street crossings; an agent that arrives is sent to another.
void BM_CrowdWalking(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Crowd c(n);
    int trip = 0;
    auto next = [&](NavMeshAgent& a) {
        ++trip;
        a.SetDestination(Crossing((trip * 7) % (kBlocks + 1), (trip * 5 + 3) % (kBlocks + 1)));
    };
    for (NavMeshAgent* a : c.agents) next(*a);
    for (int i = 0; i < 100; ++i) c.nav.Step(0.02f);  // paths planned, crowd under way
    for (auto _ : state) {
        for (NavMeshAgent* a : c.agents)
            if (a->arrived()) next(*a);
        c.nav.Step(0.02f);
    }
    state.counters["agents"] = n;
    state.counters["trips"] = trip;
}
BENCHMARK(BM_CrowdWalking)->Arg(30)->Unit(benchmark::kMicrosecond)->ArgName("agents");

// 30 agents following a leader that walks round a block: every agent's destination changes
// every step, as followers set it from the leader's position each frame.
void BM_CrowdFollowing(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Crowd c(n);
    float t = 0.0f;
    auto leader = [&] {
        // Round the block at the centre, along the streets, 1.5 m/s.
        const float s = std::fmod(t * 1.5f, 4.0f * kBlock) / kBlock;
        const Vec3 a = Crossing(5, 5);
        if (s < 1) return a + Vec3(s * kBlock, 0, 0);
        if (s < 2) return a + Vec3(kBlock, 0, (s - 1) * kBlock);
        if (s < 3) return a + Vec3((3 - s) * kBlock, 0, kBlock);
        return a + Vec3(0, 0, (4 - s) * kBlock);
    };
    for (int i = 0; i < 100; ++i) {
        t += 0.02f;
        for (NavMeshAgent* a : c.agents) a->SetDestination(leader());
        c.nav.Step(0.02f);
    }
    for (auto _ : state) {
        t += 0.02f;
        const Vec3 goal = leader();
        for (NavMeshAgent* a : c.agents) a->SetDestination(goal);
        c.nav.Step(0.02f);
    }
    state.counters["agents"] = n;
}
BENCHMARK(BM_CrowdFollowing)->Arg(30)->Unit(benchmark::kMicrosecond)->ArgName("agents");

}  // namespace

int main(int argc, char** argv) {
    Log::SetMuted(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
