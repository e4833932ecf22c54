// Baking a navigation mesh from scene geometry and querying it.

#include <cmath>
#include <limits>
#include <vector>

#include "tests/engine/navigation/NavFixture.h"

namespace navtest {
namespace {

using NavMeshBake = NavFixture;

TEST_F(NavMeshBake, FloorIsWalkableAndAWallIsCarvedOutWithTheAgentRadius) {
    Floor();
    Wall(20.0f);
    auto mesh = NavMesh::Bake(engine.scene(), NavMeshBuildSettings{});
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(mesh->polygonCount(), 0);
    EXPECT_GE(mesh->tileCount(), 4) << "a 40 m floor in 16 m tiles";

    const auto open = mesh->NearestPoint({10, 0, 10}, {1, 1, 1});
    ASSERT_TRUE(open.has_value());
    EXPECT_NEAR(open->y, 0.0f, 0.25f);
    EXPECT_LT(FlatDistance(*open, {10, 0, 10}), 0.01f);

    // Inside the wall: the nearest walkable point is beside it, an agent radius off its face.
    const auto beside = mesh->NearestPoint({0, 0, 0}, {3, 2, 3});
    ASSERT_TRUE(beside.has_value());
    EXPECT_GE(std::fabs(beside->x), 0.5f + 0.5f - 0.26f);
    EXPECT_LE(std::fabs(beside->x), 0.5f + 0.5f + 0.5f);
    EXPECT_FALSE(mesh->NearestPoint({0, 5, 30}, {1, 1, 1}).has_value()) << "nothing far off the floor";
}

TEST_F(NavMeshBake, PathsGoAroundTheWallAndPartialPathsEndNearestTheGoal) {
    Floor();
    Wall(20.0f);
    auto mesh = NavMesh::Bake(engine.scene(), NavMeshBuildSettings{});
    ASSERT_NE(mesh, nullptr);

    const auto path = mesh->FindPath({-5, 0, 0}, {5, 0, 0});
    ASSERT_GE(path.size(), 3u) << "a straight line would cross the wall";
    EXPECT_LT(FlatDistance(path.front(), {-5, 0, 0}), 0.01f);
    EXPECT_LT(FlatDistance(path.back(), {5, 0, 0}), 0.01f);
    EXPECT_GT(NavMesh::PathLength(path), 2.0f * std::sqrt(25.0f + 100.0f) - 0.5f);
    for (const Vec3& c : path) EXPECT_TRUE(std::fabs(c.z) >= 10.0f || std::fabs(c.x) >= 0.5f) << c.x << " " << c.z;

    // A goal far off the floor: the path ends at the floor's edge nearest to it.
    const auto off = mesh->FindPath({-5, 0, 0}, {100, 0, 15});
    ASSERT_FALSE(off.empty());
    EXPECT_NEAR(off.back().x, 20.0f - 0.5f, 0.3f);
    EXPECT_NEAR(off.back().z, 15.0f, 0.3f);
}

TEST_F(NavMeshBake, EveryPartitionGivesAPathRoundTheWall) {
    Floor();
    Wall(20.0f);
    using P = NavMeshBuildSettings::Partition;
    for (P partition : {P::Watershed, P::Monotone, P::Layers}) {
        SCOPED_TRACE(static_cast<int>(partition));
        NavMeshBuildSettings s;
        s.partition = partition;
        auto mesh = NavMesh::Bake(engine.scene(), s);
        ASSERT_NE(mesh, nullptr);
        const auto path = mesh->FindPath({-5, 0, 0}, {5, 0, 0});
        ASSERT_GE(path.size(), 3u);
        EXPECT_LT(FlatDistance(path.back(), {5, 0, 0}), 0.01f);
        // Round the wall's end, kept an agent radius off it: corners near (-1, 10.5) and (1, 10.5).
        EXPECT_NEAR(NavMesh::PathLength(path), 2.0f * std::sqrt(16.0f + 10.5f * 10.5f) + 2.0f, 0.3f);
    }
}

TEST_F(NavMeshBake, ATurnedBoxIsWalkedOnWhicheverFaceEndsUpOnTop) {
    // A 10 m x 1 m x 10 m platform whose top is at y = 1 however it is turned.
    const std::vector<Vec3> turns{{0, 0, 0}, {180, 0, 0}, {0, 0, 180}, {0, 37, 180}};
    for (const Vec3& turn : turns) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>{turn.x, turn.y, turn.z}));
        NavMeshInput input;
        const Mat4 toWorld = glm::translate(Mat4(1.0f), Vec3(0, 0.5f, 0)) * glm::mat4_cast(Euler(turn));
        input.AddBox({0, 0, 0}, {10, 1, 10}, true, toWorld);
        auto mesh = NavMesh::Bake(input, {});
        ASSERT_NE(mesh, nullptr);
        const auto top = mesh->NearestPoint({0, 1, 0}, {1, 1, 1});
        ASSERT_TRUE(top.has_value());
        EXPECT_NEAR(top->y, 1.0f, 0.25f);
    }
}

