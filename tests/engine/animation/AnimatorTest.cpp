/*
 * Checks how an animator moves between states, plays their clips and calls their behaviours, on a
 * headless engine. Most tests build a controller in code, attach it to a scene object and step the
 * engine by frames of a chosen length, so the expected values follow from the summed frame time.
 * Parameters are set between frames, and the next update acts on them. Results are read from the
 * animator itself, from the Fade value or pose that the clips write, and from a journal of state
 * callbacks. One test samples clips directly, with no engine.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/HeadlessEngine.h"

using namespace engine;
using namespace engine::animation;

namespace {

// Stands in for a canvas group: the property a panel's clips animate.
class Fade : public Component {
public:
    // Starts outside the 0 to 1 range of the clips, so a value that no clip has written cannot
    // pass for a sampled one.
    float alpha = -1.0f;
};

// The component is looked up on every call, so an object without a Fade is simply left alone.
FloatSetter FadeAlpha() {
    return [](SceneObject& o, float v) {
        if (auto* f = o.GetComponent<Fade>()) f->alpha = v;
    };
}

// A panel: "Closed" (alpha 0) and "Open" (alpha 1), switched by "isOpen" over 0.25 s.
std::shared_ptr<AnimatorController> PanelController() {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("isOpen", false);
    auto closed = std::make_shared<AnimationClip>("closed", 0.25f);
    // The empty path addresses the animator's own object. The clip starts from alpha 1, so even a
    // fresh panel fades out first: 0.02 s in, it shows 0.92.
    closed->AddFloat("", "alpha", FadeAlpha(), {{0.0f, 1.0f}, {0.25f, 0.0f}});
    auto open = std::make_shared<AnimationClip>("open", 0.25f);
    open->AddFloat("", "alpha", FadeAlpha(), {{0.0f, 0.0f}, {0.25f, 1.0f}});
    Layer& l = c->AddLayer("Base");
    // Added first, and the state in which the tests find a new panel before any parameter is set.
    l.AddState("Closed", closed);
    l.AddState("Open", open);
    // Transition and clip both last 0.25 s, so the target's clip has reached its last key by the
    // time the transition ends.
    l.AddTransition("Closed", "Open", {{"isOpen", true}}, 0.25f);
    l.AddTransition("Open", "Closed", {{"isOpen", false}}, 0.25f);
    return c;
}

// Writes state callbacks into a journal that several states can share, so the order of calls
// between states can be compared. It holds only a reference, so the vector must be alive whenever
// a callback runs.
class Journal : public StateBehaviour {
public:
    Journal(std::vector<std::string>& j, std::string tag) : j_(j), tag_(std::move(tag)) {}
    void OnStateEnter(Animator&, int) override { j_.push_back("enter " + tag_); }
    void OnStateExit(Animator&, int) override { j_.push_back("exit " + tag_); }

private:
    std::vector<std::string>& j_;
    std::string tag_;
};

// Each call of the returned factory builds a new Journal. The lambda copies the tag but refers to
// the caller's vector.
StateBehaviourFactory Journaling(std::vector<std::string>& j, std::string tag) {
    return [&j, tag] { return std::make_unique<Journal>(j, tag); };
}

struct Panel {
    Animator* animator;
    Fade* fade;
};

// The returned pointers refer to components of a scene object, so they may be used only while the
// engine and that object exist.
Panel MakePanel(Engine& e, UpdateMode mode) {
    auto& obj = e.scene().CreateObject("Panel");
    Fade& f = obj.AddComponent<Fade>();
    Animator& a = obj.AddComponent<Animator>(PanelController(), mode);
    return {&a, &f};
}

}  // namespace

TEST(Animator, TransitionOnABoolReachesTheTargetAfterItsDuration) {
    Engine engine(testsupport::HeadlessOptions());
    Panel p = MakePanel(engine, UpdateMode::Scaled);
    engine.Frame(0.02);
    EXPECT_EQ(p.animator->CurrentStateName(0), "Closed");
    EXPECT_FLOAT_EQ(p.fade->alpha, 1.0f - 0.02f / 0.25f);
    p.animator->SetBool("isOpen", true);
    EXPECT_TRUE(p.animator->GetBool("isOpen"));
    engine.Frame(0.1);
    EXPECT_TRUE(p.animator->IsInTransition(0));
    EXPECT_EQ(p.animator->NextStateName(0), "Open");
    EXPECT_TRUE(p.animator->IsName(0, "Closed"));  // the source is current until the transition ends
    EXPECT_FLOAT_EQ(p.fade->alpha, 0.0f);          // the target's clip, from its start
    engine.RunFrames(2, 0.1);  // the transition counts from the update after the one that started it
    EXPECT_TRUE(p.animator->IsInTransition(0));
    // 0.2 s of 0.25 s gives 0.8, the open clip's own value. The closed clip has run down to 0 by
    // then, so a blend of the two would come out lower.
    EXPECT_NEAR(p.fade->alpha, 0.8f, 1e-5f);
    // The counted time is now 0.3 s, past the duration, and the open clip holds its last key
    // instead of running beyond 1.
    engine.Frame(0.1);
    EXPECT_TRUE(p.animator->IsName(0, "Open"));
    EXPECT_FALSE(p.animator->IsInTransition(0));
    EXPECT_FLOAT_EQ(p.fade->alpha, 1.0f);
    p.animator->SetBool("isOpen", false);
    // The first of the five frames starts the transition and the other four count 0.4 s, enough
    // for its 0.25 s.
    engine.RunFrames(5, 0.1);
    EXPECT_TRUE(p.animator->IsName(0, "Closed"));
    EXPECT_FLOAT_EQ(p.fade->alpha, 0.0f);
}

TEST(Animator, FrozenTimeFreezesScaledAnimatorsButNotUnscaledOnes) {
    struct Case {
        UpdateMode mode;
        const char* expected;
    };
    for (const Case& c : {Case{UpdateMode::Scaled, "Closed"}, Case{UpdateMode::Unscaled, "Open"}}) {
        Engine engine(testsupport::HeadlessOptions());
        Panel p = MakePanel(engine, c.mode);
        // 0.6 s of real time shrinks to 6 microseconds of scaled time, so a scaled transition
        // cannot end and Closed stays the current state. The unscaled one gets past 0.25 s.
        engine.time().SetTimeScale(0.00001f);
        p.animator->SetBool("isOpen", true);
        engine.RunFrames(30, 0.02);  // 0.6 s of real time
        EXPECT_EQ(p.animator->CurrentStateName(0), c.expected) << static_cast<int>(c.mode);
    }
}

TEST(Animator, BehavioursSeeEnterAtTheStartAndExitAtTheEndOfATransition) {
    Engine engine(testsupport::HeadlessOptions());
    std::vector<std::string> j;
    auto c = PanelController();
    c->layer(0).AddBehaviour("Closed", Journaling(j, "Closed"));
    c->layer(0).AddBehaviour("Open", Journaling(j, "Open"));
    auto& a = engine.scene().CreateObject("Panel").AddComponent<Animator>(c);
    // The starting state gets its enter call as well, although no transition leads to it.
    engine.Frame(0.02);
    EXPECT_EQ(j, (std::vector<std::string>{"enter Closed"}));
    a.SetBool("isOpen", true);
    engine.Frame(0.02);
    EXPECT_EQ(j, (std::vector<std::string>{"enter Closed", "enter Open"}));
    // 0.4 s covers the 0.25 s transition. Until it ends, both states have been entered and neither
    // has been left, so a behaviour cannot assume that its state is the only active one.
    engine.RunFrames(20, 0.02);
    EXPECT_EQ(j, (std::vector<std::string>{"enter Closed", "enter Open", "exit Closed"}));
    ASSERT_EQ(a.BehavioursOf(0, "Open").size(), 1u);
}

TEST(Animator, ExitTimeAnyStateAndZeroDurationChains) {
    Engine engine(testsupport::HeadlessOptions());
    std::vector<std::string> j;
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("walk", false);
    c->AddBool("run", false);
    c->AddBool("hit", false);
    Layer& l = c->AddLayer("Base");
    l.AddState("Intro", std::make_shared<AnimationClip>("intro", 0.5f));
    for (const char* s : {"Idle", "Walk", "Run", "Hurt"}) l.AddState(s);
    // No condition guards this transition. The exit time counts in clip lengths, so 1.0 means 0.5
    // s here: 20 frames reach 0.8 of the clip, 26 frames reach 1.04.
    l.AddTransition("Intro", "Idle", {}, 0.0f, 1.0f);  // after the clip has played once
    l.AddTransition("Idle", "Walk", {{"walk", true}});
    l.AddTransition("Walk", "Run", {{"run", true}});
    l.AddTransition("", "Hurt", {{"hit", true}});  // from any state
    l.AddTransition("Hurt", "Idle", {{"hit", false}});
    for (const char* s : {"Intro", "Idle", "Walk", "Run", "Hurt"}) l.AddBehaviour(s, Journaling(j, s));
    auto& a = engine.scene().CreateObject("Actor").AddComponent<Animator>(c);
    engine.RunFrames(20, 0.02);  // 0.4 s
    EXPECT_EQ(a.CurrentStateName(), "Intro");
    engine.RunFrames(6, 0.02);
    EXPECT_EQ(a.CurrentStateName(), "Idle");
    a.SetBool("walk", true);
    a.SetBool("run", true);
    engine.Frame(0.02);
    EXPECT_EQ(a.CurrentStateName(), "Run");  // Idle -> Walk -> Run in one update
    a.SetBool("hit", true);
    // One frame is enough to enter Hurt; the further updates would show a second entry as extra
    // journal lines.
    engine.RunFrames(3, 0.02);
    EXPECT_EQ(a.CurrentStateName(), "Hurt");  // entered once, not again while "hit" holds
    // Even a transition that completes at once enters its target before it exits its source, the
    // same order as in a timed one.
    EXPECT_EQ(j, (std::vector<std::string>{"enter Intro", "enter Idle", "exit Intro", "enter Walk", "exit Idle",
                                           "enter Run", "exit Walk", "enter Hurt", "exit Run"}));
}

TEST(Animator, UnknownParametersAreLoggedOnceAndReadFalse) {
    Engine engine(testsupport::HeadlessOptions());
    Panel p = MakePanel(engine, UpdateMode::Scaled);
    // Capturing starts after the panel is built. The exact comparison below then shows that two
    // writes and two queries leave a single line between them.
    LogCapture log;
    p.animator->SetBool("walk_to_run", true);
    p.animator->SetBool("walk_to_run", false);
    EXPECT_FALSE(p.animator->GetBool("walk_to_run"));
    EXPECT_FALSE(p.animator->HasParameter("walk_to_run"));
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Animator: parameter \"walk_to_run\" does not exist (Panel)"}));
}

// An animator may exist without a controller: frames, writes and queries still work, and layer 0
// is as absent as layer 3.
TEST(Animator, WithoutAControllerEverythingIsEmpty) {
    Engine engine(testsupport::HeadlessOptions());
    auto& a = engine.scene().CreateObject("Bare").AddComponent<Animator>();
    LogCapture log;
    engine.Frame(0.02);
    a.SetBool("isOpen", true);
    EXPECT_EQ(a.CurrentStateName(0), "");
    EXPECT_EQ(a.CurrentStateName(3), "");
    EXPECT_FALSE(a.IsInTransition(0));
    EXPECT_EQ(a.normalizedTime(0), 0.0f);
}

TEST(Animator, ReenablingResetsParametersAndStates) {
    Engine engine(testsupport::HeadlessOptions());
    Panel p = MakePanel(engine, UpdateMode::Scaled);
    p.animator->SetBool("isOpen", true);
    engine.RunFrames(20, 0.02);
    ASSERT_TRUE(p.animator->IsName(0, "Open"));
    // No frame runs between this toggle and the checks, so the reset belongs to the toggling
    // itself and not to a later update.
    p.animator->object().SetActive(false);
    p.animator->object().SetActive(true);
    EXPECT_TRUE(p.animator->IsName(0, "Closed"));
    EXPECT_FALSE(p.animator->GetBool("isOpen"));
}

TEST(AnimationClip, SamplingInterpolatesHoldsAndWraps) {
    using K3 = Keyframe<Vec3>;
    AnimationClip once("once", 2.0f);
    once.AddPosition("", {K3{0.0f, {0, 0, 0}}, K3{1.0f, {10, 0, 0}}, K3{2.0f, {10, 20, 0}}});
    struct Case {
        float t;
        Vec3 expected;
    };
    // Each time goes through WrapTime first, which turns 5.0 into 2.0, the last key, as this clip
    // does not loop. 1.5 lies halfway between the last two keys, so y is 10 while x holds.
    for (const Case& c : {Case{-1.0f, {0, 0, 0}}, Case{0.5f, {5, 0, 0}}, Case{1.0f, {10, 0, 0}},
                          Case{1.5f, {10, 10, 0}}, Case{5.0f, {10, 20, 0}}}) {
        const Vec3 v = AnimationClip::Evaluate(once.tracks()[0].positions, once.WrapTime(c.t));
        EXPECT_NEAR(glm::length(v - c.expected), 0.0f, 1e-5f) << c.t;
    }
    AnimationClip looping("loop", 2.0f, true);
    // Looping keeps the remainder, 5 - 2 * 2 = 1, where the other clip stops at its length.
    EXPECT_FLOAT_EQ(looping.WrapTime(5.0f), 1.0f);
    EXPECT_FLOAT_EQ(once.WrapTime(5.0f), 2.0f);

    const Quat q0 = AngleAxis(0.0f, Vec3(0, 1, 0));
    const Quat q1 = AngleAxis(90.0f, Vec3(0, 1, 0));
    const Quat mid = AnimationClip::Evaluate(std::vector<Keyframe<Quat>>{{0.0f, q0}, {1.0f, q1}}, 0.5f);
    // Halfway between 0 and 90 degrees is 45, which turns the z axis into equal x and z parts of
    // sqrt(0.5).
    const Vec3 f = mid * Vec3(0, 0, 1);
    EXPECT_NEAR(f.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(f.z, std::sqrt(0.5f), 1e-5f);
}

// The switch concerns the track with the empty path, which moves the animator's own object; the
// child's track plays either way.
TEST(Animator, RootMotionOffLeavesTheObjectsOwnPoseButStillMovesChildren) {
    using K3 = Keyframe<Vec3>;
    for (const bool rootMotion : {true, false}) {
        Engine engine(testsupport::HeadlessOptions());
        auto walk = std::make_shared<AnimationClip>("walk", 1.0f);
        walk->AddPosition("", {K3{0.0f, {0, 0, 0}}, K3{1.0f, {0, 0, 4}}});
        walk->AddPosition("Hand", {K3{0.0f, {0, 0, 0}}, K3{1.0f, {1, 0, 0}}});
        auto c = std::make_shared<AnimatorController>();
        c->AddLayer("Base").AddState("Walk", walk);
        SceneObject& body = engine.scene().CreateObject("Body");
        SceneObject& hand = engine.scene().CreateObject("Hand", &body);
        // This offset is not in the clip, so it tells the two cases apart. With root motion the
        // clip's position replaces it, and half of the way to z = 4 gives (0, 0, 2); without it
        // the 5 stays.
        body.transform().SetLocalPosition({5, 0, 0});
        Animator& a = body.AddComponent<Animator>(c);
        a.applyRootMotion = rootMotion;
        engine.RunFrames(25, 0.02);  // half the clip
        const Vec3 expectedBody = rootMotion ? Vec3(0, 0, 2) : Vec3(5, 0, 0);
        EXPECT_NEAR(glm::length(body.transform().localPosition() - expectedBody), 0.0f, 1e-4f) << rootMotion;
        EXPECT_NEAR(hand.transform().localPosition().x, 0.5f, 1e-4f) << rootMotion;
    }
}
