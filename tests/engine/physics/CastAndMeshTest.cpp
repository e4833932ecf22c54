// Ray and sphere casts, and triangle-mesh colliders: hits, filters, rebuilt meshes and meshes
// that cannot be built.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::Vec3;

namespace {

// A flat square of 2 x 2 triangles per cell over [-h, h]^2 at height y.
void Square(engine::MeshCollider& m, float h, float y, int cells = 4) {
    std::vector<Vec3> v;
    std::vector<std::int32_t> t;
    // Vertices go row by row along x, cells + 1 to a row, and the index arithmetic below relies on
    // that order. 2 * h is a float, so dividing by cells keeps the fraction: h = 10 with 4 cells
    // gives -10, -5, 0, 5 and 10.
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) v.push_back({-h + 2 * h * i / cells, y, -h + 2 * h * j / cells});
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            // With 4 cells a row holds 5 vertices, so the cell i = 1, j = 2 has corners 11, 12, 16
            // and 17. Both triangles wind the same way, which points their normals to +y.
            const int a = j * (cells + 1) + i, b = a + 1, c = a + cells + 1, d = c + 1;
            t.insert(t.end(), {a, c, b, b, c, d});
        }
    m.SetMesh(v, t);
}

// The colliders line up on the z axis, so a cast from the origin meets them in a known order:
// Volume spans z 1.5 to 2.5, Near 4 to 6, Far 9 to 11, and behind the origin the car's box spans
// -4 to -2. Members are initialised in the order written, so car must stay above the body and box
// that use it.
struct CastScene : test::PhysicsScene {
    engine::BoxCollider& near = Box(Object("Near", {0, 0, 5}), {2, 2, 2});
    engine::BoxCollider& far = Box(Object("Far", {0, 0, 10}), {2, 2, 2});
    engine::BoxCollider& volume = Box(Object("Volume", {0, 0, 2}), {2, 2, 1}, true);
    engine::SceneObject& car = Object("Car", {0, 0, -3});
    engine::Rigidbody& carBody = Body(car, 1.0f, true);
    // The collider sits on a child that has no body of its own, so a hit has to find the body on
    // the parent.
    engine::BoxCollider& carBox = Box(Object("carMesh", {0, 0, -3}, &car), {2, 2, 2});
};

TEST(Cast, RayFindsTheClosestColliderWithPointNormalAndDistance) {
    CastScene s;
    engine::RaycastHit hit;
    // No step has run yet, so the cast must find colliders that were just added. With the default
    // filter it passes the trigger at z = 1.5 and stops at the near face, 5 - 1 = 4.
    ASSERT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, &hit));
    EXPECT_EQ(hit.collider, &s.near);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    EXPECT_FALSE(s.physics.Raycast({0, 0, 0}, {0, 0, 1}, 3.9f, &hit));  // short of it
}

TEST(Cast, FiltersForTriggersAndForOneBody) {
    CastScene s;
    engine::RaycastHit hit;
    engine::CastFilter withTriggers;
    withTriggers.hitTriggers = true;
    // The trigger's face at z = 1.5 now comes before the solid one at z = 4.
    ASSERT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, &hit, withTriggers));
    EXPECT_EQ(hit.collider, &s.volume);

    ASSERT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 0, -1}, 100.0f, &hit));
    EXPECT_EQ(hit.collider, &s.carBox);  // the body's child, with its body
    EXPECT_EQ(hit.rigidbody, &s.carBody);
    engine::CastFilter notTheCar;
    notTheCar.ignore = &s.carBody;
    // Nothing else lies on the -z side, so ignoring the body must also drop its child's collider
    // and leave no hit.
    EXPECT_FALSE(s.physics.Raycast({0, 0, 0}, {0, 0, -1}, 100.0f, &hit, notTheCar));
}

TEST(Cast, SphereStopsOneRadiusEarlierAndTouchesWhatARayMisses) {
    CastScene s;
    engine::RaycastHit hit;
    ASSERT_TRUE(s.physics.SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 100.0f, &hit));
    EXPECT_EQ(hit.collider, &s.near);
    // The distance is how far the sphere's centre travels: the face at z = 4 less the radius 0.5.
    EXPECT_NEAR(hit.distance, 3.5f, 0.02f);
    // Beside the boxes, 1.3 m off their axis: a ray passes, a sphere of 0.5 grazes them.
    EXPECT_FALSE(s.physics.Raycast({1.3f, 0, 0}, {0, 0, 1}, 100.0f));
    // The boxes reach to x = 1 and the sphere's near side to 1.3 - 0.5 = 0.8, an overlap of 0.2 m.
    ASSERT_TRUE(s.physics.SphereCast({1.3f, 0, 0}, 0.5f, {0, 0, 1}, 100.0f, &hit));
    EXPECT_EQ(hit.collider, &s.near);
}

