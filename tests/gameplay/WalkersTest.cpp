// Tourists following the guide over the real navigation mesh: their pace from the guide's walk
// and run parameters, going idle at the stopping distance, and the one-off destination.

#include <algorithm>
#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/core/Transform.h"
#include "gameplay/AnimParams.h"
#include "gameplay/follow_guide.h"
#include "gameplay/nav.h"
#include "gameplay/newnav.h"
#include "tests/gameplay/GameplayFixture.h"

namespace gameplay::testing {
namespace {

using engine::SceneObject;
using engine::Vec3;
using engine::animation::Animator;
using engine::animation::AnimatorController;
using engine::navigation::NavMeshAgent;

// The controller has one state and no transitions, so the two bools act as plain flags that the
// tests set and read. The names are parameters because the guide and the tourists use different
// ones.
std::shared_ptr<AnimatorController> Walker(const char* toWalk, const char* toRun) {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool(toWalk);
    c->AddBool(toRun);
    c->AddLayer("Base").AddState("Idle");
    return c;
}

// Pace is compared on the ground plane, so any vertical part of the velocity is left out.
float Flat(Vec3 v) { return glm::length(engine::Vec2(v.x, v.z)); }

class Walkers : public GameplayFixture {
protected:
    engine::navigation::NavigationSystem navigation{engine};

    // The cell size is set in the constructor, before StartWalk builds the floor. At 0.5 the 100 m
    // floor is 200 cells along each side.
    Walkers() { navigation.settings.cellSize = 0.5f; }