TEST_F(NavMeshBake, UnusableInputIsRefusedWithItsReason) {
    struct Case {
        const char* what;
        NavMeshInput input;
        NavMeshBuildSettings settings;
        const char* line;
    };
    NavMeshInput floor;
    floor.AddBox({0, -0.1f, 0}, {10, 0.2f, 10}, true);
    NavMeshInput blocking;
    blocking.AddBox({0, -0.1f, 0}, {10, 0.2f, 10}, false);
    NavMeshInput steep;  // a 60 degree ramp only
    steep.Add({{0, 0, 0}, {0, 0, 10}, {5, 8.66f, 10}, {5, 8.66f, 0}}, {0, 1, 2, 0, 2, 3}, true);
    NavMeshInput nan = floor;
    nan.vertices[3].y = std::numeric_limits<float>::quiet_NaN();
    NavMeshInput mismatched = floor;
    mismatched.walkable.pop_back();
    NavMeshBuildSettings badCells;
    badCells.cellSize = 0.0f;

    const std::vector<Case> cases{
        {"nothing at all", NavMeshInput{}, {}, "NavMesh: nothing walkable to bake"},
        {"only blocking geometry", blocking, {}, "NavMesh: nothing walkable to bake"},
        {"only steep faces", steep, {}, "NavMesh: nothing walkable to bake"},
        {"a NaN vertex", nan, {}, "NavMesh: geometry with a non-finite vertex is not baked"},
        {"flags and triangles differ", mismatched, {}, "NavMesh: the walkable flags do not match the triangles"},
        {"zero cell size", floor, badCells, "NavMesh: bake settings out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        EXPECT_EQ(NavMesh::Bake(c.input, c.settings), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.line)) << ::testing::PrintToString(log.lines());
    }
    EXPECT_NE(NavMesh::Bake(floor, {}), nullptr) << "the same floor with usable data bakes";
}

TEST_F(NavMeshBake, SourcesCountByFlagOrTagAndOnlyWhileActive) {
    NavMeshSource& floor = Floor();
    floor.walkable = false;
    NavMeshBuildSettings s;
    {
        LogCapture log;
        EXPECT_EQ(NavMesh::Bake(engine.scene(), s), nullptr);
    }
    floor.object().SetTag("Ground");
    s.walkableTag = "Ground";
    EXPECT_NE(NavMesh::Bake(engine.scene(), s), nullptr) << "the tag makes it walkable";

    floor.object().SetActive(false);
    LogCapture log;
    EXPECT_EQ(NavMesh::Bake(engine.scene(), s), nullptr) << "an inactive source is left out";
}

TEST_F(NavMeshBake, TrianglesOfEitherFacingAndBadIndicesOfASource) {
    SceneObject& o = engine.scene().CreateObject("Ground mesh");
    NavMeshSource& s = o.AddComponent<NavMeshSource>();
    s.walkable = true;
    // Two quads 10 m apart, one wound each way.
    s.SetTriangles({{-10, 0, -5}, {-10, 0, 5}, {-2, 0, 5}, {-2, 0, -5}, {2, 0, -5}, {10, 0, -5}, {10, 0, 5}, {2, 0, 5}},
                   {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7});
    auto mesh = NavMesh::Bake(engine.scene(), NavMeshBuildSettings{});
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->NearestPoint({-6, 0, 0}, {0.5f, 0.5f, 0.5f}).has_value());
    EXPECT_TRUE(mesh->NearestPoint({6, 0, 0}, {0.5f, 0.5f, 0.5f}).has_value());

    s.indices.push_back(99);  // not a multiple of three and out of range
    LogCapture log;
    EXPECT_EQ(NavMesh::Bake(engine.scene(), NavMeshBuildSettings{}), nullptr);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "NavMesh: Ground mesh has triangles that name missing vertices; left out"));
}

}  // namespace
}  // namespace navtest
