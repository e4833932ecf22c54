#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cstring>
#include <thread>

#include "tests/support/PlanetFixture.h"
#include "engine/render/Mesh.h"

using namespace planet;
using namespace planet::test;
using engine::Vec2;
using engine::Vec3;

namespace {

// Frames until `done` holds (bounded), with a short sleep so the pool gets on.
template <class F>
bool RunUntil(engine::Engine& e, F done, int maxFrames = 5000) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        e.Frame(0.02);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
}

void WaitIdle() {
    for (int i = 0; i < 5000 && ThreadScheduler::UnfinishedJobs() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The meshes of an edit-time (synchronous) planet with the same settings and grids.
std::vector<std::vector<Vec3>> SyncMeshes(const Planet& like) {
    PlanetFixture sync(false);
    sync.planet->subdivisions = like.subdivisions;
    sync.planet->meshResolution = like.meshResolution;
    sync.planet->modifiers = like.modifiers;
    sync.planet->modifiersInitialized = true;
    sync.Generate();
    std::vector<std::vector<Vec3>> out;
    for (const auto& s : sync.planet->surfaces) out.push_back(s->mesh->vertices);
    return out;
}

struct ThreadedPlanet : PlanetFixture {
    std::int32_t saved = ThreadScheduler::totalThreads;
    ThreadedPlanet() {
        WaitIdle();
        ThreadScheduler::totalThreads = 4;
        planet->subdivisions = 2;
        planet->meshResolution = 16;
        planet->SetUseLod(true);
        engine.Frame(0.02);
    }
    ~ThreadedPlanet() {
        WaitIdle();
        ThreadScheduler::totalThreads = saved;
    }
};

TEST(PlanetThreaded, PoolBuiltMeshesEqualSynchronousOnes) {
    ThreadedPlanet f;
    f.Generate();
    ASSERT_TRUE(RunUntil(f.engine, [&] { return f.generated == 24; }));
    const auto expected = SyncMeshes(*f.planet);
    ASSERT_EQ(expected.size(), 24u);
    for (std::size_t i = 0; i < 24; ++i) EXPECT_EQ(f.planet->surfaces[i]->mesh->vertices, expected[i]) << i;
}

// The pool job computes the bounds beside the arrays; the applied mesh carries exactly the
// bounds a rescan of its vertices gives.
TEST(PlanetThreaded, PoolComputedBoundsEqualRecalculatedOnes) {
    ThreadedPlanet f;
    f.Generate();
    ASSERT_TRUE(RunUntil(f.engine, [&] { return f.generated == 24; }));
    for (std::size_t i = 0; i < 24; ++i) {
        const engine::Mesh& applied = *f.planet->surfaces[i]->mesh;
        ASSERT_FALSE(applied.vertices.empty()) << i;
        engine::Mesh rescanned;
        rescanned.SetVertices(applied.vertices);
        rescanned.RecalculateBounds();
        EXPECT_NE(applied.bounds(), engine::Bounds{}) << i;
        EXPECT_EQ(std::memcmp(&applied.bounds(), &rescanned.bounds(), sizeof(engine::Bounds)), 0) << i;
    }
}

TEST(PlanetThreaded, PaintingWhileBuildsRunEndsWithThePaintedMesh) {
    ThreadedPlanet f;
    f.planet->brushStrength = 0.5f;
    f.planet->brushFalloff = false;
    f.Generate();
    // Paint while the first builds are still on the pool: the grids are copied, not raced.
    for (int k = 0; k < 5; ++k) f.planet->Paint(*f.planet->surfaces[0].get(), Vec2(0.2f + 0.05f * k, 0.25f));
    WaitIdle();
    ASSERT_TRUE(RunUntil(f.engine, [&] {
        WaitIdle();
        return ThreadScheduler::Instance()->pendingActions() == 0 && f.generated >= 24;
    }));
    f.engine.Frame(0.02);
    const auto expected = SyncMeshes(*f.planet);
    for (std::size_t i = 0; i < 24; ++i) EXPECT_EQ(f.planet->surfaces[i]->mesh->vertices, expected[i]) << i;
}

// Every leaf of the planet has its mesh; returns the deepest level.
int CheckLeaves(const Planet& p, int resolution) {
    int deepest = 0;
    std::vector<Surface*> stack;
    for (const auto& r : p.surfaces) stack.push_back(r.get());
    while (!stack.empty()) {
        Surface* s = stack.back();
        stack.pop_back();
        if (s->subSurfaces.empty()) {
            deepest = std::max(deepest, s->lodLevel);
            EXPECT_EQ(s->mesh->vertices.size(), SurfaceVertexCount(resolution)) << s->lodLevel;
        }
        for (const auto& c : s->subSurfaces) stack.push_back(c.get());
    }
    return deepest;
}

bool Settled(const Planet& p) {
    const ThreadScheduler* s = ThreadScheduler::Instance();
    return p.SubdivisionQueue().empty() && p.GenerationQueue().empty() && ThreadScheduler::UnfinishedJobs() == 0 && s &&
           s->pendingActions() == 0 && ThreadScheduler::waitingActions() == 0;
}

// Results that arrive while the scheduler is switched off wait for it: refinement goes on and
// settles with every leaf meshed once it is back.
TEST(PlanetThreaded, RefinementSettlesAfterTheSchedulerWasSwitchedOff) {
    ThreadedPlanet f;
    auto& viewer = f.engine.scene().CreateObject("Viewer");
    viewer.transform().SetPosition(Vec3(0.5f, 10.5f, 0.5f));
    f.planet->lodTarget = &viewer;
    f.planet->SetMaxLodLevel(3);
    f.planet->lodDistances = {6.0f, 3.0f, 1.5f};
    f.planet->simultaneousSubdivisions = 2;
    f.Generate();
    f.engine.Frame(0.02);
    f.engine.Frame(0.02);
    ThreadScheduler* s = ThreadScheduler::Instance();
    ASSERT_NE(s, nullptr);
    s->SetEnabled(false);
    for (int i = 0; i < 20; ++i) {
        f.engine.Frame(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    WaitIdle();
    s->SetEnabled(true);  // registers again (unless a split made a replacement meanwhile)
    int idleFrames = 0;
    ASSERT_TRUE(RunUntil(f.engine, [&] {
        idleFrames = Settled(*f.planet) ? idleFrames + 1 : 0;
        return idleFrames > 3;
    }));
    EXPECT_EQ(CheckLeaves(*f.planet, 16), 3);
}

TEST(PlanetThreaded, RefinesAroundATargetUntilNoSplitIsLeft) {
    ThreadedPlanet f;
    auto& viewer = f.engine.scene().CreateObject("Viewer");
    viewer.transform().SetPosition(Vec3(0.5f, 10.5f, 0.5f));
    f.planet->lodTarget = &viewer;
    f.planet->SetMaxLodLevel(3);
    f.planet->lodDistances = {6.0f, 3.0f, 1.5f};
    f.planet->simultaneousSubdivisions = 3;
    f.Generate();
    int idleFrames = 0;
    ASSERT_TRUE(RunUntil(f.engine, [&] {
        const bool idle = f.planet->SubdivisionQueue().empty() && f.planet->GenerationQueue().empty() &&
                          ThreadScheduler::UnfinishedJobs() == 0 && ThreadScheduler::Instance()->pendingActions() == 0;
        idleFrames = idle ? idleFrames + 1 : 0;
        return idleFrames > 3;
    }));
    // Leaves near the target reached the deepest level, and every visible leaf has its mesh.
    int deepest = 0, leaves = 0;
    std::vector<Surface*> stack;
    for (const auto& r : f.planet->surfaces) stack.push_back(r.get());
    while (!stack.empty()) {
        Surface* s = stack.back();
        stack.pop_back();
        if (s->subSurfaces.empty()) {
            ++leaves;
            deepest = std::max(deepest, s->lodLevel);
            EXPECT_EQ(s->mesh->vertices.size(), SurfaceVertexCount(16));
        }
        for (const auto& c : s->subSurfaces) stack.push_back(c.get());
    }
    EXPECT_EQ(deepest, 3);
    EXPECT_GT(leaves, 24);
}

}  // namespace