TEST(Cast, SeesObjectsMovedSinceTheLastStep) {
    CastScene s;
    s.Steps(1);
    // The step has already placed the box at z = 5, and no step follows this move. A cast against
    // the old pose would give 4; the new face is at 7 - 1 = 6.
    s.near.object().transform().SetPosition({0, 0, 7});
    engine::RaycastHit hit;
    ASSERT_TRUE(s.physics.Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, &hit));
    EXPECT_NEAR(hit.distance, 6.0f, 1e-3f);
}

TEST(Cast, RefusesArgumentsThatAreNotFinite) {
    CastScene s;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The whole list of lines is compared below, so each refused call must log exactly one line,
    // in call order.
    engine::LogCapture log;
    EXPECT_FALSE(s.physics.Raycast({nan, 0, 0}, {0, 0, 1}, 10.0f));
    EXPECT_FALSE(s.physics.SphereCast({0, 0, 0}, nan, {0, 0, 1}, 10.0f));
    EXPECT_FALSE(s.physics.Raycast({0, 0, 0}, {0, 0, 0}, 10.0f));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"PhysicsWorld: Raycast refused an argument that is not finite",
                                                     "PhysicsWorld: SphereCast refused an argument that is not finite",
                                                     "PhysicsWorld: Raycast refused a zero direction"}));
}

TEST(MeshCollider, BallRollsDownAMeshSlope) {
    test::PhysicsScene s;
    engine::SceneObject& slope = s.Object("Slope");
    slope.transform().SetRotation(engine::Euler(15, 0, 0));  // +z goes down
    Square(slope.AddComponent<engine::MeshCollider>(), 20.0f, 0.0f, 8);
    engine::SceneObject& ball = s.Object("Ball", {0, 1, 0});
    ball.AddComponent<engine::SphereCollider>();
    s.Body(ball);
    s.Steps(150);
    const Vec3 p = ball.transform().position();
    EXPECT_GT(p.z, 2.0f);   // rolled down the slope
    EXPECT_LT(p.y, -0.5f);  // and stayed on it, not through it
    // The surface falls by tan 15°, about 0.268 per metre of z, and the ball's centre rides about
    // 0.52 m above it. At z = 4 the centre is near -0.55 and this bound is -0.88, so a ball that
    // sank into the mesh fails.
    EXPECT_GT(p.y, -0.27f * p.z - 0.1f + 0.3f);
}

