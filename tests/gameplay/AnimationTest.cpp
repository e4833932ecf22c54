// Character and animal animation: idle timers, blinking, facing, the root-motion switch, the
// environment template, the animal picker and the animation logger.

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "gameplay/AnimParams.h"
#include "gameplay/RootMotionOff.h"
#include "gameplay/alasourus_anim.h"
#include "gameplay/anim.h"
#include "gameplay/animal_models.h"
#include "gameplay/animationss.h"
#include "gameplay/check_animation.h"
#include "gameplay/checkenv.h"
#include "gameplay/look_att.h"
#include "tests/gameplay/GameplayFixture.h"

namespace gameplay::testing {
namespace {

using engine::SceneObject;
using engine::Vec3;
using engine::animation::AnimationClip;
using engine::animation::Animator;
using engine::animation::AnimatorController;
using engine::animation::ClipPlayer;

// A clip player holding every idle clip of the zoo, each 3 s long.
ClipPlayer& AddZooClips(SceneObject& o) {
    auto& clips = o.AddComponent<ClipPlayer>();
    // Each animal gets the full set, so one that plays nothing does so because of its name and not
    // for lack of a clip.
    for (const char* name : {"idle", "idleLookAround", "idleEat", "angry1"})
        clips.AddClip(std::make_shared<AnimationClip>(name, 3.0f));
    return clips;
}

using AnimalAnimation = GameplayFixture;

// Checks the choice of clip by object name and the two-second replay timer, sampling 0.1 s to
// either side of the moments a replay is due.
TEST_F(AnimalAnimation, AnimalsPlayTheIdleClipOfTheirNameEveryTwoSeconds) {
    struct Case {
        const char* name;
        const char* clip;  // nullptr: none
    };
    // The name must match exactly, case included: "GOAT" and "GOAT1" get different clips, and
    // "zebra" gets none although "ZEBRA" has one.
    const Case cases[] = {{"ZEBRA", "idleLookAround"}, {"ELEPHANT", "idleEat"}, {"GOAT", "angry1"},
                          {"GOAT1", "idleEat"},        {"LION", nullptr},       {"zebra", nullptr}};
    Start(13, [&](engine::Scene& s) {
        for (const Case& c : cases) {
            SceneObject& o = s.CreateObject(c.name);
            AddZooClips(o);
            o.AddComponent<animationss>();
        }
    });
    Run(1.9);
    for (const Case& c : cases) EXPECT_FALSE(scene().Find(c.name)->GetComponent<ClipPlayer>()->IsPlaying()) << c.name;
    Run(0.2);  // 2.1 s: the first replay
    for (const Case& c : cases) {
        SceneObject* o = scene().Find(c.name);
        EXPECT_EQ(o->GetComponent<animationss>()->idle_anim, c.clip ? c.clip : "") << c.name;
        auto* clips = o->GetComponent<ClipPlayer>();
        if (c.clip) {
            EXPECT_TRUE(clips->IsPlaying(c.clip)) << c.name;
        } else {
            EXPECT_FALSE(clips->IsPlaying()) << c.name;
        }
    }
    // A 3 s clip is restarted by the next replay at 4 s instead of running to its end.
    auto* zebra = scene().Find("ZEBRA")->GetComponent<ClipPlayer>();
    Run(1.8);  // 3.9 s
    // Started at 2 s, the clip is about 1.9 s in at 3.9 s. At 4.1 s it would stand near 2.1 s if
    // left alone, so a time below 0.2 s proves the restart.
    EXPECT_GT(zebra->time(), 1.7f);
    Run(0.2);  // 4.1 s
    EXPECT_TRUE(zebra->IsPlaying("idleLookAround"));
    EXPECT_LT(zebra->time(), 0.2f);
}

TEST_F(AnimalAnimation, DinosaursLogAndReplayIdleEverySecondAndToleratePlayerlessObjects) {
    Start(13, [](engine::Scene& s) {
        SceneObject& dino = s.CreateObject("Dino");
        AddZooClips(dino);
        dino.AddComponent<alasourus_anim>();
        s.CreateObject("Bare").AddComponent<alasourus_anim>();  // no clip player
    });
    Run(0.95);
    EXPECT_EQ(log.Count("anim"), 0u);
    EXPECT_FALSE(scene().Find("Dino")->GetComponent<ClipPlayer>()->IsPlaying());
    // Replays fall at 1, 2 and 3 s. Two objects logging three times each give 6 lines, so the
    // object without a clip player logs as well.
    Run(2.1);  // 3.05 s: three replays each
    EXPECT_EQ(log.Count("anim"), 6u);
    EXPECT_TRUE(scene().Find("Dino")->GetComponent<ClipPlayer>()->IsPlaying("idle"));
}

// The first switch, at 0.4 s, sets haloo and leaves the object shown, so the first visible change
// comes at 0.8 s. The object hides itself, so its timer has to go on while it is inactive or it
// would never come back.
TEST_F(AnimalAnimation, HaloBlinksEveryPointFourSecondsStartingShownAndKeepsBlinkingWhileHidden) {
    Start(13, [](engine::Scene& s) { s.CreateObject("Halo").AddComponent<anim>(); });
    SceneObject* halo = scene().Find("Halo");
    auto* blink = halo->GetComponent<anim>();
    struct Step {
        double until;
        bool shown;
        bool haloo;
    };
    // Times are since the scene started; each check is just after a switch.
    const Step steps[] = {{0.3, true, false}, {0.45, true, true},   {0.85, false, false},
                          {1.25, true, true}, {1.65, false, false}, {2.05, true, true}};
    double now = 0.0;
    for (const Step& s : steps) {
        // The table holds times since the start, so each run covers the difference: 0.3 s, then
        // 0.15 s, then 0.4 s per step.
        Run(s.until - now);
        now = s.until;
        EXPECT_EQ(halo->activeSelf(), s.shown) << s.until;
        EXPECT_EQ(blink->haloo, s.haloo) << s.until;
    }
}

// The limit is strict: 4.99 turns and exactly 5 does not. One frame is enough for the complete
// turn.
TEST_F(AnimalAnimation, LookAtTurnsOnlyWhileTheTargetIsCloserThanFive) {
    struct Case {
        float distance;
        bool turns;
    };
    for (const Case& c : {Case{0.5f, true}, Case{4.99f, true}, Case{5.0f, false}, Case{7.0f, false}}) {
        Start(13, [&](engine::Scene& s) {
            SceneObject& target = s.CreateObject("Target");
            // The target lies straight along x at the same height, so a full turn ends on kRight.
            // The pair stands away from the origin, so facing the target's position instead of the
            // direction to it would fail.
            target.transform().SetPosition(Vec3(10.0f + c.distance, 2.0f, 3.0f));
            SceneObject& looker = s.CreateObject("Looker");
            looker.transform().SetPosition(Vec3(10.0f, 2.0f, 3.0f));
            looker.AddComponent<look_att>().target = &target;
        });
        Frames(1);
        const Vec3 f = scene().Find("Looker")->transform().forward();
        const Vec3 expected = c.turns ? engine::kRight : engine::kForward;
        EXPECT_NEAR(glm::length(f - expected), 0.0f, 1e-4f) << c.distance;
    }
    // Without a target nothing turns.
    Start(13, [](engine::Scene& s) { s.CreateObject("Looker").AddComponent<look_att>(); });
    Frames(2);
    EXPECT_NEAR(glm::length(scene().Find("Looker")->transform().forward() - engine::kForward), 0.0f, 1e-6f);
}

// Marks one of two states with the RootMotionOff behaviour and watches both the animator's switch
// and the object's actual movement on entering and leaving it.
TEST_F(AnimalAnimation, RootMotionIsOffWhileAMarkedStateRunsAndOnAgainAfterIt) {
    using K3 = engine::animation::Keyframe<Vec3>;
    auto stride = std::make_shared<AnimationClip>("stride", 1.0f, true);
    // The empty path addresses the animated object itself, which the clip carries 10 units along z
    // in one second.
    stride->AddPosition("", {K3{0.0f, {0, 0, 0}}, K3{1.0f, {0, 0, 10}}});
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("sit", false);
    auto& l = c->AddLayer("Base");
    // Both states play the same clip, so a difference in movement can come from the behaviour on
    // "Sit" alone.
    l.AddState("Walk", stride);
    l.AddState("Sit", stride);
    l.AddTransition("Walk", "Sit", {{"sit", true}});
    l.AddTransition("Sit", "Walk", {{"sit", false}});
    ASSERT_TRUE(l.AddBehaviour("Sit", RootMotionOff::Factory()));
    Start(13, [&](engine::Scene& s) { s.CreateObject("Guide").AddComponent<Animator>(c); });
    SceneObject* guide = scene().Find("Guide");
    auto* a = guide->GetComponent<Animator>();
    Frames(6);
    EXPECT_TRUE(a->applyRootMotion);
    const float walked = guide->transform().localPosition().z;
    EXPECT_GT(walked, 0.5f);  // the walk clip moves the object
    a->SetBool("sit", true);
    Frames(6);
    EXPECT_TRUE(a->IsName(0, "Sit"));
    EXPECT_FALSE(a->applyRootMotion);
    // Measured once the state has been entered, so movement from the frames around the switch does
    // not count.
    const float sat = guide->transform().localPosition().z;
    Frames(6);
    EXPECT_FLOAT_EQ(guide->transform().localPosition().z, sat);  // the same clip no longer moves it
    a->SetBool("sit", false);
    Frames(2);
    EXPECT_TRUE(a->IsName(0, "Walk"));
    EXPECT_TRUE(a->applyRootMotion);
}

TEST_F(AnimalAnimation, TheEnvironmentTemplateIsCopiedOnceOrNotAtAll) {
    engine.resources().RegisterTemplate(
        "env prefab", engine::Template("env prefab", [](engine::Scene& s, SceneObject* parent) -> SceneObject& {
            SceneObject& env = s.CreateObject("Environment", parent);
            s.CreateObject("Trees", &env);
            return env;
        }));
    Start(13, [](engine::Scene& s) { s.CreateObject("Level").AddComponent<checkenv>(); });
    // Several frames are run to show that the copy is made once and not again per frame.
    Frames(3);
    int count = 0;
    // Adds 1 for each top-level object with the template's name; a second copy would make this 2.
    for (const auto& r : scene().roots()) count += r->name() == "Environment";
    EXPECT_EQ(count, 1);
    auto* env = scene().Find("Level")->GetComponent<checkenv>();
    ASSERT_TRUE(env->go);
    EXPECT_EQ(env->go->name(), "Environment");
    EXPECT_NE(env->go->FindChild("Trees"), nullptr);

    // A second engine, with an empty template store, covers the failing lookup: go stays empty,
    // the level object remains the single root, and the error reaches the fixture's log.
    engine::Engine bare(testsupport::HeadlessOptions());  // no such template
    bare.scene().CreateObject("Level").AddComponent<checkenv>();
    bare.RunFrames(2, kFrame);
    EXPECT_FALSE(bare.scene().FindObjectOfType<checkenv>()->go);
    EXPECT_EQ(bare.scene().roots().size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "template not found: \"env prefab\""));
}

// Clicks the on-screen button through simulated pointer input and checks the counter, the tags and
// the log after each click. Exactly one animal carries the "Player" tag at a time, starting with
// animal 0 before any click.
TEST_F(AnimalAnimation, PickerButtonStepsThroughSixAnimalsAndWraps) {
    engine::platform::Platform::SetScreenSize(1000, 600);
    Start(13, [](engine::Scene& s) {
        auto& picker = s.CreateObject("Picker").AddComponent<animal_models>();
        for (int i = 0; i < 6; ++i) picker.animals.push_back(&s.CreateObject("Animal " + std::to_string(i)));
    });
    auto tags = [&] {
        std::vector<std::string> t;
        for (int i = 0; i < 6; ++i) t.push_back(scene().Find("Animal " + std::to_string(i))->tag());
        return t;
    };
    // Builds the six tags expected when one animal is picked: "Player" at its index and
    // "notselected" elsewhere.
    auto only = [](int picked) {
        std::vector<std::string> t(6, "notselected");
        t[static_cast<std::size_t>(picked)] = "Player";
        return t;
    };
    Frames(1);
    EXPECT_EQ(tags(), only(0));
    const engine::ui::GuiDraw* button = gui.recorder().FindText("Next Animal", engine::ui::GuiDraw::Kind::Button);
    ASSERT_NE(button, nullptr);
    // The click point below follows from this rectangle: x is 100 + 300 / 2 = 250, and y is 180 +
    // 180 / 2 = 270 from the top, or 330 from the bottom of the 600-high screen.
    EXPECT_EQ(button->rect, engine::Rect(100, 180, 300, 180));
    // The button's centre in input coordinates (origin bottom-left).
    const engine::Vec2 centre(250.0f, 600.0f - 270.0f);
    // Seven clicks: five reach the last animal, the sixth wraps to 0 and the seventh shows that
    // stepping goes on from there.
    const int expected[] = {1, 2, 3, 4, 5, 0, 1};
    for (int picked : expected) {
        log.Clear();
        // Press and release are given a frame each, and together they must count as a single step.
        input.PointerDown(centre);
        Frames(1);
        input.PointerUp(centre);
        Frames(1);
        EXPECT_EQ(scene().FindObjectOfType<animal_models>()->counter, picked);
        EXPECT_EQ(tags(), only(picked)) << picked;
        // Compares the whole log, so a click that stepped twice would fail even if the counter
        // looked right.
        EXPECT_EQ(log.lines(), std::vector<std::string>{std::to_string(picked)});
    }
    // A press outside the button changes nothing.
    input.PointerDown({50.0f, 50.0f});
    Frames(1);
    input.PointerUp({50.0f, 50.0f});
    Frames(1);
    // Animal 1 is where the seventh click left the picker.
    EXPECT_EQ(tags(), only(1));
}

// The component logs the idle flag each frame and then runs at most one step, testing idle before
// walk before run. The flags are static, so the test sets them on the class and not on the
// component.
TEST_F(AnimalAnimation, AnimationLoggerReportsTheIdleFlagEveryFrameAndRunsTheFirstSetStep) {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool(params::idle2walk);
    c->AddBool(params::walk2run);
    c->AddLayer("Base").AddState("Idle");
    Start(13, [&](engine::Scene& s) {
        SceneObject& girl = s.CreateObject("Girl");
        girl.AddComponent<Animator>(c);
        girl.AddComponent<check_animation>();
    });
    Frames(3);
    EXPECT_EQ(log.Count("idle + False"), 3u);
    auto* a = scene().Find("Girl")->GetComponent<Animator>();
    EXPECT_FALSE(a->GetBool(params::idle2walk));

    struct Case {
        bool idle, walk, run;
        const char* logged;
        bool toWalk, toRun;
    };
    // The animator keeps its values between cases. The walk step raises walk2run in the second
    // case, and it is still true in the third, where idle wins over walk and raises idle2walk.
    const Case cases[] = {{false, false, true, "run", false, false},
                          {false, true, true, "walk", false, true},
                          {true, true, false, "idle", true, true}};
    for (const Case& k : cases) {
        check_animation::idle_bool = k.idle;
        check_animation::walk_bool = k.walk;
        check_animation::run_bool = k.run;
        log.Clear();
        Frames(1);
        // The exact two lines show that one step ran, even where two flags are set.
        EXPECT_EQ(log.lines(),
                  (std::vector<std::string>{std::string("idle + ") + (k.idle ? "True" : "False"), k.logged}));
        EXPECT_EQ(a->GetBool(params::idle2walk), k.toWalk) << k.logged;
        EXPECT_EQ(a->GetBool(params::walk2run), k.toRun) << k.logged;
    }
}

}  // namespace
}  // namespace gameplay::testing
