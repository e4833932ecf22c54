// The destination arrow: no following during its first 6 s, the clamped per-frame turning
// factor, the shared follow flag and the hidden-level test.

#include <cmath>

#include "engine/core/Transform.h"
#include "game_shell/PrefKeys.h"
#include "gameplay/ArrowPointer.h"
#include "tests/gameplay/GameplayFixture.h"

namespace gameplay::testing {
namespace {

using engine::SceneObject;
using engine::Vec3;

class ArrowPointerTest : public GameplayFixture {
protected:
    // An arrow at the origin (optionally turned about +y) aiming at "Target".
    void StartArrow(float rotationSpeed, Vec3 target, float startYaw = 0.0f) {
        Start(5, [=](engine::Scene& s) {
            SceneObject& t = s.CreateObject("Target");
            t.transform().SetPosition(target);
            SceneObject& a = s.CreateObject("Arrow");
            a.transform().SetRotation(engine::AngleAxis(startYaw, engine::kUp));
            auto& arrow = a.AddComponent<ArrowPointer>();
            arrow.L1_target = &t;
            arrow.RotationSpeed = rotationSpeed;
        });
    }
    engine::Transform& arrow() { return scene().Find("Arrow")->transform(); }
    float AngleTo(const Vec3& direction) { return engine::Angle(arrow().forward(), direction); }
};

TEST_F(ArrowPointerTest, DoesNotFollowDuringTheFirstSixSecondsThenTurnsTowardsTheTarget) {
    StartArrow(3.0f, Vec3(10, 0, 0));
    Run(5.95);
    EXPECT_FALSE(ArrowPointer::follow_bool);
    EXPECT_LT(AngleTo(engine::kForward), 1e-3f);
    int frames = 0;
    while (!ArrowPointer::follow_bool && frames < 10) {
        Frames(1);
        ++frames;
    }
    EXPECT_TRUE(ArrowPointer::follow_bool);
    EXPECT_NEAR(engine.time().time(), 6.0f, 0.02f);
    // The frame that starts following already aims, by 3/60 of the 90 degrees.
    EXPECT_NEAR(AngleTo(engine::kForward), 90.0f * 3.0f / 60.0f, 0.01f);
    Run(4.0);
    EXPECT_LT(AngleTo(engine::kRight), 0.01f);
    auto* a = scene().FindObjectOfType<ArrowPointer>();
    EXPECT_NEAR(glm::length(a->_direction - engine::kRight), 0.0f, 1e-6f);
    EXPECT_EQ(arrow().position(), Vec3(0.0f));  // only the rotation is set
}

TEST_F(ArrowPointerTest, EachFrameCoversTheClampedFactorOfTheRemainingAngle) {
    struct Case {
        float speed;
        float remaining;  // fraction of the angle left after one frame of 1/60 s
    };
    for (const Case& c : {Case{0.0f, 1.0f}, Case{6.0f, 0.9f}, Case{30.0f, 0.5f}, Case{60.0f, 0.0f}, Case{1e6f, 0.0f},
                          Case{-5.0f, 1.0f}}) {
        StartArrow(c.speed, Vec3(10, 0, 0), 90.0f);  // no direction yet: it eases towards the identity
        Frames(1);
        EXPECT_NEAR(AngleTo(engine::kForward), 90.0f * c.remaining, 0.01f) << c.speed;
    }
}

TEST_F(ArrowPointerTest, ATargetAtTheArrowGivesNoDirectionAndTheArrowEasesToTheIdentity) {
    StartArrow(3.0f, Vec3(0, 0, 0), 120.0f);
    Run(6.5);
    auto* a = scene().FindObjectOfType<ArrowPointer>();
    EXPECT_TRUE(ArrowPointer::follow_bool);
    EXPECT_EQ(a->_direction, Vec3(0.0f));
    Run(3.0);
    EXPECT_LT(engine::Angle(arrow().rotation(), engine::kIdentity), 0.01f);
}

TEST_F(ArrowPointerTest, AMovedTargetIsApproachedSmoothlyAndALaterArrowPausesEveryArrow) {
    StartArrow(60.0f, Vec3(10, 0, 0));  // snaps: one frame reaches the direction
    Run(6.1);
    EXPECT_LT(AngleTo(engine::kRight), 0.01f);
    auto* first = scene().FindObjectOfType<ArrowPointer>();
    first->RotationSpeed = 3.0f;
    scene().Find("Target")->transform().SetPosition(Vec3(0, 0, 10));
    Frames(1);
    const float left = AngleTo(engine::kForward);
    EXPECT_NEAR(left, 90.0f * (1.0f - 3.0f / 60.0f), 0.01f);

    // A second arrow enabled now clears the shared flag: the first keeps its last direction.
    SceneObject& second = scene().CreateObject("Second arrow");
    second.AddComponent<ArrowPointer>().L1_target = scene().Find("Target");
    Frames(1);
    EXPECT_FALSE(ArrowPointer::follow_bool);
    scene().Find("Target")->transform().SetPosition(Vec3(-10, 0, 0));
    Run(5.8);
    EXPECT_LT(AngleTo(engine::kForward), 0.01f);  // still aiming at the old direction
    Run(0.3);                                     // the second arrow's delayed call
    EXPECT_TRUE(ArrowPointer::follow_bool);
    Run(3.0);
    EXPECT_LT(AngleTo(-engine::kRight), 0.01f);
}

TEST_F(ArrowPointerTest, StoredLevelElevenOrTwelveHidesTheArrow) {
    for (const int level : {0, 10, 11, 12, 13}) {
        engine.prefs().SetInt(game_shell::keys::loadlevel, level);
        StartArrow(3.0f, Vec3(10, 0, 0));
        Frames(1);
        EXPECT_EQ(scene().FindIncludingInactive("Arrow")->activeSelf(), level != 11 && level != 12) << level;
    }
}

}  // namespace
}  // namespace gameplay::testing
