#include <gtest/gtest.h>

#include "engine/animation/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace engine::animation;

namespace {

EngineOptions Headless() {
    EngineOptions o;
    o.persistentPrefs = false;
    return o;
}

// A rig whose child "Cam" is swept from x = 0 to x = 10 over the 2 s clip "camera anim".
struct Rig {
    ClipPlayer* player;
    SceneObject* cam;
};

Rig MakeRig(Engine& e) {
    auto& rig = e.scene().CreateObject("MultipurposeCameraRig");
    auto& cam = e.scene().CreateObject("Cam", &rig);
    auto clip = std::make_shared<AnimationClip>("camera anim", 2.0f);
    clip->AddPosition("Cam", {{0.0f, {0, 0, 0}}, {2.0f, {10, 0, 0}}});
    clip->AddRotation("Cam", {{0.0f, Quat(1, 0, 0, 0)}, {2.0f, AngleAxis(90.0f, Vec3(0, 1, 0))}});
    auto& p = rig.AddComponent<ClipPlayer>();
    p.AddClip(clip);
    return {&p, &cam};
}

}  // namespace

TEST(ClipPlayer, PlaysANamedClipOnItsTargetsUntilTheEnd) {
    Engine engine(Headless());
    Rig r = MakeRig(engine);
    EXPECT_TRUE(r.player->HasClip("camera anim"));
    EXPECT_FLOAT_EQ(r.player->ClipLength("camera anim"), 2.0f);
    EXPECT_FALSE(r.player->IsPlaying());
    ASSERT_TRUE(r.player->Play("camera anim"));
    EXPECT_TRUE(r.player->IsPlaying("camera anim"));
    engine.RunFrames(10, 0.1);
    EXPECT_NEAR(r.cam->transform().localPosition().x, 5.0f, 1e-4f);
    engine.RunFrames(11, 0.1);
    EXPECT_FALSE(r.player->IsPlaying());
    EXPECT_NEAR(r.cam->transform().localPosition().x, 10.0f, 1e-4f);  // the last frame was applied
    const Vec3 f = r.cam->transform().localRotation() * Vec3(0, 0, 1);
    EXPECT_NEAR(f.x, 1.0f, 1e-4f);
}

TEST(ClipPlayer, ADisabledPlayerHoldsAndScaledTimeFreezes) {
    Engine engine(Headless());
    Rig r = MakeRig(engine);
    r.player->SetEnabled(false);
    r.player->Play("camera anim");
    engine.RunFrames(10, 0.1);
    EXPECT_NEAR(r.cam->transform().localPosition().x, 0.0f, 1e-5f);
    r.player->SetEnabled(true);
    engine.time().SetTimeScale(0.00001f);
    engine.RunFrames(10, 0.1);
    EXPECT_NEAR(r.cam->transform().localPosition().x, 0.0f, 1e-4f);
    engine.time().SetTimeScale(1.0f);
    engine.RunFrames(10, 0.1);
    EXPECT_NEAR(r.cam->transform().localPosition().x, 5.0f, 1e-3f);
}

TEST(ClipPlayer, UnknownClipsAndMissingTargetsAreHarmless) {
    Engine engine(Headless());
    Rig r = MakeRig(engine);
    LogCapture log;
    EXPECT_FALSE(r.player->Play("no such clip"));
    EXPECT_TRUE(log.Contains("ClipPlayer: no clip \"no such clip\" (MultipurposeCameraRig)"));
    engine.scene().DestroyImmediate(*r.cam);
    ASSERT_TRUE(r.player->Play("camera anim"));
    engine.RunFrames(5, 0.1);
    EXPECT_TRUE(r.player->IsPlaying());
}

TEST(ClipPlayer, PlayAutomaticallyStartsTheDefaultClip) {
    Engine engine(Headless());
    auto& obj = engine.scene().CreateObject("Auto");
    obj.SetActive(false);
    auto& p = obj.AddComponent<ClipPlayer>();
    p.AddClip(std::make_shared<AnimationClip>("spin", 1.0f, true));
    p.clip = "spin";
    p.playAutomatically = true;
    obj.SetActive(true);
    engine.RunFrames(30, 0.1);
    EXPECT_TRUE(p.IsPlaying("spin"));  // looping
    EXPECT_LT(p.time(), 3.1f);
}
