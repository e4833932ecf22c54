/*
 * Exercises how planet patches split into four children near a target, merge again farther away
 * and are hidden when they face away. A patch is queued, the manager moves it into the generation
 * queue and builds its children, and a later frame applies their meshes; the parent stays visible
 * until the fourth child is done. Tests step through this by hand with Frames, StartSplit and
 * UpdateLOD. Further tests cover failed builds, destroyed patches and colliders, and compare the
 * periodic sweep with fresh measurements and with an independent calculation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "tests/support/PlanetFixture.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Renderer.h"
#include "noise/ModuleBase.h"

using namespace planet;
using namespace planet::test;
using engine::Vec3;

namespace {

// Play mode, level of detail on, pool jobs inline: meshes arrive in the scheduler's next pass.
struct LodFixture : PlanetFixture {
    InlinePool inlinePool;
    engine::SceneObject* target = nullptr;

    // Distances of 0 mean that no patch splits by itself, since a split needs a distance below the
    // limit. They also mean that a sweep would merge any split patch away from the target, as it
    // is then beyond twice 0; tests that split therefore hold the sweep off or raise the
    // distances.
    LodFixture() {
        target = &engine.scene().CreateObject("Viewer");
        planet->lodTarget = target;
        planet->SetUseLod(true);
        planet->SetMaxLodLevel(2);
        planet->lodDistances = {0.0f, 0.0f};
        engine.Frame(0.02);  // first-enable step
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(0.02);
    }
    // Queues `s` and lets the manager start its split (the sweep is held off).
    void StartSplit(Surface& s) {
        // The long interval stays in force after this call, so later frames do not sweep and undo
        // the split.
        planet->lodUpdateInterval = 1e9f;
        planet->QueueForSubdivision(s);
        // Queueing alone is not relied on to set the flag. Setting it here puts the patch in the
        // state UpdateLOD leaves behind, so tests can see completion or failure clear it.
        s.queuedForSubdivision = true;
        planet->UpdateLevelOfDetail();
    }
};

TEST(LevelOfDetail, RootMeshesArriveInTheNextPass) {
    LodFixture f;
    f.Generate();
    // The pool jobs may already have run inline, but results are applied in a frame, and none has
    // run since Generate.
    EXPECT_EQ(f.generated, 0);
    ASSERT_EQ(f.planet->surfaces.size(), 6u);
    EXPECT_TRUE(f.Root(0).mesh->vertices.empty());
    f.Frames(1);
    EXPECT_EQ(f.generated, 6);
    EXPECT_EQ(f.Root(0).mesh->vertices.size(), SurfaceVertexCount(8));
}

TEST(LevelOfDetail, SplitCompletesOnlyAfterTheFourthChildInAnyOrder) {
    // Each order ends with a different child, so completion cannot hang on one particular index
    // arriving last.
    const int orders[][4] = {{0, 1, 2, 3}, {3, 1, 0, 2}, {2, 3, 1, 0}};
    for (const auto& order : orders) {
        LodFixture f;
        f.Generate();
        // The root needs its own mesh first: it is what stays on screen during the split.
        f.Frames(1);
        Surface& root = f.Root(0);
        int completions = 0;
        root.SubdivisionComplete.Subscribe([&](Surface&) { ++completions; });
        f.StartSplit(root);
        ASSERT_EQ(root.subSurfaces.size(), 4u);
        EXPECT_EQ(f.planet->GenerationQueue(), std::vector<Surface*>{&root});
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(completions, 0);
            EXPECT_TRUE(root.renderer()->enabled());
            Surface& child = *root.subSurfaces[order[k]].get();
            // No frame runs after StartSplit, so the children's real meshes are still pending and
            // these raises alone decide the order.
            child.GenerationComplete.Raise(child);  // as the child's mesh-apply step does
        }
        EXPECT_EQ(completions, 1);
        // The parent is hidden once all four children are ready; hiding it earlier would leave a
        // hole in the surface.
        EXPECT_FALSE(root.renderer()->enabled());
        EXPECT_FALSE(root.queuedForSubdivision);
        EXPECT_TRUE(f.planet->GenerationQueue().empty());
    }
}

TEST(LevelOfDetail, RealSplitCompletesWhenTheChildMeshesAreApplied) {
    LodFixture f;
    f.Generate();
    f.Frames(1);
    Surface& root = f.Root(1);
    f.StartSplit(root);
    EXPECT_EQ(f.generated, 6);
    EXPECT_TRUE(root.renderer()->enabled());  // visible while the children build
    f.Frames(1);
    // Six roots plus four children.
    EXPECT_EQ(f.generated, 10);
    EXPECT_FALSE(root.renderer()->enabled());
    EXPECT_TRUE(f.planet->GenerationQueue().empty());
    for (const auto& c : root.subSurfaces) EXPECT_EQ(c->mesh->vertices.size(), SurfaceVertexCount(8));
}

TEST(LevelOfDetail, SimultaneousSubdivisionsBoundsSplitsInFlight) {
    LodFixture f;
    f.Generate();
    f.Frames(1);
    f.planet->simultaneousSubdivisions = 2;
    f.planet->lodUpdateInterval = 1e9f;
    // Queued out of index order, so the expected lists show that the manager serves first come,
    // first served and does not sort.
    for (int i : {4, 0, 2, 5, 1}) {
        f.planet->QueueForSubdivision(f.Root(i));
        f.Root(i).queuedForSubdivision = true;
    }
    f.planet->UpdateLevelOfDetail();
    EXPECT_EQ(f.planet->GenerationQueue(), (std::vector<Surface*>{&f.Root(4), &f.Root(0)}));
    EXPECT_EQ(f.planet->SubdivisionQueue(), (std::vector<Surface*>{&f.Root(2), &f.Root(5), &f.Root(1)}));
    f.planet->UpdateLevelOfDetail();  // nothing has completed: no new split
    EXPECT_EQ(f.planet->GenerationQueue().size(), 2u);
    EXPECT_EQ(f.planet->SubdivisionQueue().size(), 3u);
    EXPECT_FALSE(f.Root(2).hasSubsurfaces);
    f.Frames(1);  // the children's meshes arrive; both splits complete; the manager serves two more
    // Whether the frame has already started the next two or this call does, the limit of 2 leaves
    // roots 2 and 5 in flight and root 1 waiting.
    f.planet->UpdateLevelOfDetail();
    EXPECT_EQ(f.planet->GenerationQueue(), (std::vector<Surface*>{&f.Root(2), &f.Root(5)}));
    EXPECT_EQ(f.planet->SubdivisionQueue(), std::vector<Surface*>{&f.Root(1)});
}

TEST(LevelOfDetail, SplitBelowDistanceAndMergeOnlyBeyondTwiceIt) {
    LodFixture f;
    f.target->transform().SetPosition(Vec3(0.3f, 14.0f, -0.2f));
    f.Generate();
    f.Frames(1);
    Surface& top = f.Root(0);
    top.UpdateLOD();  // measures; D = 0 queues nothing
    const float measured = top.distance;
    ASSERT_GT(measured, 0.0f);
    EXPECT_TRUE(f.planet->SubdivisionQueue().empty());

    // The comparison is strict, so a patch exactly at the limit stays whole. The next line but one
    // after this check raises the limit by the smallest possible float step, which is enough to
    // queue it.
    f.planet->lodDistances[0] = measured;  // distance == D: no split
    top.UpdateLOD();
    EXPECT_FALSE(top.queuedForSubdivision);
    f.planet->lodDistances[0] = std::nextafter(measured, 1e9f);
    top.UpdateLOD();
    EXPECT_TRUE(top.queuedForSubdivision);

    // Holds the sweep off, so that the update below serves the queue without measuring the patches
    // again.
    f.planet->lodUpdateInterval = 1e9f;
    f.planet->UpdateLevelOfDetail();
    f.Frames(1);
    ASSERT_TRUE(top.hasSubsurfaces);
    ASSERT_FALSE(top.queuedForSubdivision);

    // Halving and doubling a float of this size is exact, so the merge limit equals the measured
    // distance to the last bit. The gap between D and 2 D keeps a patch near the limit from
    // splitting and merging in turn.
    f.planet->lodDistances[0] = measured * 0.5f;  // distance == 2 D: no merge
    top.UpdateLOD();
    EXPECT_TRUE(top.hasSubsurfaces);
    // The next float below makes twice D fall just short of the distance, which is where merging
    // starts.
    f.planet->lodDistances[0] = std::nextafter(measured * 0.5f, 0.0f);
    top.UpdateLOD();
    EXPECT_FALSE(top.hasSubsurfaces);
    EXPECT_TRUE(top.subSurfaces.empty());
    // After a merge the parent has to be visible again, since its children are gone.
    EXPECT_TRUE(top.renderer()->enabled());
    EXPECT_EQ(top.object().childCount(), 0u);
}

TEST(LevelOfDetail, SweepQueuesNearPatchesInRootOrder) {
    LodFixture f;
    f.Generate();
    f.Frames(1);
    // Every root lies far inside this distance, so all six are queued and their order is the order
    // of the calls.
    f.planet->lodDistances = {1e6f, 1e6f};
    f.planet->lodUpdateInterval = 1e9f;
    for (const auto& r : f.planet->surfaces) r->UpdateLOD();
    std::vector<Surface*> expected;
    for (std::size_t i = 0; i < 6; ++i) expected.push_back(&f.Root(i));
    EXPECT_EQ(f.planet->SubdivisionQueue(), expected);
}

TEST(LevelOfDetail, AngleCullingHidesLeavesFacingAway) {
    LodFixture f;
    // Straight above the top side, so the line from the target to the centre and the line from the
    // nearest top probe to the centre coincide: angle 0.
    f.target->transform().SetPosition(Vec3(0, 100, 0));
    f.Generate();
    f.Frames(1);
    for (const auto& r : f.planet->surfaces) r->UpdateLOD();
    EXPECT_TRUE(f.Root(0).renderer()->enabled());  // TOP
    EXPECT_NEAR(f.Root(0).angle, 0.0f, 1e-3f);
    EXPECT_FALSE(f.Root(2).renderer()->enabled());  // BOTTOM
    EXPECT_GT(f.Root(2).angle, 70.0f);

    f.planet->SetMaxLodLevel(0);  // roots are now at the deepest level: never measured or culled
    // Switched on by hand, so that a cull in the next call would be visible as a change.
    f.Root(2).renderer()->SetEnabled(true);
    f.Root(2).UpdateLOD();
    EXPECT_TRUE(f.Root(2).renderer()->enabled());
}

TEST(LevelOfDetail, ClosestCornerTiesGoToTheEarlierProbe) {
    LodFixture f;
    f.target->transform().SetPosition(Vec3(0, 0, 0));  // the centre: every probe at the radius
    f.Generate();
    f.Frames(1);
    Surface& s = f.Root(0);
    // Axis points give a length of exactly 10 with no rounding, so the five distances really tie.
    // The first probe in the order top left, top right, middle, bottom left, bottom right wins
    // because a later one has to be strictly nearer.
    s.topLeftCorner = Vec3(10, 0, 0);
    s.topRightCorner = Vec3(0, 10, 0);
    s.middlePoint = Vec3(0, 0, 10);
    s.bottomLeftCorner = Vec3(-10, 0, 0);
    s.bottomRightCorner = Vec3(0, -10, 0);
    s.UpdateLOD();
    EXPECT_EQ(s.distance, 10.0f);
    EXPECT_EQ(s.closestCorner, Vec3(10, 0, 0));
}

TEST(LevelOfDetail, PatchDestroyedDuringItsJobGetsNoMeshAndNoEvents) {
    LodFixture f;
    f.Generate();
    // No frame has run since Generate, so the patch is destroyed while its result is still waiting
    // to be applied.
    Surface& doomed = f.Root(2);
    int patchEvents = 0;
    doomed.GenerationComplete.Subscribe([&](Surface&) { ++patchEvents; });
    // A weak pointer does not keep the mesh alive, so its expiry shows that the waiting job holds
    // no reference to it either.
    std::weak_ptr<engine::Mesh> mesh = doomed.mesh;
    doomed.CleanAndDestroy();
    EXPECT_TRUE(mesh.expired());
    f.Frames(1);  // the five other results arrive, the dead patch's is dropped
    EXPECT_EQ(f.generated, 5);
    EXPECT_EQ(patchEvents, 0);
}

// A terrain whose evaluation fails, as a build that runs out of memory does.
struct FailingModule : noise::ModuleBase {
    float GetValue(float, float, float) const override { throw std::runtime_error("terrain failed"); }
    // Both the single and the batch evaluation throw, so the build fails whichever one it uses.
    void GetValues(const float*, const float*, const float*, float*, std::size_t) const override {
        throw std::runtime_error("terrain failed");
    }
};

TEST(LevelOfDetail, ThrowingListenerNeitherStopsTheOthersNorJamsTheSplit) {
    LodFixture f;
    f.Generate();
    f.Frames(1);
    bool thrown = false;
    // Subscribed after the roots were applied, so these listeners see the four children alone. It
    // throws for the first child and stays quiet afterwards.
    f.planet->SurfaceGenerated.Subscribe([&](Surface&) {
        if (!thrown) {
            thrown = true;
            throw std::runtime_error("listener failed");
        }
    });
    int later = 0;
    f.planet->SurfaceGenerated.Subscribe([&](Surface&) { ++later; });
    engine::LogCapture log;
    Surface& root = f.Root(0);
    f.StartSplit(root);
    f.Frames(1);
    EXPECT_EQ(later, 4);  // the listener after the thrower saw every child
    EXPECT_EQ(log.Count("SurfaceEvent: handler failed: listener failed"), 1u);
    // All four children count as generated although a listener threw for one of them; a missed
    // count would leave the split in the generation queue and take up a slot for good.
    EXPECT_EQ(root.generatedCount(), 4);
    EXPECT_FALSE(root.queuedForSubdivision);
    EXPECT_TRUE(f.planet->GenerationQueue().empty());
    EXPECT_FALSE(root.renderer()->enabled());
}

TEST(LevelOfDetail, FailedChildBuildIsLoggedOnceAndReleasesItsSplit) {
    LodFixture f;
    f.Generate();
    f.Frames(1);
    Surface& root = f.Root(0);
    const auto good = f.planet->Terrain();
    auto failing = std::make_shared<noise::TerrainModule>();
    failing->module = std::make_shared<FailingModule>();
    // Swapped in after the roots were built, so that the children fail while the root keeps a good
    // mesh to fall back on.
    f.planet->SetTerrain(failing);
    engine::LogCapture log;
    f.StartSplit(root);
    // The children exist at this point even if their jobs have already failed inline: a failure is
    // handled when results are applied, in the next frame.
    ASSERT_EQ(root.subSurfaces.size(), 4u);
    f.Frames(1);
    // The first failure undoes the split; the other children's results find them gone.
    EXPECT_EQ(log.Count("Surface: mesh build failed: terrain failed"), 1u);
    // The error is reported as a failed build and does not reach the scheduler's own handler,
    // which would log it a second time.
    EXPECT_EQ(log.Count("ThreadScheduler: pool job failed: terrain failed"), 0u);
    EXPECT_EQ(f.planet->failedBuilds(), 1);
    EXPECT_EQ(f.planet->lastBuildFailure(), "terrain failed");
    EXPECT_TRUE(root.subSurfaces.empty());
    EXPECT_FALSE(root.hasSubsurfaces);
    EXPECT_FALSE(root.queuedForSubdivision);
    EXPECT_TRUE(f.planet->GenerationQueue().empty());
    // Undoing the split leaves the parent on screen with its old mesh, so no hole appears.
    EXPECT_TRUE(root.renderer()->enabled());
    EXPECT_EQ(root.mesh->vertices.size(), SurfaceVertexCount(8));

    // The patch may split again, and does once the terrain builds.
    f.planet->SetTerrain(good);
    // Queueing works again because the failure cleared the flag, the children and the generation
    // queue entry.
    f.StartSplit(root);
    f.Frames(1);
    ASSERT_EQ(root.subSurfaces.size(), 4u);
    for (const auto& c : root.subSurfaces) EXPECT_EQ(c->mesh->vertices.size(), SurfaceVertexCount(8));
    EXPECT_TRUE(f.planet->GenerationQueue().empty());
    EXPECT_FALSE(root.renderer()->enabled());
}

TEST(LevelOfDetail, MergeAndClearLeaveNoMeshBehind) {
    LodFixture f;
    f.Generate();
    f.Frames(1);
    Surface& root = f.Root(0);
    f.StartSplit(root);
    f.Frames(1);
    Surface& child = *root.subSurfaces[0].get();
    // Splits the child directly, without the queues, to get a second level below the root.
    child.CreateSubsurfaces();
    f.Frames(1);
    ASSERT_EQ(child.subSurfaces.size(), 4u);
    std::vector<std::weak_ptr<engine::Mesh>> meshes;
    for (const auto& c : root.subSurfaces) meshes.push_back(c->mesh);
    for (const auto& g : child.subSurfaces) meshes.push_back(g->mesh);
    ASSERT_EQ(meshes.size(), 8u);
    // Confirms that the meshes are alive first; otherwise their expiry after the merge would prove
    // nothing.
    for (const auto& m : meshes) ASSERT_FALSE(m.expired());
    // Merging the root has to take down the whole tree below it: four children and the four
    // grandchildren under the first.
    root.UnloadSubsurfaces();
    for (const auto& m : meshes) EXPECT_TRUE(m.expired());

    std::vector<std::weak_ptr<engine::Mesh>> roots;
    for (const auto& r : f.planet->surfaces) roots.push_back(r->mesh);
    f.planet->ClearSurfaces();
    for (const auto& m : roots) EXPECT_TRUE(m.expired());
    EXPECT_EQ(f.planet->object().childCount(), 0u);
}

TEST(LevelOfDetail, DestroyedPatchesLeaveTheQueues) {
    LodFixture f;
    f.Generate();
    f.Frames(1);
    f.planet->lodUpdateInterval = 1e9f;
    // The queues hold plain pointers, so a destroyed patch has to be taken out before the manager
    // reaches its entry.
    f.planet->QueueForSubdivision(f.Root(0));
    f.planet->QueueForSubdivision(f.Root(1));
    f.Root(0).CleanAndDestroy();
    f.planet->UpdateLevelOfDetail();
    EXPECT_EQ(f.planet->GenerationQueue(), std::vector<Surface*>{&f.Root(1)});
    EXPECT_TRUE(f.planet->SubdivisionQueue().empty());
}

TEST(LevelOfDetail, CollidersPerLevelAndSwitchedOffWhileSplit) {
    LodFixture f;
    // Indexed by level: the roots at level 0 get a collider and switch it off when split, levels 1
    // and 2 get none.
    f.planet->generateColliders = {true, false, false};
    f.planet->disableCollidersOnSubdivision = {true, false, false};
    f.Generate();
    f.Frames(1);
    Surface& root = f.Root(0);
    auto* collider = root.object().GetComponent<engine::MeshCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->vertices(), root.mesh->vertices);
    EXPECT_EQ(collider->triangles(), root.mesh->triangles);
    EXPECT_TRUE(collider->enabled());
    f.StartSplit(root);
    // Already off when the split starts, before any child mesh has arrived.
    EXPECT_FALSE(collider->enabled());
    f.Frames(1);
    for (const auto& c : root.subSurfaces) EXPECT_EQ(c->object().GetComponent<engine::MeshCollider>(), nullptr);
    root.UnloadSubsurfaces();
    EXPECT_TRUE(collider->enabled());
}

TEST(LevelOfDetail, FirstEnableTargetsTheMainCamera) {
    // Uses the plain fixture because LodFixture sets a target itself and has already run the first
    // frame.
    PlanetFixture f;
    auto& cam = f.engine.scene().CreateObject("Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    f.planet->SetUseLod(true);
    f.engine.Frame(0.02);
    EXPECT_EQ(f.planet->lodTarget.get(), &cam);
}

TEST(LevelOfDetail, NothingSplitsWithTheInitialDistances) {
    LodFixture f;
    f.planet->lodDistances = {0.0f};
    f.planet->SetMaxLodLevel(1);
    // Just 0.01 above the surface at radius 10. Even this close the distance is not below 0, so no
    // patch may be queued.
    f.target->transform().SetPosition(Vec3(0, 10.01f, 0));
    f.Generate();
    f.Frames(5);
    for (const auto& r : f.planet->surfaces) EXPECT_FALSE(r->hasSubsurfaces);
    EXPECT_TRUE(f.planet->SubdivisionQueue().empty());
}

// What the last sweep recorded for `s` equals what the patch measures on its own, nothing kept.
void ExpectSweptAsMeasuredAlone(Surface& s, std::size_t i) {
    // Copied first because UpdateLOD overwrites these same fields.
    const float swept = s.distance, sweptAngle = s.angle;
    const Vec3 sweptCorner = s.closestCorner;
    s.UpdateLOD();
    // Compared exactly, so kept probe points have to equal freshly computed ones to the last bit.
    EXPECT_EQ(s.distance, swept) << i;
    EXPECT_EQ(s.angle, sweptAngle) << i;
    EXPECT_EQ(s.closestCorner, sweptCorner) << i;
}

// What a sweep keeps between sweeps (world probe points) follows the planet and the probes:
// after each change, a sweep measures exactly what a patch measured on its own does.
TEST(LevelOfDetail, SweepsMeasureAsFreshCallsAfterThePlanetOrTheProbesChange) {
    LodFixture f;
    f.planet->lodDistances = {0.5f, 0.25f};  // nothing near enough to split
    f.target->transform().SetPosition(Vec3(3.0f, 12.0f, -4.0f));
    f.Generate();
    f.Frames(1);
    // The changes add up: each one applies on top of those before it. The empty first entry covers
    // a sweep in which everything kept can be reused.
    const std::vector<std::function<void()>> changes = {
        [] {},
        [&] { f.planet->transform().SetPosition(Vec3(0.5f, -1.0f, 2.0f)); },
        [&] { f.planet->transform().SetEulerAngles(Vec3(0.0f, 35.0f, 10.0f)); },
        [&] { f.Root(4).bottomLeftCorner = Vec3(2.5f, 10.0f, -3.5f); },  // now the nearest probe
        [&] { f.Root(1).transform().SetLocalPosition(Vec3(0.0f, 0.25f, 0.0f)); },
        [&] {  // measured elsewhere outside a sweep, then back where the last sweep saw it
            // The single calls overwrite distance, angle and corner with values for the shifted
            // planet. The next sweep has to record them again although the planet is back where it
            // was.
            const Vec3 was = f.planet->transform().position();
            f.planet->transform().SetPosition(was + Vec3(4.0f, 0.0f, 0.0f));
            for (const auto& r : f.planet->surfaces) r->UpdateLOD();
            f.planet->transform().SetPosition(was);
        },
    };
    for (std::size_t change = 0; change < changes.size(); ++change) {
        SCOPED_TRACE(change);
        // With a negative interval a sweep is due on each call, whatever time has passed.
        f.planet->lodUpdateInterval = -1.0f;
        f.planet->UpdateLevelOfDetail();  // a sweep that keeps what it may
        changes[change]();
        f.planet->UpdateLevelOfDetail();  // the sweep under test
        for (std::size_t i = 0; i < f.planet->surfaces.size(); ++i) ExpectSweptAsMeasuredAlone(f.Root(i), i);
    }
}

// The same below a split: a child's chain runs through its parent patch, whose transform can
// change between sweeps (and change back).
TEST(LevelOfDetail, SweepsMeasureChildrenAsFreshCallsAfterTheirParentPatchMoves) {
    LodFixture f;
    f.target->transform().SetPosition(Vec3(3.0f, 12.0f, -4.0f));
    f.Generate();
    f.Frames(1);
    Surface& root = f.Root(0);
    f.StartSplit(root);
    f.Frames(1);
    ASSERT_EQ(root.subSurfaces.size(), 4u);
    // With 1e6 at level 0 the root stays far within the merge limit while it is moved, and 0 at
    // level 1 keeps its children from being queued.
    f.planet->lodDistances = {1e6f, 0.0f};  // the root stays split, its children do not split
    engine::Transform& t = root.transform();
    // Position and scale are each changed and then undone, so the chain switches between identity
    // and not in both directions. A kept point from either state would show up as a wrong
    // distance.
    const std::vector<std::function<void()>> changes = {
        [] {},
        [&] { t.SetLocalPosition(Vec3(0.0f, 0.5f, -0.25f)); },
        [&] { t.SetLocalPosition(Vec3(0.0f)); },  // back to the identity
        [&] { t.SetLocalScale(Vec3(1.0f, 1.5f, 1.0f)); },
        [&] { t.SetLocalScale(Vec3(1.0f)); },
        [&] { t.SetLocalEulerAngles(Vec3(0.0f, 20.0f, 0.0f)); },
    };
    for (std::size_t change = 0; change < changes.size(); ++change) {
        SCOPED_TRACE(change);
        f.planet->lodUpdateInterval = -1.0f;
        f.planet->UpdateLevelOfDetail();
        changes[change]();
        f.planet->UpdateLevelOfDetail();
        // If the move had merged the root there would be no children, and the loop below would
        // pass without comparing anything.
        ASSERT_TRUE(root.hasSubsurfaces);
        for (std::size_t i = 0; i < root.subSurfaces.size(); ++i) ExpectSweptAsMeasuredAlone(*root.subSurfaces[i], i);
    }
}

// What a sweep records per leaf, from its definition: the probes through the planet's matrix
// (the patch chains are the identity once the meshes are applied), the first nearest probe, and
// the angle between the view direction and the direction from that probe to the planet's centre.
struct Expected {
    float distance = 0;
    Vec3 closest{0.0f};
    float angle = 0;
};
// The patch's matrix: the planet's, times the local matrices below it that are not the identity.
engine::Mat4 PatchMatrix(const Surface& s, const Planet& p) {
    engine::Mat4 chain(1.0f);
    bool identity = true;
    // Walks up from the patch and multiplies each parent on the left, giving parent x child. The
    // loop stops at the planet's transform, so `s` has to lie below `p`.
    for (const engine::Transform* t = &s.transform(); t != &p.transform(); t = t->parent())
        if (t->localPosition() != Vec3(0.0f) || t->localRotation() != engine::Quat(1, 0, 0, 0) ||
            t->localScale() != Vec3(1.0f)) {
            chain = t->localMatrix() * chain;
            identity = false;
        }
    const engine::Mat4 planetMatrix = p.transform().localToWorld();
    // The chain is built first and then multiplied by the planet's matrix. Results are compared
    // bit for bit, and another grouping of the products could round differently.
    return identity ? planetMatrix : planetMatrix * chain;
}
Expected Measure(const Surface& s, const engine::Mat4& patchMatrix, const Vec3& planetPos, const Vec3& target) {
    Expected e;
    // Infinity lets the first probe win at any finite distance, so `closest` is then replaced with
    // a world position.
    e.distance = std::numeric_limits<float>::infinity();
    e.closest = s.closestCorner;
    for (const Vec3& probe :
         {s.topLeftCorner, s.topRightCorner, s.middlePoint, s.bottomLeftCorner, s.bottomRightCorner}) {
        const Vec3 world(patchMatrix * engine::Vec4(probe, 1.0f));
        const float d = glm::length(world - target);
        // Strictly nearer, so on a tie the earlier probe stays. With the target at the planet's
        // centre the rounded distances decide, which is why the order of the probes has to match.
        if (d < e.distance) {
            e.distance = d;
            e.closest = world;
        }
    }
    const Vec3 view = engine::SafeNormalize(planetPos - target);
    const Vec3 toCentre = engine::SafeNormalize(planetPos - e.closest);
    // With the target at the planet's centre there is no view direction; the product then falls
    // under the threshold below and the angle is 0 instead of 0 / 0. The clamp keeps a cosine
    // rounded slightly above 1 out of acos, which would return NaN.
    const float denom = std::sqrt(glm::dot(view, view) * glm::dot(toCentre, toCentre));
    e.angle =
        denom < 1e-15f ? 0.0f : glm::degrees(std::acos(std::clamp(glm::dot(view, toCentre) / denom, -1.0f, 1.0f)));
    return e;
}

TEST(LevelOfDetail, SweepsRecordTheDefinedDistanceCornerAndAngleOfEveryLeaf) {
    struct Case {
        const char* name;
        Vec3 planetPosition;
        Vec3 planetEuler;
        Vec3 target;
        bool placedFirst;  // placed before its patches were built: their own transforms are not the identity
    };
    const Case cases[] = {
        {"far, planet at the origin", Vec3(0.0f), Vec3(0.0f), Vec3(3.0f, 12.0f, -4.0f), false},
        {"close over an edge", Vec3(0.0f), Vec3(0.0f), Vec3(7.5f, 7.5f, 0.3f), false},
        {"moved and turned planet", Vec3(1.5f, -2.0f, 0.75f), Vec3(20.0f, 35.0f, -10.0f), Vec3(-9.0f, 4.0f, 11.0f),
         false},
        {"target at the centre: ties, no view direction", Vec3(0.5f, 0.5f, 0.5f), Vec3(0.0f), Vec3(0.5f, 0.5f, 0.5f),
         false},
        {"placed and turned, then built", Vec3(100.0f, 50.0f, -30.0f), Vec3(10.0f, 35.0f, 5.0f),
         Vec3(95.0f, 61.0f, -33.0f), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LodFixture f;
        // Each of the six sides becomes 5 x 5 patches, and all of them are roots.
        f.planet->subdivisions = 5;             // 150 leaves: full culling batches and a partial one
        f.planet->lodDistances = {0.0f, 0.0f};  // nothing splits
        f.planet->lodUpdateInterval = -1.0f;
        auto place = [&] {
            f.planet->transform().SetPosition(c.planetPosition);
            f.planet->transform().SetEulerAngles(c.planetEuler);
        };
        if (c.placedFirst) place();
        f.Generate();
        // Applies the meshes before the late placement, because the patches' own transforms are
        // settled in that step.
        f.Frames(1);
        if (!c.placedFirst) place();
        f.target->transform().SetPosition(c.target);
        // Read back from the transforms, so the expected values start from the positions the
        // engine reports and not from the case table.
        const Vec3 planetPos = f.planet->transform().position();
        const Vec3 target = f.target->transform().position();
        for (int sweep = 0; sweep < 2; ++sweep) {  // the second one reuses what the first kept
            SCOPED_TRACE(sweep);
            f.planet->UpdateLevelOfDetail();
            int shown = 0;
            for (std::size_t i = 0; i < f.planet->surfaces.size(); ++i) {
                const Surface& s = f.Root(i);
                const Expected e = Measure(s, PatchMatrix(s, *f.planet), planetPos, target);
                // An ASSERT ends the whole test at the first mismatch, which avoids a flood of
                // messages from 150 leaves.
                ASSERT_EQ(s.distance, e.distance) << i;
                ASSERT_EQ(s.closestCorner, e.closest) << i;
                ASSERT_EQ(s.angle, e.angle) << i;
                // The limit is inclusive: a leaf exactly at the culling angle is still shown.
                ASSERT_EQ(s.renderer()->enabled(), e.angle <= f.planet->rendererCullingAngle) << i;
                shown += s.renderer()->enabled() ? 1 : 0;
            }
            // At least one leaf has to be visible, so a sweep that hides the whole planet fails
            // even if the angles agree with each other.
            EXPECT_GT(shown, 0);
        }
    }
}

}  // namespace