    // A 100 m floor, the guide at `guideAt` and the two tourists following it from the far side.
    void StartWalk(Vec3 guideAt) {
        Start(3, [guideAt](engine::Scene& s) {
            SceneObject& floor = s.CreateObject("Floor");
            // The box is 0.2 thick and centred at -0.1, which puts its top at y = 0, the height at
            // which the guide and the tourists are placed.
            floor.transform().SetPosition({0, -0.1f, 0});
            auto& source = floor.AddComponent<engine::navigation::NavMeshSource>();
            source.SetBox({100, 0.2f, 100});
            source.walkable = true;
            SceneObject& guide = s.CreateObject("Guide");
            guide.transform().SetPosition(guideAt);
            // The guide has an animator but no agent: it stays where a test puts it, and its two
            // flags alone tell the tourists its pace.
            guide.AddComponent<Animator>(Walker(params::idle_to_walk, params::walk_to_run));
            const Vec3 starts[] = {{-40, 0, -40}, {-37, 0, -40}};
            const char* names[] = {"Girl", "Boy"};
            for (int i = 0; i < 2; ++i) {
                SceneObject& t = s.CreateObject(names[i]);
                t.transform().SetPosition(starts[i]);
                auto& agent = t.AddComponent<NavMeshAgent>();
                agent.stoppingDistance = 2.0f;
                // At 100 the agent gets from rest to 16 in about 0.16 s, so a velocity read after
                // one second shows the full pace and not the run-up.
                agent.acceleration = 100.0f;
                t.AddComponent<Animator>(Walker(params::idle2walk, params::walk2run));
                t.AddComponent<nav>().target = &guide;
            }
        });
    }
    Animator& anim(const char* name) { return *scene().Find(name)->GetComponent<Animator>(); }
    NavMeshAgent& agent(const char* name) { return *scene().Find(name)->GetComponent<NavMeshAgent>(); }
    // Both flags are written on every call, so no pace carries over from an earlier one.
    void GuidePace(bool walk, bool run) {
        anim("Guide").SetBool(params::idle_to_walk, walk);
        anim("Guide").SetBool(params::walk_to_run, run);
    }
};

TEST_F(Walkers, TouristsWalkAtFourAndRunAtSixteenWithTheGuide) {
    // The guide is over 110 m away and the three one-second cases cover about 4 + 16 + 4 = 24 m,
    // so nobody arrives and slows down during the checks.
    StartWalk({40, 0, 40});
    struct Case {
        bool walk, run;
        float speed;
        bool toWalk, toRun;
    };
    // The third case repeats the first after a run, to show that the speed and the run flag also
    // go back down.
    for (const Case& c : {Case{true, false, 4.0f, true, false}, Case{true, true, 16.0f, true, true},
                          Case{true, false, 4.0f, true, false}}) {
        GuidePace(c.walk, c.run);
        Run(1.0);
        for (const char* name : {"Girl", "Boy"}) {
            EXPECT_EQ(agent(name).speed, c.speed) << name;
            EXPECT_EQ(anim(name).GetBool(params::idle2walk), c.toWalk) << name;
            EXPECT_EQ(anim(name).GetBool(params::walk2run), c.toRun) << name;
            // Heading for the guide at that pace.
            EXPECT_NEAR(Flat(agent(name).velocity()), c.speed, 0.2f * c.speed) << name << " at " << c.speed;
            EXPECT_LT(glm::distance(agent(name).destination(), scene().Find("Guide")->transform().position()), 0.5f);
        }
    }
}

TEST_F(Walkers, TheGuideIsReReadOnlyEveryFifthOfASecond) {
    StartWalk({40, 0, 40});
    // 0.5 s is not a multiple of the 0.2 s period, so the pace changes between two checks, such as
    // those at 0.4 and 0.6 s, and the single frame that follows reaches neither.
    Run(0.5);
    GuidePace(true, true);
    Frames(1);
    EXPECT_NE(agent("Girl").speed, 16.0f);  // not before the next check
    // A whole period has passed since the change, so one check falls within it.
    Run(0.2);
    EXPECT_EQ(agent("Girl").speed, 16.0f);
}

TEST_F(Walkers, WhenTheGuideStopsTouristsWalkOnToTheirStoppingDistanceThenGoIdle) {
    StartWalk({-30, 0, -30});  // about 14 m away
    GuidePace(true, false);
    Run(0.5);
    EXPECT_TRUE(anim("Girl").GetBool(params::idle2walk));
    // Clearing the guide's flags does not idle the tourists by itself; they must also be within
    // their stopping distance. After about a second at 4 they have covered some 4 of the 14 m.
    GuidePace(false, false);
    Run(0.5);
    // Still on the way: the tourists keep walking.
    EXPECT_GT(agent("Girl").remainingDistance(), agent("Girl").stoppingDistance);
    EXPECT_TRUE(anim("Girl").GetBool(params::idle2walk));
    // About 8 m remain before the stopping distance, roughly 2 s at walking pace, so 6 s leaves
    // ample time to arrive and for the next check to clear the flag.
    Run(6.0);
    for (const char* name : {"Girl", "Boy"}) {
        EXPECT_LE(agent(name).remainingDistance(), agent(name).stoppingDistance) << name;
        EXPECT_FALSE(anim(name).GetBool(params::idle2walk)) << name;
        // The bound is the stopping distance of 2 plus 1 m of slack.
        EXPECT_LT(
            glm::distance(scene().Find(name)->transform().position(), scene().Find("Guide")->transform().position()),
            3.0f);
    }
}

TEST_F(Walkers, AOneOffDestinationIsNotUpdatedWhenTheTargetMoves) {
    StartWalk({40, 0, 40});
    SceneObject& post = scene().CreateObject("Post");
    post.transform().SetPosition({10, 0, -40});
    SceneObject& walker = scene().CreateObject("Walker");
    walker.transform().SetPosition({-10, 0, -40});
    walker.AddComponent<NavMeshAgent>();
    // The target is set before the first frame runs, because the destination is taken from it once
    // and not read again.
    walker.AddComponent<newnav>().target = &post;
    Frames(1);
    EXPECT_LT(glm::distance(walker.GetComponent<NavMeshAgent>()->destination(), Vec3(10, 0, -40)), 0.5f);
    // The post moves only after the destination has been taken. The walker must still end at the
    // old place, 20 m from its start, and not follow the post to the other side of the floor.
    post.transform().SetPosition({-10, 0, 40});
    Run(10.0);
    EXPECT_LT(glm::distance(walker.transform().position(), Vec3(10, 0, -40)), 1.0f);
    // Without a target or an agent nothing happens.
    SceneObject& lost = scene().CreateObject("Lost");
    lost.AddComponent<newnav>();
    scene().CreateObject("No agent").AddComponent<newnav>().target = &post;
    Frames(2);
    EXPECT_EQ(lost.transform().position(), Vec3(0.0f));
}

class SmoothFollowers : public GameplayFixture {
protected:
    engine::PhysicsWorld physics{engine};

