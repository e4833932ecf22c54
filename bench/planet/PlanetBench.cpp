// planet_bench: figures for the planet engine.
//
//   BM_CalculateGeometry / BM_BareTerrainBatch   one d = 64 patch on a 4-octave terrain, one
//                                                thread: meshing beside terrain evaluation alone
//                                                (arrays reused, as builds reuse released ones)
//   BM_CalculateGeometryFresh                    the same with freshly allocated arrays
//   BM_CalculateGeometryPainted                  the same patch with painted modifier grids
//   BM_GeneratePlanet/T / BM_BareTerrainThreads/T  96 root patches through the scheduler with T
//                                                pool threads, beside the bare evaluation of the
//                                                same points in 96 pool jobs
//   BM_ApplyBurstOf8                             main-thread pass applying 8 finished meshes
//   BM_LodSweep10k                               per-frame manager over 10,086 patches
//   ...PlacedPlanet                              the same with the planet placed away from the
//                                                origin before its patches were built
//   ...MovingTarget / ...MovingPlanet            the same with the viewer / the planet moved
//                                                before each sweep
//   BM_MemoryPerPatch                            heap bytes per finished d = 64 patch
//   ...WarmHeap                                  the same with the allocator keeping freed memory

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "noise/Fbm.h"
#include "noise/TerrainModule.h"
#include "planet/Planet.h"
#include "planet/SurfaceGeometry.h"
#include "tests/support/RootFrame.h"
#include "planet/ThreadScheduler.h"

using namespace planet;
using engine::Vec3;

namespace {

constexpr int kDetail = 64;

noise::ModulePtr Terrain4() { return std::make_shared<noise::Fbm>(1.3f, 2.0f, 0.5f, 4, 7.0f, false, false); }

engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.persistentPrefs = false;
    return o;
}

SurfaceFrame FrameOf(SurfacePosition face, int n, int sx, int sy, int d) {
    return planet::test_support::RootFrame(face, n, sx, sy, d, 128.0f);
}

PlanetShape ShapeOf() {
    PlanetShape s;
    s.module = Terrain4();
    s.modifiers.Clear(128);
    return s;
}

// The points CalculateGeometry evaluates for one patch, in its batches: row -1 (d points), then
// per row column -1 and the d columns.
struct PatchPoints {
    std::vector<std::vector<float>> x, y, z;
    std::size_t count = 0;
};
PatchPoints PointsOf(const SurfaceFrame& f, int d) {
    PatchPoints pts;
    const Vec3 step = (f.bottomright - f.topleft) / static_cast<float>(d - 1);
    auto cube = [&](int r, int c) {
        Vec3 q(0.0f);
        if (step.x == 0.0f) q = Vec3(f.topleft.x, f.topleft.y + step.y * r, f.topleft.z + step.z * c);
        if (step.y == 0.0f) q = Vec3(f.topleft.x + step.x * c, f.topleft.y, f.topleft.z + step.z * r);
        if (step.z == 0.0f) q = Vec3(f.topleft.x + step.x * c, f.topleft.y + step.y * r, f.topleft.z);
        return SperifyPoint(q);
    };
    auto row = [&](int r, int c0, int n) {
        std::vector<float> xs, ys, zs;
        for (int c = c0; c < c0 + n; ++c) {
            const Vec3 p = cube(r, c);
            xs.push_back(p.x);
            ys.push_back(p.y);
            zs.push_back(p.z);
        }
        pts.count += static_cast<std::size_t>(n);
        pts.x.push_back(std::move(xs));
        pts.y.push_back(std::move(ys));
        pts.z.push_back(std::move(zs));
    };
    row(-1, 0, d);
    for (int r = 0; r < d; ++r) row(r, -1, d + 1);
    return pts;
}

float EvaluatePoints(const noise::ModuleBase& m, const PatchPoints& pts, std::vector<float>& out) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < pts.x.size(); ++i) {
        out.resize(pts.x[i].size());
        m.GetValues(pts.x[i].data(), pts.y[i].data(), pts.z[i].data(), out.data(), out.size());
        sum += out[0];
    }
    return sum;
}