TEST(MeshCollider, NewTrianglesReplaceTheShapeAtTheNextStep) {
    test::PhysicsScene s;
    auto& mesh = s.Object("Patch").AddComponent<engine::MeshCollider>();
    Square(mesh, 10.0f, 0.0f);
    engine::RaycastHit hit;
    ASSERT_TRUE(s.physics.Raycast({1, 5, 1}, {0, -1, 0}, 10.0f, &hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    EXPECT_EQ(hit.collider, &mesh);
    Square(mesh, 10.0f, 2.0f);
    // The step is needed before the next cast: a changed mesh takes effect there, not inside
    // SetMesh.
    s.Steps(1);
    ASSERT_TRUE(s.physics.Raycast({1, 5, 1}, {0, -1, 0}, 10.0f, &hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-4f);
}

// Patches of one detail share their triangle list: the second and later meshes copy the first
// one's search tree and refit it to their own positions. Each must still be hit where its own
// surface is, and carry what falls on it.
TEST(MeshCollider, MeshesOfTheSameTrianglesEachCollideWhereTheyAre) {
    test::PhysicsScene s;
    auto wave = [](float x, float z, float lift) { return lift + 0.5f * std::sin(0.7f * x) * std::cos(0.4f * z); };
    std::vector<Vec3> flat;
    std::vector<std::int32_t> triangles;
    const int cells = 16;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) flat.push_back({-8.0f + i, 0.0f, -8.0f + j});
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const int a = j * (cells + 1) + i, b = a + 1, c = a + cells + 1, d = c + 1;
            triangles.insert(triangles.end(), {a, c, b, b, c, d});
        }
    // The wave swings by 0.5 at most, so the patches span heights -0.5 to 0.5, 2.5 to 3.5 and -2.5
    // to -1.5. These ranges do not overlap, so a search tree left with the first patch's bounds
    // would miss the hits on the other two.
    const float lifts[] = {0.0f, 3.0f, -2.0f};
    std::vector<engine::MeshCollider*> patches;
    for (int k = 0; k < 3; ++k) {
        std::vector<Vec3> v = flat;
        for (Vec3& p : v) p.y = wave(p.x, p.z, lifts[k]);
        // A patch is 16 m wide, so at 40 m spacing a ray or ball meets its own patch and no
        // neighbour.
        engine::SceneObject& o = s.Object("Patch", {40.0f * k, 0, 0});
        patches.push_back(&o.AddComponent<engine::MeshCollider>());
        patches.back()->SetMesh(v, triangles);
    }
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        for (const float x : {-7.0f, -2.0f, 0.0f, 3.0f, 7.0f})
            for (const float z : {-6.0f, 0.0f, 5.0f}) {
                engine::RaycastHit hit;
                ASSERT_TRUE(s.physics.Raycast({40.0f * k + x, 20, z}, {0, -1, 0}, 40.0f, &hit));
                EXPECT_EQ(hit.collider, patches[k]);
                // On a vertex the surface height is exact; between them within the wave's sag.
                EXPECT_NEAR(hit.point.y, wave(x, z, lifts[k]), 0.15f);
            }
        engine::SceneObject& ball = s.Object("Ball", {40.0f * k + 0.3f, 25, 0.3f});
        ball.AddComponent<engine::SphereCollider>();
        s.Body(ball);
    }
    // These 4 s leave time to land, as a fall of 25 m takes about 2.3 s.
    s.Steps(200);
    for (const auto& root : s.scene().roots())
        if (root->name() == "Ball") {
            // Recovers the patch number from x, which holds while the ball is within 20 m of its
            // patch's centre. The limit below, lift - 1, lies under the wave's lowest point, lift
            // - 0.5.
            const float k = std::round(root->transform().position().x / 40.0f);
            EXPECT_GT(root->transform().position().y, lifts[static_cast<int>(k)] - 1.0f);  // caught, not fallen through
        }
}

// Meshes that cannot be built are skipped with a log line, and the world goes on without them.
TEST(MeshCollider, UnbuildableMeshesAreSkippedWithALogLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<Vec3> vertices;
        std::vector<std::int32_t> triangles;
        const char* line;
    };
    // Index 3 is the first one past three vertices, and -1 covers the negative side. Both must be
    // caught before they are used to read a vertex.
    const Case cases[] = {
        {{}, {}, "MeshCollider 'Patch': the mesh has no triangles; skipped"},
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {}, "MeshCollider 'Patch': the mesh has no triangles; skipped"},
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
         {0, 1, 2, 0},
         "MeshCollider 'Patch': the triangle list is not a multiple of three indices; skipped"},
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
         {0, 1, 3},
         "MeshCollider 'Patch': a triangle index is outside the vertex array; skipped"},
        {{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
         {0, -1, 2},
         "MeshCollider 'Patch': a triangle index is outside the vertex array; skipped"},
        {{{0, 0, 0}, {nan, 0, 0}, {0, 0, 1}},
         {0, 1, 2},
         "MeshCollider 'Patch': a vertex position is not finite; skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        engine::LogCapture log;
        test::PhysicsScene s;
        s.Object("Patch").AddComponent<engine::MeshCollider>().SetMesh(c.vertices, c.triangles);
        engine::SceneObject& ball = s.Object("Ball", {0.2f, 1, 0.2f});
        ball.AddComponent<engine::SphereCollider>();
        s.Body(ball);
        s.Steps(50);
        EXPECT_EQ(log.Count(c.line), 1u);                 // once, not every step
        // One second of free fall takes the ball from y = 1 to about -3.9.
        EXPECT_LT(ball.transform().position().y, -2.0f);  // fell through where the mesh would be
    }
}

TEST(MeshCollider, DynamicBodiesSkipTheirTriangleMeshes) {
    engine::LogCapture log;
    test::PhysicsScene s;
    engine::SceneObject& o = s.Object("Rock", {0, 5, 0});
    s.Body(o);
    Square(o.AddComponent<engine::MeshCollider>(), 1.0f, 0.0f);
    s.Steps(2);
    EXPECT_TRUE(log.Contains("MeshCollider 'Rock': a triangle mesh cannot move with a dynamic body; skipped"));
    // Two steps drop it by about a centimetre, so the check asks for any fall at all. The body has
    // no usable shape left and must still move.
    EXPECT_LT(o.transform().position().y, 5.0f);  // still a falling body
}

}  // namespace
