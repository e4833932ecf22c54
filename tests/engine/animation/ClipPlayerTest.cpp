/*
 * Checks that clips can be played by name on an object and its children, and that timed events in
 * a clip call named operations. A player advances with frame time, writes the tracks into the
 * objects their paths name and runs the events it passes on the way. The early tests share a small
 * camera rig and read the child's pose; the event tests attach a Listener that journals each call.
 * The last one plays the clip through an animator's state instead of a player.
 */
#include <gtest/gtest.h>

#include "engine/animation/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/HeadlessEngine.h"

using namespace engine;
using namespace engine::animation;

namespace {

// A rig whose child "Cam" is swept from x = 0 to x = 10 over the 2 s clip "camera anim".
struct Rig {
    ClipPlayer* player;
    SceneObject* cam;
};

Rig MakeRig(Engine& e) {
    auto& rig = e.scene().CreateObject("MultipurposeCameraRig");
    auto& cam = e.scene().CreateObject("Cam", &rig);
    auto clip = std::make_shared<AnimationClip>("camera anim", 2.0f);
    // The path is relative to the object that holds the player. Two keys 2 s apart make x rise by
    // 5 per second, so x tells how far the clip has played.
    clip->AddPosition("Cam", {{0.0f, {0, 0, 0}}, {2.0f, {10, 0, 0}}});
    clip->AddRotation("Cam", {{0.0f, Quat(1, 0, 0, 0)}, {2.0f, AngleAxis(90.0f, Vec3(0, 1, 0))}});
    auto& p = rig.AddComponent<ClipPlayer>();
    p.AddClip(clip);
    return {&p, &cam};
}

}  // namespace

TEST(ClipPlayer, PlaysANamedClipOnItsTargetsUntilTheEnd) {
    Engine engine(testsupport::HeadlessOptions());
    Rig r = MakeRig(engine);
    EXPECT_TRUE(r.player->HasClip("camera anim"));
    EXPECT_FLOAT_EQ(r.player->ClipLength("camera anim"), 2.0f);
    EXPECT_FALSE(r.player->IsPlaying());
    ASSERT_TRUE(r.player->Play("camera anim"));
    EXPECT_TRUE(r.player->IsPlaying("camera anim"));
    engine.RunFrames(10, 0.1);
    EXPECT_NEAR(r.cam->transform().localPosition().x, 5.0f, 1e-4f);
    // With the ten frames before, this makes 2.1 s. The step that overruns the clip must still
    // apply the pose at 2.0 before playing stops, or x would stay short of 10.
    engine.RunFrames(11, 0.1);
    EXPECT_FALSE(r.player->IsPlaying());
    EXPECT_NEAR(r.cam->transform().localPosition().x, 10.0f, 1e-4f);  // the last frame was applied
    // The last rotation key, 90 degrees about y, turns the z axis onto x.
    const Vec3 f = r.cam->transform().localRotation() * Vec3(0, 0, 1);
    EXPECT_NEAR(f.x, 1.0f, 1e-4f);
}

TEST(ClipPlayer, ADisabledPlayerHoldsAndScaledTimeFreezes) {
    Engine engine(testsupport::HeadlessOptions());
    Rig r = MakeRig(engine);
    r.player->SetEnabled(false);
    // Play on a disabled player is kept, not lost: once enabled, the clip runs without a second
    // call.
    r.player->Play("camera anim");
    engine.RunFrames(10, 0.1);
    EXPECT_NEAR(r.cam->transform().localPosition().x, 0.0f, 1e-5f);
    r.player->SetEnabled(true);
    engine.time().SetTimeScale(0.00001f);
    engine.RunFrames(10, 0.1);
    EXPECT_NEAR(r.cam->transform().localPosition().x, 0.0f, 1e-4f);
    engine.time().SetTimeScale(1.0f);
    // Only this second moves the clip noticeably. The ten frames before it added about 0.00001 s,
    // so x ends near 5 and not 10.
    engine.RunFrames(10, 0.1);
    EXPECT_NEAR(r.cam->transform().localPosition().x, 5.0f, 1e-3f);
}

TEST(ClipPlayer, UnknownClipsAndMissingTargetsAreHarmless) {
    Engine engine(testsupport::HeadlessOptions());
    Rig r = MakeRig(engine);
    LogCapture log;
    EXPECT_FALSE(r.player->Play("no such clip"));
    EXPECT_TRUE(log.Contains("ClipPlayer: no clip \"no such clip\" (MultipurposeCameraRig)"));
    // The clip's only target goes before it is played. Its tracks then have nothing to write to,
    // but the clip still counts as playing. r.cam must not be used from here on.
    engine.scene().DestroyImmediate(*r.cam);
    ASSERT_TRUE(r.player->Play("camera anim"));
    engine.RunFrames(5, 0.1);
    EXPECT_TRUE(r.player->IsPlaying());
}

