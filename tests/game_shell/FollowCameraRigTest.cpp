// The follow-camera rig: finding the player by tag, smoothing, turning, switching off and on.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game_shell/FollowCameraRig.h"

namespace {

using engine::Vec3;
using game_shell::FollowCameraRig;

// Steps the rig in an engine that holds only a few plain objects and keeps no persistent
// preferences. Each test places or turns a target, runs frames of 1/60 s and compares the rig's
// position and yaw with a goal, which is the target's position plus the offset (0, 3, -6). The rig
// closes in smoothly, so checks of its arrival wait some seconds and allow a small distance
// instead of asking for equality.
engine::EngineOptions Memory() {
    engine::EngineOptions o;
    o.persistentPrefs = false;
    return o;
}

class FollowCameraRigTest : public ::testing::Test {
protected:
    FollowCameraRigTest() : engine(Memory()) {
        rig = &engine.scene().CreateObject("MultipurposeCameraRig").AddComponent<FollowCameraRig>();
    }
    engine::SceneObject& Player(Vec3 at, const char* name = "Guide") {
        engine::SceneObject& p = engine.scene().CreateObject(name);
        p.SetTag("Player");
        p.transform().SetPosition(at);
        return p;
    }
    Vec3 RigAt() const { return rig->transform().position(); }
    float RigYaw() const {
        const Vec3 f = rig->transform().forward();
        // Yaw is 0 along +z and 90 along +x, within -180 to 180, so 170 and -170 are only 20
        // degrees apart.
        return std::atan2(f.x, f.z) * engine::kRad2Deg;
    }
    void Seconds(double s) { engine.RunFor(s, 1.0 / 60.0); }

    engine::Engine engine;
    FollowCameraRig* rig = nullptr;
};

TEST_F(FollowCameraRigTest, FindsThePlayerByTagAndSettlesAtTheOffsetSmoothly) {
    Seconds(0.5);
    EXPECT_EQ(RigAt(), Vec3(0.0f)) << "nothing tagged Player yet: the rig waits";
    Player({10, 0, 0});
    engine.Frame(1.0 / 60.0);
    const Vec3 goal(10, 3, -6);
    const float firstStep = glm::distance(RigAt(), Vec3(0.0f));
    EXPECT_GT(firstStep, 0.0f);
    // The goal is sqrt(145), about 12.04, from the start, so the first frame must cover less than
    // about 2.4.
    EXPECT_LT(firstStep, 0.2f * glm::length(goal)) << "smoothed, not a jump";
    Seconds(3.0);
    EXPECT_LT(glm::distance(RigAt(), goal), 0.01f);
}

TEST_F(FollowCameraRigTest, AnExplicitTargetWinsAndALostTargetIsReplacedByThePlayer) {
    engine::SceneObject& bus = engine.scene().CreateObject("Bus");
    bus.transform().SetPosition({-20, 0, 0});
    Player({10, 0, 0});
    rig->target = engine::Handle<engine::SceneObject>(&bus);
    Seconds(3.0);
    EXPECT_LT(glm::distance(RigAt(), Vec3(-20, 3, -6)), 0.01f);

    // The handle in target now refers to a destroyed object, so the rig has to fall back to the
    // tag search.
    engine.scene().DestroyImmediate(bus);
    Seconds(3.0);
    EXPECT_LT(glm::distance(RigAt(), Vec3(10, 3, -6)), 0.01f);
    EXPECT_EQ(rig->FindTarget()->name(), "Guide");
}

TEST_F(FollowCameraRigTest, DisabledItStaysAndEnabledAgainItSetsOffWithoutOldMomentum) {
    engine::SceneObject& player = Player({0, 0, 0});
    // Follow a target running along +x at 10 m/s: the smoothing builds up speed.
    for (int i = 0; i < 60; ++i) {
        player.transform().SetPosition({static_cast<float>(i) / 6.0f, 0, 0});
        engine.Frame(1.0 / 60.0);
    }
    rig->SetFollowing(false);
    EXPECT_FALSE(rig->following());
    const Vec3 held = RigAt();
    player.transform().SetPosition({50, 0, 0});
    Seconds(1.0);
    EXPECT_EQ(RigAt(), held) << "switched off, it does not move";

    // Put the goal where the rig is: with no momentum left it stays put.
    player.transform().SetPosition(held - rig->offset);
    // Leftover speed would carry the rig away from a goal it already sits on, so a drift beyond
    // 0.001 shows momentum kept from before the switch-off.
    rig->SetFollowing(true);
    Seconds(0.5);
    EXPECT_LT(glm::distance(RigAt(), held), 1e-3f);
    player.transform().SetPosition({5, 0, 5});
    Seconds(3.0);
    EXPECT_LT(glm::distance(RigAt(), Vec3(5, 3, -1)), 0.01f) << "and follows again";
}

TEST_F(FollowCameraRigTest, WithHeadingItSwingsBehindTheTargetTheShortWayRound) {
    rig->followHeading = true;
    engine::SceneObject& player = Player({0, 0, 0});
    player.transform().SetRotation(engine::AngleAxis(90.0f, engine::kUp));  // facing +x
    Seconds(4.0);
    // The offset turns with the target: (0, 3, -6) rotated by 90 degrees about the up axis is (-6,
    // 3, 0).
    EXPECT_LT(glm::distance(RigAt(), Vec3(-6, 3, 0)), 0.01f) << "behind a target facing +x";
    EXPECT_NEAR(RigYaw(), 90.0f, 0.1f);

    player.transform().SetRotation(engine::AngleAxis(170.0f, engine::kUp));
    Seconds(4.0);
    player.transform().SetRotation(engine::AngleAxis(-170.0f, engine::kUp));
    float nearestToZero = 180.0f;
    for (int i = 0; i < 240; ++i) {
        engine.Frame(1.0 / 60.0);
        // Through 180 the absolute yaw stays at 170 or more; a turn through 0 would pull this
        // minimum down to about 0. The limit of 169 leaves one degree of slack.
        nearestToZero = std::min(nearestToZero, std::fabs(RigYaw()));
    }
    EXPECT_GE(nearestToZero, 169.0f) << "from 170 to -170 through 180, not back through 0";
    EXPECT_NEAR(RigYaw(), -170.0f, 0.1f);
}

}  // namespace
