// Agents on the navigation mesh: reaching destinations, avoiding each other, bad requests.

#include <cmath>
#include <limits>
#include <vector>

#include "tests/engine/navigation/NavFixture.h"

namespace navtest {
namespace {

using AgentTest = NavFixture;

bool InsideWall(Vec3 p, float halfLength) { return std::fabs(p.x) < 0.5f && std::fabs(p.z) < halfLength; }

TEST_F(AgentTest, ReachesADestinationAroundAWallAndStopsAtItsStoppingDistance) {
    for (float stopping : {0.0f, 2.0f}) {
        SCOPED_TRACE(stopping);
        NewScene();
        Floor();
        Wall(20.0f);
        NavMeshAgent& agent = Agent("Walker", {-5, 0, 0});
        agent.stoppingDistance = stopping;
        const Vec3 goal(5, 0, 0);
        ASSERT_TRUE(agent.SetDestination(goal));
        Frames(2);
        const float first = agent.remainingDistance();
        EXPECT_GT(first, 2.0f * std::sqrt(25.0f + 100.0f) - 1.0f) << "the path goes round the wall, not through it";

        float lowest = first;
        bool throughWall = false;
        const bool arrived = RunUntil(
            [&] {
                const Vec3 p = agent.transform().position();
                throughWall = throughWall || InsideWall(p, 10.0f);
                lowest = std::min(lowest, agent.remainingDistance());
                return agent.arrived();
            },
            20.0);
        ASSERT_TRUE(arrived);
        EXPECT_FALSE(throughWall);
        EXPECT_LE(agent.remainingDistance(), stopping);
        EXPECT_NEAR(FlatDistance(agent.transform().position(), goal), stopping, stopping > 0.0f ? 0.1f : 0.001f);
        EXPECT_LE(lowest, stopping);
        // It stays there.
        const Vec3 rest = agent.transform().position();
        Frames(30);
        EXPECT_LT(glm::distance(agent.transform().position(), rest), 0.01f);
        EXPECT_EQ(agent.velocity(), Vec3(0.0f));
    }
}

TEST_F(AgentTest, TwoAgentsCrossingInACorridorDoNotPassThroughEachOther) {
    Floor();
    // A corridor 3 m wide along x between two long walls.
    Box("North", {0, 1.5f, 2.0f}, {30, 3, 1}, false);
    Box("South", {0, 1.5f, -2.0f}, {30, 3, 1}, false);
    NavMeshAgent& a = Agent("A", {-8, 0, 0});
    NavMeshAgent& b = Agent("B", {8, 0, 0});
    a.SetDestination({8, 0, 0});
    b.SetDestination({-8, 0, 0});
    float closest = 1e9f;
    RunUntil(
        [&] {
            closest = std::min(closest, FlatDistance(a.transform().position(), b.transform().position()));
            return a.arrived() && b.arrived();
        },
        30.0);
    EXPECT_GE(closest, 0.9f * (a.radius + b.radius)) << "bodies overlap by more than a tenth";
    EXPECT_LT(FlatDistance(a.transform().position(), {8, 0, 0}), 1.0f);
    EXPECT_LT(FlatDistance(b.transform().position(), {-8, 0, 0}), 1.0f);
}

TEST_F(AgentTest, ADestinationOffTheMeshGoesToTheNearestReachablePoint) {
    struct Case {
        const char* what;
        Vec3 request;
        Vec3 expected;  // an agent radius (0.5) inside the floor's edge or off a wall's face
    };
    const std::vector<Case> cases{
        {"beyond the floor's edge", {60, 0, 5}, {19.5f, 0, 5}},    {"high above the floor", {3, 40, -4}, {3, 0, -4}},
        {"on an island out of reach", {30, 0, 0}, {19.5f, 0, 0}},  {"inside a wall", {0.2f, 0, 5}, {1.0f, 0, 5}},
        {"inside a closed pen", {11.5f, 0, -14}, {15.0f, 0, -14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewScene();
        Floor();
        Wall(20.0f);
        Box("Island", {30, -0.1f, 0}, {10, 0.2f, 10}, true);  // a separate platform past a 5 m gap
        Box("Pen north", {11, 1.5f, -11}, {7, 3, 1}, false);  // walls round x 8..14, z -17..-11
        Box("Pen south", {11, 1.5f, -17}, {7, 3, 1}, false);
        Box("Pen west", {8, 1.5f, -14}, {1, 3, 7}, false);
        Box("Pen east", {14, 1.5f, -14}, {1, 3, 7}, false);
        NavMeshAgent& agent = Agent("Walker", {-5, 0, 5});
        agent.SetDestination(c.request);
        ASSERT_TRUE(RunUntil([&] { return agent.arrived(); }, 30.0));
        const Vec3 end = agent.transform().position();
        EXPECT_NEAR(end.x, c.expected.x, 0.35f);
        EXPECT_NEAR(end.z, c.expected.z, 0.35f);
        EXPECT_NEAR(end.y, c.expected.y, 0.25f);
        EXPECT_LT(glm::distance(agent.destination(), end), 0.01f) << "destination() is the point it went to";
        EXPECT_LE(agent.remainingDistance(), agent.stoppingDistance);
    }
}

TEST_F(AgentTest, AnAgentOffTheMeshLogsOnceAndStaysUntilMovedOntoIt) {
    Floor();
    LogCapture log;
    NavMeshAgent& agent = Agent("Lost", {100, 0, 100});
    agent.SetDestination({0, 0, 0});
    Frames(60);
    EXPECT_EQ(agent.transform().position(), Vec3(100, 0, 100));
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(log.Count("NavMeshAgent: Lost is not on a navigation mesh and stays where it is"), 1u);

    ASSERT_TRUE(agent.Warp({-10, 0, -10}));
    ASSERT_TRUE(RunUntil([&] { return agent.arrived(); }, 20.0)) << "on the mesh it takes up its destination";
    EXPECT_LT(FlatDistance(agent.transform().position(), {0, 0, 0}), 0.01f);
    EXPECT_EQ(log.Count("NavMeshAgent: Lost is not on a navigation mesh and stays where it is"), 1u);
}

TEST_F(AgentTest, NonFiniteDestinationsAndWarpsAreRefusedAndChangeNothing) {
    Floor();
    NavMeshAgent& agent = Agent("Walker", {-10, 0, 0});
    agent.SetDestination({10, 0, 0});
    Frames(30);
    const Vec3 before = agent.destination();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::vector<Vec3> bad{{nan, 0, 0}, {0, nan, 0}, {0, 0, nan}, {inf, 0, 0}, {0, -inf, 0}, {0, 0, inf}};
    for (const Vec3& p : bad) {
        LogCapture log;
        EXPECT_FALSE(agent.SetDestination(p));
        EXPECT_FALSE(agent.Warp(p));
        EXPECT_TRUE(
            log.Contains(LogLevel::Error, "NavMeshAgent: Walker refused a destination that is not a finite point"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "NavMeshAgent: Walker refused a warp to a point that is not finite"));
        EXPECT_EQ(agent.destination(), before);
        EXPECT_TRUE(agent.hasPath());
    }
    ASSERT_TRUE(RunUntil([&] { return agent.arrived(); }, 20.0));
    EXPECT_LT(FlatDistance(agent.transform().position(), {10, 0, 0}), 0.01f);
    EXPECT_TRUE(std::isfinite(agent.transform().position().x));
}

TEST_F(AgentTest, SpeedSetAtRunTimeIsTheSpeedItWalks) {
    Floor();
    NavMeshAgent& agent = Agent("Walker", {-18, 0, 0});
    agent.acceleration = 100.0f;
    agent.SetDestination({18, 0, 0});
    for (float speed : {2.0f, 6.0f, 1.0f}) {
        SCOPED_TRACE(speed);
        agent.speed = speed;
        Frames(15);  // settle on the new speed
        const float x0 = agent.transform().position().x;
        Frames(60);
        EXPECT_NEAR(agent.transform().position().x - x0, speed, 0.1f * speed);
        EXPECT_NEAR(glm::length(agent.velocity()), speed, 0.05f * speed);
    }
}

TEST_F(AgentTest, AnObjectMovedDirectlyTakesItsAgentAlong) {
    Floor();
    NavMeshAgent& agent = Agent("Walker", {-10, 0, 0});
    agent.SetDestination({10, 0, 0});
    Frames(30);
    agent.transform().SetPosition({0, 0, 12});
    Frames(1);
    EXPECT_LT(FlatDistance(agent.transform().position(), {0, 0, 12}), 0.2f) << "no jump back to where the crowd had it";
    ASSERT_TRUE(RunUntil([&] { return agent.arrived(); }, 20.0));
    EXPECT_LT(FlatDistance(agent.transform().position(), {10, 0, 0}), 0.01f);
}

TEST_F(AgentTest, AFollowerTracksATargetMovingRoundAWallAndStopsWhereItStops) {
    Floor();
    Wall(20.0f);  // x -0.5..0.5, z -10..10
    NavMeshAgent& follower = Agent("Tourist", {5, 0, 0});
    follower.stoppingDistance = 1.0f;
    // The leader walks from the east side round the wall's north end to the west side, 2 m/s.
    const std::vector<Vec3> legs{{2, 0, 8}, {2, 0, 12}, {-2, 0, 12}, {-2, 0, 4}};
    Vec3 leader = legs[0];
    bool throughWall = false;
    for (std::size_t leg = 1; leg < legs.size(); ++leg)
        while (FlatDistance(leader, legs[leg]) > 1e-4f) {
            const Vec3 step = legs[leg] - leader;
            leader += glm::length(step) <= 2.0f / 60.0f ? step : glm::normalize(step) * (2.0f / 60.0f);
            follower.SetDestination(leader);
            engine.Frame(1.0 / 60.0);
            throughWall = throughWall || InsideWall(follower.transform().position(), 10.0f);
        }
    ASSERT_TRUE(RunUntil([&] { return follower.arrived(); }, 10.0));
    EXPECT_FALSE(throughWall);
    EXPECT_LE(follower.remainingDistance(), follower.stoppingDistance);
    EXPECT_NEAR(FlatDistance(follower.transform().position(), legs.back()), 1.0f, 0.1f);
    EXPECT_LT(follower.transform().position().x, -0.5f) << "it came round to the leader's side";

    // The leader steps closer: still within reach, the follower stays where it is.
    const Vec3 rest = follower.transform().position();
    const Vec3 closer = legs.back() + 0.3f * glm::normalize(rest - legs.back());
    follower.SetDestination(closer);
    Frames(30);
    EXPECT_LT(glm::distance(follower.transform().position(), rest), 0.01f);
    EXPECT_TRUE(follower.arrived());
    EXPECT_LE(follower.remainingDistance(), follower.stoppingDistance);
    // The leader walks off: it follows again.
    follower.SetDestination({-2, 0, -4});
    ASSERT_TRUE(RunUntil([&] { return follower.arrived(); }, 10.0));
    EXPECT_NEAR(FlatDistance(follower.transform().position(), {-2, 0, -4}), 1.0f, 0.1f);
}

TEST_F(AgentTest, TheSameSceneMovesTheSameWayEveryRun) {
    const auto run = [&] {
        NewScene();
        Floor();
        Wall(10.0f);
        std::vector<NavMeshAgent*> agents{&Agent("A", {-6, 0, -1}), &Agent("B", {-6, 0, 1}), &Agent("C", {6, 0, 0})};
        agents[0]->SetDestination({6, 0, 1});
        agents[1]->SetDestination({6, 0, -1});
        agents[2]->SetDestination({-6, 0, 0});
        std::vector<Vec3> track;
        for (int i = 0; i < 240; ++i) {
            engine.Frame(1.0 / 60.0);
            for (NavMeshAgent* a : agents) track.push_back(a->transform().position());
        }
        return track;
    };
    const auto first = run();
    const auto second = run();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(first, second);
    EXPECT_GT(glm::distance(first.front(), first.back()), 1.0f) << "they moved";
}

TEST_F(AgentTest, FrozenTimeStopsAgentsAndASceneSwitchDropsTheMesh) {
    Floor();
    NavMeshAgent& agent = Agent("Walker", {-10, 0, 0});
    agent.SetDestination({10, 0, 0});
    Frames(30);
    ASSERT_NE(nav.navMesh(), nullptr) << "baked on demand for the scene's first agent";
    engine.time().SetTimeScale(0.00001f);
    const Vec3 at = agent.transform().position();
    Frames(60);
    EXPECT_LT(glm::distance(agent.transform().position(), at), 1e-3f);
    engine.time().SetTimeScale(1.0f);
    NewScene();
    EXPECT_EQ(nav.navMesh(), nullptr);
    EXPECT_EQ(nav.agentCount(), 0u);
}

}  // namespace
}  // namespace navtest