// Builds write into the arrays of released meshes (Planet::TakeRecycledGeometry), so the
// arrays here are reused from one iteration to the next; BM_CalculateGeometryFresh allocates
// them every time, as a build with nothing recycled does.
void BM_CalculateGeometry(benchmark::State& state) {
    const PlanetShape shape = ShapeOf();
    const SurfaceFrame frame = FrameOf(SurfacePosition::FRONT, 4, 1, 2, kDetail);
    SurfaceGeometry g;
    for (auto _ : state) {
        CalculateGeometry(kDetail, frame, shape, g);
        benchmark::DoNotOptimize(g.vertices.data());
        benchmark::ClobberMemory();
    }
    // Seconds per vertex, printed with an SI prefix ("39.1n" is 39.1 ns).
    state.counters["s_per_vertex"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(SurfaceVertexCount(kDetail)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CalculateGeometry)->Unit(benchmark::kMicrosecond);

void BM_CalculateGeometryFresh(benchmark::State& state) {
    const PlanetShape shape = ShapeOf();
    const SurfaceFrame frame = FrameOf(SurfacePosition::FRONT, 4, 1, 2, kDetail);
    for (auto _ : state) {
        SurfaceGeometry g;
        CalculateGeometry(kDetail, frame, shape, g);
        benchmark::DoNotOptimize(g.vertices.data());
    }
}
BENCHMARK(BM_CalculateGeometryFresh)->Unit(benchmark::kMicrosecond);

// The same patch on painted modifier grids (every sample non-zero), so every vertex pays its
// bicubic lookup.
void BM_CalculateGeometryPainted(benchmark::State& state) {
    PlanetShape shape = ShapeOf();
    for (int f = 0; f < kFaceCount; ++f) {
        auto* grid = shape.modifiers.Writable(static_cast<SurfacePosition>(f));
        for (std::size_t i = 0; i < grid->size(); ++i) (*grid)[i] = 0.001f * static_cast<float>(1 + i % 13);
    }
    const SurfaceFrame frame = FrameOf(SurfacePosition::FRONT, 4, 1, 2, kDetail);
    for (auto _ : state) {
        SurfaceGeometry g;
        CalculateGeometry(kDetail, frame, shape, g);
        benchmark::DoNotOptimize(g.vertices.data());
    }
}
BENCHMARK(BM_CalculateGeometryPainted)->Unit(benchmark::kMicrosecond);

void BM_BareTerrainBatch(benchmark::State& state) {
    const PlanetShape shape = ShapeOf();
    const PatchPoints pts = PointsOf(FrameOf(SurfacePosition::FRONT, 4, 1, 2, kDetail), kDetail);
    std::vector<float> out;
    for (auto _ : state) benchmark::DoNotOptimize(EvaluatePoints(*shape.module, pts, out));
    state.counters["points"] = static_cast<double>(pts.count);
}
BENCHMARK(BM_BareTerrainBatch)->Unit(benchmark::kMicrosecond);

void WaitForPool() {
    while (ThreadScheduler::UnfinishedJobs() != 0) std::this_thread::yield();
}

void BM_GeneratePlanet(benchmark::State& state) {
    engine::Log::SetMuted(true);
    ThreadScheduler::totalThreads = static_cast<std::int32_t>(state.range(0));
    engine::Engine engine(Options());
    auto& obj = engine.scene().CreateObject("Planet");
    Planet& planet = obj.AddComponent<Planet>();
    auto terrain = std::make_shared<noise::TerrainModule>();
    terrain->module = Terrain4();
    planet.SetTerrain(terrain);
    planet.subdivisions = 4;
    planet.meshResolution = kDetail;
    planet.SetUseLod(true);
    int generated = 0;
    planet.SurfaceGenerated.Subscribe([&](Surface&) { ++generated; });
    engine.Frame(0.0);
    for (auto _ : state) {
        state.PauseTiming();
        planet.ClearSurfaces();
        generated = 0;
        state.ResumeTiming();
        planet.Generate(nullptr, false);
        while (generated < 96) engine.Frame(0.0);
    }
    WaitForPool();
    ThreadScheduler::totalThreads = 8;
}
BENCHMARK(BM_GeneratePlanet)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareTerrainThreads(benchmark::State& state) {
    ThreadScheduler::totalThreads = static_cast<std::int32_t>(state.range(0));
    const noise::ModulePtr module = Terrain4();
    std::vector<std::shared_ptr<const PatchPoints>> patches;
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
            for (int f = 0; f < kFaceCount; ++f)
                patches.push_back(std::make_shared<PatchPoints>(
                    PointsOf(FrameOf(static_cast<SurfacePosition>(f), 4, sx, sy, kDetail), kDetail)));
    engine::Engine engine(Options());
    for (auto _ : state) {
        for (const auto& p : patches)
            ThreadScheduler::RunOnThread([p, module] {
                std::vector<float> out;
                benchmark::DoNotOptimize(EvaluatePoints(*module, *p, out));
            });
        WaitForPool();
    }
    ThreadScheduler::totalThreads = 8;
}
BENCHMARK(BM_BareTerrainThreads)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// A planet whose roots are built on the pool, with their results waiting for the next pass.
struct PendingPlanet {
    engine::Engine engine{Options()};
    Planet* planet = nullptr;
    explicit PendingPlanet(int subdivisions, int detail) {
        auto& obj = engine.scene().CreateObject("Planet");
        planet = &obj.AddComponent<Planet>();
        auto terrain = std::make_shared<noise::TerrainModule>();
        terrain->module = Terrain4();
        planet->SetTerrain(terrain);
        planet->subdivisions = subdivisions;
        planet->meshResolution = detail;
        planet->SetUseLod(true);
        engine.Frame(0.0);
    }
};

void BM_ApplyBurstOf8(benchmark::State& state) {
    engine::Log::SetMuted(true);
    PendingPlanet p(1, kDetail);
    p.planet->Generate(nullptr, false);
    WaitForPool();
    ThreadScheduler* scheduler = ThreadScheduler::Instance();
    scheduler->OnFrame();
    Surface* roots[8];
    for (int i = 0; i < 6; ++i) roots[i] = p.planet->surfaces[static_cast<std::size_t>(i)].get();
    roots[6] = roots[0];
    roots[7] = roots[1];
    for (auto _ : state) {
        state.PauseTiming();
        for (Surface* s : roots) s->GenerateMesh(kDetail);
        WaitForPool();
        state.ResumeTiming();
        scheduler->OnFrame();
    }
}
BENCHMARK(BM_ApplyBurstOf8)->Unit(benchmark::kMicrosecond);

// 41 x 41 x 6 = 10,086 root patches with their meshes applied, a viewer at (0, 40, 0), nothing
// near enough to split, a sweep on every UpdateLevelOfDetail.
struct SweepPlanet {
    engine::Engine engine{Options()};
    Planet* planet = nullptr;
    engine::SceneObject* viewer = nullptr;
    explicit SweepPlanet(bool placed = false) {
        engine::Log::SetMuted(true);
        auto& obj = engine.scene().CreateObject("Planet");
        planet = &obj.AddComponent<Planet>();
        if (placed) {  // away from the origin before the patches are built
            obj.transform().SetPosition(Vec3(100.0f, 50.0f, -30.0f));
            obj.transform().SetEulerAngles(Vec3(10.0f, 35.0f, 5.0f));
        }
        auto terrain = std::make_shared<noise::TerrainModule>();
        terrain->module = Terrain4();
        planet->SetTerrain(terrain);
        planet->subdivisions = 41;  // 41 x 41 x 6 = 10,086 patches
        planet->meshResolution = 2;
        planet->SetUseLod(true);
        planet->lodDistances = {1.0f};      // nothing near enough to split
        planet->lodUpdateInterval = -1.0f;  // sweep on every call
        viewer = &engine.scene().CreateObject("Viewer");
        viewer->transform().SetPosition(obj.transform().position() + Vec3(0, 40, 0));
        planet->lodTarget = viewer;
        engine.Frame(0.0);
        ThreadScheduler::totalThreads = 0;  // build the small meshes on this thread
        planet->Generate(nullptr, false);
        ThreadScheduler::totalThreads = 8;
        engine.Frame(0.0);
    }
    void Count(benchmark::State& state) const {
        state.counters["patches"] = static_cast<double>(planet->surfaces.size());
    }
};

void BM_LodSweep10k(benchmark::State& state) {
    SweepPlanet p;
    for (auto _ : state) p.planet->UpdateLevelOfDetail();
    p.Count(state);
}
BENCHMARK(BM_LodSweep10k)->Unit(benchmark::kMicrosecond);

// A planet placed and turned before its patches were built: their own transforms keep the
// rounding of the placement (not the identity).
void BM_LodSweep10kPlacedPlanet(benchmark::State& state) {
    SweepPlanet p(true);
    for (auto _ : state) p.planet->UpdateLevelOfDetail();
    p.Count(state);
}
BENCHMARK(BM_LodSweep10kPlacedPlanet)->Unit(benchmark::kMicrosecond);

// The viewer moves between sweeps (a little along a circle at the same height): every distance
// and angle is measured anew.
void BM_LodSweep10kMovingTarget(benchmark::State& state) {
    SweepPlanet p;
    int step = 0;
    for (auto _ : state) {
        const float a = 0.001f * static_cast<float>(step++ % 1000);
        p.viewer->transform().SetPosition(Vec3(std::sin(a), 40.0f, std::cos(a)));
        p.planet->UpdateLevelOfDetail();
    }
    p.Count(state);
}
BENCHMARK(BM_LodSweep10kMovingTarget)->Unit(benchmark::kMicrosecond);

// The planet moves between sweeps: no patch can keep its world probe points.
void BM_LodSweep10kMovingPlanet(benchmark::State& state) {
    SweepPlanet p;
    int step = 0;
    for (auto _ : state) {
        p.planet->transform().SetPosition(Vec3(0.0f, 0.001f * static_cast<float>(step++ % 1000), 0.0f));
        p.planet->UpdateLevelOfDetail();
    }
    p.Count(state);
}
BENCHMARK(BM_LodSweep10kMovingPlanet)->Unit(benchmark::kMicrosecond);

void BM_MemoryPerPatch(benchmark::State& state) {
    engine::Log::SetMuted(true);
    double perPatch = 0, arrays = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PendingPlanet p(4, kDetail);
        WaitForPool();
        const std::size_t before = mallinfo2().uordblks;
        p.planet->Generate(nullptr, false);
        WaitForPool();
        ThreadScheduler::Instance()->OnFrame();
        const std::size_t after = mallinfo2().uordblks;
        perPatch = static_cast<double>(after - before) / 96.0;
        SurfaceGeometry g;
        CalculateGeometry(kDetail, FrameOf(SurfacePosition::TOP, 4, 0, 0, kDetail), ShapeOf(), g);
        arrays = static_cast<double>(g.ByteSize());
        state.ResumeTiming();
    }
    state.counters["heap_bytes_per_patch"] = perPatch;
    state.counters["mesh_array_bytes"] = arrays;
}
BENCHMARK(BM_MemoryPerPatch)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same as BM_CalculateGeometry with the allocator told to keep freed memory (no trimming,
// no per-allocation mappings), as a heap full of live meshes behaves: what remains is the
// computation and the first writes, without the page faults of memory fresh from the kernel.
// Registered last: the setting is process-wide.
void BM_CalculateGeometryWarmHeap(benchmark::State& state) {
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    BM_CalculateGeometry(state);
}
BENCHMARK(BM_CalculateGeometryWarmHeap)->Unit(benchmark::kMicrosecond);

void BM_BareTerrainBatchWarmHeap(benchmark::State& state) { BM_BareTerrainBatch(state); }
BENCHMARK(BM_BareTerrainBatchWarmHeap)->Unit(benchmark::kMicrosecond);

void BM_GeneratePlanetWarmHeap(benchmark::State& state) { BM_GeneratePlanet(state); }
BENCHMARK(BM_GeneratePlanetWarmHeap)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareTerrainThreadsWarmHeap(benchmark::State& state) { BM_BareTerrainThreads(state); }
BENCHMARK(BM_BareTerrainThreadsWarmHeap)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