TEST(ClipPlayer, PlayAutomaticallyStartsTheDefaultClip) {
    Engine engine(testsupport::HeadlessOptions());
    auto& obj = engine.scene().CreateObject("Auto");
    // Keeps the object inactive until the clip and both settings are in place, so that they are
    // already there when it becomes active and the default clip starts.
    obj.SetActive(false);
    auto& p = obj.AddComponent<ClipPlayer>();
    p.AddClip(std::make_shared<AnimationClip>("spin", 1.0f, true));
    p.clip = "spin";
    p.playAutomatically = true;
    obj.SetActive(true);
    // 3 s are three passes of the 1 s clip; without looping it would have stopped by now.
    engine.RunFrames(30, 0.1);
    EXPECT_TRUE(p.IsPlaying("spin"));  // looping
    EXPECT_LT(p.time(), 3.1f);
}

namespace {

// Offers the operations that clip events call by name, so the names registered here must match
// those given to AddEvent. Each entry carries the frame count, which shows when the call came as
// well as in which order.
class Listener : public Component {
public:
    explicit Listener(std::vector<std::string>& j) : j_(j) {
        RegisterOperation("Start", [this] { j_.push_back("Start " + Stamp()); });
        RegisterOperation("Middle", [this] { j_.push_back("Middle " + Stamp()); });
        RegisterOperation("End", [this] { j_.push_back("End " + Stamp()); });
    }
    std::string Stamp() const { return std::to_string(Engine::Current().time().frameCount()); }

private:
    std::vector<std::string>& j_;
};

}  // namespace

TEST(ClipEvents, RunOncePerPassInTimeOrder) {
    Engine engine(testsupport::HeadlessOptions());
    std::vector<std::string> j;
    auto& obj = engine.scene().CreateObject("Splash");
    obj.AddComponent<Listener>(j);
    auto clip = std::make_shared<AnimationClip>("intro", 1.0f);
    // The events are added out of time order, yet they run by their times.
    clip->AddEvent(1.0f, "End").AddEvent(0.0f, "Start").AddEvent(0.5f, "Middle");
    auto& p = obj.AddComponent<ClipPlayer>();
    p.AddClip(clip);
    p.Play("intro");
    engine.RunFrames(4, 0.1);  // frames 1..4: 0.4 s
    EXPECT_EQ(j, (std::vector<std::string>{"Start 1"}));
    // Events on the clip's edges count too: Start at 0 ran in the first frame, and End at 1.0 s
    // runs in frame 10. The four frames after that add nothing.
    engine.RunFrames(10, 0.1);  // past the end
    EXPECT_EQ(j, (std::vector<std::string>{"Start 1", "Middle 5", "End 10"}));
    EXPECT_FALSE(p.IsPlaying());

    // A looping clip fires its events on every pass, also several in one long frame.
    j.clear();
    auto loop = std::make_shared<AnimationClip>("tick", 0.2f, true);
    loop->AddEvent(0.1f, "Middle");
    p.AddClip(loop);
    p.Play("tick");
    engine.Frame(0.05);
    // Raises the cap on the time one frame may add; a cap below 1 s would cut the next frame short
    // and could leave out some of its passes.
    engine.time().SetMaximumDeltaTime(2.0f);
    engine.Frame(1.0);  // 0.05 .. 1.05: passes at 0.1, 0.3, 0.5, 0.7, 0.9
    EXPECT_EQ(j.size(), 5u);
}

TEST(ClipEvents, StateClipsRunTheirEventsWhenTheStatePlays) {
    Engine engine(testsupport::HeadlessOptions());
    std::vector<std::string> j;
    auto& obj = engine.scene().CreateObject("Panel");
    obj.AddComponent<Listener>(j);
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("isOpen");
    auto opening = std::make_shared<AnimationClip>("open", 0.3f);
    opening->AddEvent(0.0f, "Start").AddEvent(0.3f, "End");
    auto& l = c->AddLayer("Base");
    // This state has no clip, so no event can run until the panel opens.
    l.AddState("Closed");
    l.AddState("Open", opening);
    l.AddTransition("Closed", "Open", {{"isOpen", true}});
    l.AddTransition("Open", "Closed", {{"isOpen", false}});
    auto& a = obj.AddComponent<Animator>(c);
    engine.RunFrames(3, 0.1);
    EXPECT_TRUE(j.empty());
    for (int round = 0; round < 2; ++round) {
        a.SetBool("isOpen", true);
        // 0.5 s outlasts the 0.3 s clip, so End is reached before the panel closes again.
        engine.RunFrames(5, 0.1);
        a.SetBool("isOpen", false);
        engine.RunFrames(2, 0.1);
    }
    // Two events in each of two rounds. The checks below compare only the names, as the frame
    // counts differ between rounds.
    ASSERT_EQ(j.size(), 4u);  // each opening plays its events again
    EXPECT_TRUE(j[0].starts_with("Start"));
    EXPECT_TRUE(j[1].starts_with("End"));
    EXPECT_TRUE(j[2].starts_with("Start"));
}