    void StartFollow(bool smoothing) {
        Start(8, [smoothing](engine::Scene& s) {
            SceneObject& guide = s.CreateObject("Guide");
            guide.transform().SetPosition({10, 0, 0});
            SceneObject& tourist = s.CreateObject("Girl");
            tourist.AddComponent<engine::CapsuleCollider>();
            // This scene has no floor, so with gravity the tourist would fall and the distances to
            // the guide would no longer show the glide alone.
            tourist.AddComponent<engine::Rigidbody>().useGravity = false;
            auto& f = tourist.AddComponent<follow_guide>();
            f.target = &guide;
            f.useSmoothing = smoothing;
        });
    }
    engine::Transform& tourist() { return scene().Find("Girl")->transform(); }
    engine::Transform& guide() { return scene().Find("Guide")->transform(); }
    engine::Rigidbody& body() { return *scene().Find("Girl")->GetComponent<engine::Rigidbody>(); }
};

TEST_F(SmoothFollowers, GlidesAfterTheGuideBeyondThreeAndFreezesInPlaceWithinIt) {
    StartFollow(true);
    EXPECT_EQ(scene().Find("Girl")->GetComponent<follow_guide>()->velocity, Vec3(0.5f, 0.5f, 0.5f));
    // The tourist starts at the origin and the guide at x = 10, so the distance begins near 10 and
    // has to shrink to 3.
    float last = glm::distance(tourist().position(), guide().position());
    float closest = last;
    for (int i = 0; i < 60 * 4; ++i) {
        Frames(1);
        const float d = glm::distance(tourist().position(), guide().position());
        closest = std::min(closest, d);
        // The checks apply only while gliding. None is expected up to the first freeze; after that
        // the constraints stay at FreezeAll even beyond 3, as the end of this test shows, so the
        // loop depends on the guide standing still.
        if (d > 3.0f) {
            EXPECT_LE(d, last + 1e-3f) << i;  // never falls back
            EXPECT_EQ(body().constraints, engine::RigidbodyConstraints::None) << i;
        }
        last = d;
    }
    // The two bounds together place the stop: the tourist must get within 3 but may not glide on
    // to 2 or nearer.
    EXPECT_LE(closest, 3.0f);
    EXPECT_GT(closest, 2.0f);  // it stops gliding once within 3
    EXPECT_EQ(body().constraints, engine::RigidbodyConstraints::FreezeAll);
    const Vec3 rest = tourist().position();
    Run(1.0);
    EXPECT_LT(glm::distance(tourist().position(), rest), 1e-4f);
    // Frozen, but when the guide walks off its own position writes still move it.
    guide().SetPosition({30, 0, 0});
    // The guide is now about 27 units away, so the glide starts again. The follower writes the
    // position itself, which the frozen constraints do not hold back.
    Run(1.0);
    EXPECT_GT(tourist().position().x, rest.x + 3.0f);
    EXPECT_EQ(body().constraints, engine::RigidbodyConstraints::FreezeAll);
}

TEST_F(SmoothFollowers, WithoutSmoothingNothingMoves) {
    // The guide is again 10 away, a distance at which the smoothing case glides, so it is the flag
    // alone that keeps the tourist still and its body unfrozen.
    StartFollow(false);
    Run(2.0);
    EXPECT_EQ(tourist().position(), Vec3(0.0f));
    EXPECT_EQ(body().constraints, engine::RigidbodyConstraints::None);
}

}  // namespace
}  // namespace gameplay::testing
