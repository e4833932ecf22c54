// The walking joystick through the controls' real pointer events and axis registry: the axis
// values of its drags, the moving base, axis flags, hiding, the turn thresholds, the pace from
// the slider, scene 24's exceptions, the per-frame step, escape, the curved variant, letting go
// when hidden while held, and the guide's step stopped by walls.

#include <cmath>
#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/controls/AxisRegistry.h"
#include "engine/controls/PointerInput.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/AnimParams.h"
#include "gameplay/CurvedJoystick.h"
#include "gameplay/SimpleJoystick.h"
#include "tests/gameplay/GameplayFixture.h"
#include "tests/support/UiPointers.h"

namespace gameplay::testing {
namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::animation::Animator;
using engine::animation::AnimatorController;
using engine::ui::RectTransform;

// Builds a controller with the two bool parameters the tests read back and a single state with no
// clip or transition added. Flipping a parameter therefore changes nothing but its value, and a
// change in the guide's position comes from the joystick's own steps.
std::shared_ptr<AnimatorController> GuideController() {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool(params::idle_to_walk);
    c->AddBool(params::walk_to_run);
    c->AddLayer("Base").AddState("Idle");
    return c;
}

// The defaults describe a joystick that jumps to the finger, drags its base along, stays visible
// and reads both axes. A test changes just the field it is about.
struct JoystickSetup {
    bool snaps = true;
    bool moveBase = true;
    bool hideOnRelease = false;
    SimpleJoystick::AxisOption axes = SimpleJoystick::Both;
    bool curved = false;
};

class SimpleJoystickTest : public GameplayFixture {
protected:
    // The fixed screen size keeps finger positions and layout comparable between tests. The two
    // members are set up in declaration order, ui before pointers, whatever order this list has.
    SimpleJoystickTest() : ui(engine), pointers(engine, testsupport::UiPointerRaycast) {
        engine::platform::Platform::SetScreenSize(800, 600);
    }

    // A full-screen touch area holding the joystick, its base (100 x 100) and stick (50 x 50)
    // resting at (150, 150), a pace slider and the guide, in scene `index`.
    void StartJoystick(int index, JoystickSetup setup = {}) {
        Start(index, [setup](engine::Scene& s) {
            SceneObject& canvas = s.CreateObject("Joystick canvas");
            canvas.AddComponent<engine::ui::Canvas>();
            SceneObject& area = s.CreateObject("Touch area", &canvas);
            area.AddComponent<RectTransform>().StretchFull();
            area.AddComponent<engine::ui::Image>();
            // Both branches bind to a base class reference, so the wiring below is shared by the
            // plain and the curved variant. The curved test casts back to reach its response
            // curve.
            SimpleJoystick& stick =
                setup.curved ? area.AddComponent<CurvedJoystick>() : area.AddComponent<SimpleJoystick>();
            stick.SnapsToFinger = setup.snaps;
            stick.MoveBase = setup.moveBase;
            stick.HideOnRelease = setup.hideOnRelease;
            stick.JoystickMoveAxis = setup.axes;
            for (const char* name : {"Base", "Stick"}) {
                SceneObject& o = s.CreateObject(name, &area);
                const float size = std::string(name) == "Base" ? 100.0f : 50.0f;
                // Anchoring to the parent's lower left corner, with the parent stretched over the
                // whole screen, makes anchoredPosition read in the same coordinates as the finger.
                // Tests can compare the two directly.
                o.AddComponent<RectTransform>(Vec2(0.0f, 0.0f), Vec2(size, size), Vec2(150.0f, 150.0f));
                auto& image = o.AddComponent<engine::ui::Image>();
                (std::string(name) == "Base" ? stick.JoystickBase : stick.Stick) = &image;
            }
            SceneObject& pace = s.CreateObject("Pace", &canvas);
            pace.AddComponent<RectTransform>(Vec2(1.0f, 0.0f), Vec2(200.0f, 40.0f), Vec2(-150.0f, 50.0f));
            stick.speed_character = &pace.AddComponent<engine::ui::Slider>();
            SceneObject& guide = s.CreateObject("Guide");
            // The joystick finds its guide by this tag when it starts, so the object is made and
            // tagged in the scene's setup, before the first frame.
            guide.SetTag("Player");
            guide.AddComponent<Animator>(GuideController());
        });
    }
    // The result is dereferenced unchecked, here and in the two helpers below, so StartJoystick
    // has to run first.
    SimpleJoystick& joystick() { return *scene().FindObjectOfType<SimpleJoystick>(true); }
    Animator& guideAnimator() { return *scene().Find("Guide")->GetComponent<Animator>(); }
    engine::Transform& guide() { return scene().Find("Guide")->transform(); }
    Vec2 anchored(const char* name) {
        return scene().FindIncludingInactive(name)->GetComponent<RectTransform>()->anchoredPosition;
    }
    // Queues the event and runs one frame so that the joystick handles it. That frame also moves
    // the guide if an axis is set, which is why tests take their starting position after Press and
    // Drag.
    void Press(Vec2 p) {
        input.PointerDown(p);
        Frames(1);
    }
    void Drag(Vec2 p) {
        input.PointerMove(p);
        Frames(1);
    }
    void Release(Vec2 p) {
        input.PointerUp(p);
        Frames(1);
    }
    // Reads the joystick's static values, while registryAxes asks the global registry by name.
    // Comparing both with the same expectation shows that a drag reaches code which knows just the
    // axis names.
    Vec2 axes() { return {SimpleJoystick::horizontalValue(), SimpleJoystick::verticalValue()}; }
    Vec2 registryAxes() {
        auto& r = engine::controls::AxisRegistry::Global();
        return {r.GetAxis("Horizontal", nullptr), r.GetAxis("Vertical", nullptr)};
    }

    engine::ui::UiSystem ui;
    engine::controls::PointerInput pointers;
};

TEST_F(SimpleJoystickTest, DragsGiveAxisValuesAndTheBaseFollowsAFingerBeyondTheRange) {
    StartJoystick(3);
    Frames(1);
    EXPECT_EQ(anchored("Stick"), Vec2(150, 150));
    Press({200, 200});  // base and stick jump to the finger
    EXPECT_TRUE(SimpleJoystick::drag_bool);
    EXPECT_EQ(anchored("Base"), Vec2(200, 200));
    EXPECT_EQ(anchored("Stick"), Vec2(200, 200));
    EXPECT_EQ(joystick()._intermediateStickPosition, Vec2(200, 200));
    EXPECT_EQ(axes(), Vec2(0, 0));
    struct Step {
        Vec2 finger;
        Vec2 values;
        Vec2 base;
    };
    // The steps form one drag and depend on their order, since the base keeps its shift until
    // release. A value is the finger's offset from the base divided by a range of 50: at (170,
    // 240) the offset is (-30, 40), giving (-0.6, 0.8). At (300, 200) the offset of 100 exceeds
    // the range, so the base moves to 250 and the remaining 50 gives 1.
    const Step steps[] = {
        {{225, 200}, {0.5f, 0.0f}, {200, 200}},
        {{200, 160}, {0.0f, -0.8f}, {200, 200}},
        {{170, 240}, {-0.6f, 0.8f}, {200, 200}},
        {{300, 200}, {1.0f, 0.0f}, {250, 200}},  // 100 out: the base follows by 50
        {{250, 240}, {0.0f, 0.8f}, {250, 200}},  // measured from the moved centre
        {{250, 50}, {0.0f, -1.0f}, {250, 100}},  // 150 down: base follows by 100
    };
    for (const Step& s : steps) {
        Drag(s.finger);
        EXPECT_NEAR(glm::length(axes() - s.values), 0.0f, 1e-5f) << s.finger.x << "," << s.finger.y;
        EXPECT_NEAR(glm::length(registryAxes() - s.values), 0.0f, 1e-5f) << s.finger.x << "," << s.finger.y;
        EXPECT_NEAR(glm::length(anchored("Base") - s.base), 0.0f, 1e-4f) << s.finger.x << "," << s.finger.y;
        EXPECT_NEAR(glm::length(anchored("Stick") - s.finger), 0.0f, 1e-4f) << s.finger.x << "," << s.finger.y;
    }
    Release({250, 50});
    EXPECT_FALSE(SimpleJoystick::drag_bool);
    EXPECT_EQ(axes(), Vec2(0, 0));
    // Release goes back to the resting place from the layout, not to the point where the finger
    // first landed.
    EXPECT_EQ(anchored("Base"), Vec2(150, 150));
    EXPECT_EQ(anchored("Stick"), Vec2(150, 150));
    EXPECT_EQ(joystick()._intermediateStickPosition, Vec2(150, 150));
}

TEST_F(SimpleJoystickTest, WithoutMovingBaseOrSnappingTheStickIsHeldInsideTheRange) {
    struct Case {
        JoystickSetup setup;
        Vec2 press, drag;
        Vec2 values, stick, base;
    };
    JoystickSetup fixedBase;
    fixedBase.moveBase = false;
    JoystickSetup noSnap;
    noSnap.snaps = false;
    JoystickSetup vertical;
    vertical.axes = SimpleJoystick::OnlyVertical;
    JoystickSetup horizontal;
    horizontal.axes = SimpleJoystick::OnlyHorizontal;
    // With a fixed base the stick stops 50 from the centre, at 250 for a finger at 300. Without
    // snapping, the press at (160, 150) moves nothing and the drag to (170, 130) counts from (150,
    // 150): (20, -20) / 50 = (0.4, -0.4). The third case leaves moveBase on and still expects the
    // base to stay put, so following the finger also needs snapping. A single-axis joystick holds
    // the stick's other coordinate at the centre.
    const Case cases[] = {
        {fixedBase, {200, 200}, {300, 200}, {1, 0}, {250, 200}, {200, 200}},      // held at the range
        {noSnap, {160, 150}, {170, 130}, {0.4f, -0.4f}, {170, 130}, {150, 150}},  // measured from the rest
        {noSnap, {150, 150}, {150, 300}, {0, 1}, {150, 200}, {150, 150}},
        {vertical, {200, 200}, {230, 230}, {0, 0.6f}, {200, 230}, {200, 200}},
        {horizontal, {200, 200}, {230, 230}, {0.6f, 0}, {230, 200}, {200, 200}},
    };
    for (const Case& c : cases) {
        StartJoystick(3, c.setup);
        Frames(1);
        Press(c.press);
        Drag(c.drag);
        EXPECT_NEAR(glm::length(axes() - c.values), 0.0f, 1e-5f) << c.drag.x << "," << c.drag.y;
        EXPECT_NEAR(glm::length(anchored("Stick") - c.stick), 0.0f, 1e-4f) << c.drag.x << "," << c.drag.y;
        EXPECT_NEAR(glm::length(anchored("Base") - c.base), 0.0f, 1e-4f) << c.drag.x << "," << c.drag.y;
        // The held flag and axis values are static and outlive the scene, so the finger is lifted
        // before the next case starts a new one.
        Release(c.drag);
    }
}

TEST_F(SimpleJoystickTest, HideOnReleaseShowsBaseAndStickOnlyWhileHeld) {
    JoystickSetup hiding;
    hiding.hideOnRelease = true;
    StartJoystick(3, hiding);
    Frames(1);
    // Shown needs both objects active and hidden needs both inactive. Neither is the negation of
    // the other, so a state with just one of them visible fails either check.
    auto shown = [&] {
        return scene().FindIncludingInactive("Base")->activeSelf() &&
               scene().FindIncludingInactive("Stick")->activeSelf();
    };
    auto hidden = [&] {
        return !scene().FindIncludingInactive("Base")->activeSelf() &&
               !scene().FindIncludingInactive("Stick")->activeSelf();
    };
    // Hiding applies from the start, before a finger has ever been down.
    EXPECT_TRUE(hidden());
    Press({400, 300});
    EXPECT_TRUE(shown());
    Drag({420, 300});
    EXPECT_FLOAT_EQ(SimpleJoystick::horizontalValue(), 0.4f);
    Release({420, 300});
    EXPECT_TRUE(hidden());
}

TEST_F(SimpleJoystickTest, ATapWithoutMovingWalksInPlaceAndReleasingStopsBothParameters) {
    StartJoystick(3);
    Frames(1);
    const Vec3 start = guide().position();
    Press({300, 300});
    Frames(3);
    // The walk parameter follows the held finger and not the axis values, so it is true here
    // although both axes are 0.
    EXPECT_TRUE(guideAnimator().GetBool(params::idle_to_walk));
    EXPECT_EQ(guide().position(), start);  // the vertical axis is 0 at the stick's centre
    Release({300, 300});
    EXPECT_FALSE(guideAnimator().GetBool(params::idle_to_walk));
    EXPECT_FALSE(guideAnimator().GetBool(params::walk_to_run));
    EXPECT_EQ(guide().position(), start);
}

// The threshold is exclusive: exactly 0.9 does not turn, 0.9001 does, and beyond it the rate is
// the same 25 degrees per second whatever the value. The axis is set directly, without a finger,
// so exact values either side of the limit can be tried.
TEST_F(SimpleJoystickTest, TurnsOnlyBeyondPointNineAtTwentyFiveDegreesPerSecond) {
    struct Case {
        float h;
        float degreesPerSecond;
    };
    const Case cases[] = {{-1.0f, -25.0f}, {-0.9001f, -25.0f}, {-0.9f, 0.0f},    {-0.5f, 0.0f},
                          {0.0f, 0.0f},    {0.9f, 0.0f},       {0.9001f, 25.0f}, {1.0f, 25.0f}};
    StartJoystick(3);
    Run(1.0);  // the smoothed frame time settles at 1/60 s
    for (const Case& c : cases) {
        // Each case starts facing forward again, otherwise the turns would add up from case to
        // case.
        guide().SetRotation(engine::kIdentity);
        SimpleJoystick::HorizintalAxis->Update(c.h);
        // At 1/60 s a frame, 60 frames make one second, so the yaw reached equals the rate in
        // degrees per second.
        Frames(60);
        // Angle gives an unsigned result, so the sign comes from the side the guide faces: a
        // negative x means it turned left.
        const float yaw =
            engine::Angle(guide().forward(), engine::kForward) * (guide().forward().x < 0.0f ? -1.0f : 1.0f);
        EXPECT_NEAR(yaw, c.degreesPerSecond, 0.1f) << c.h;
        EXPECT_NEAR(glm::length(guide().up() - engine::kUp), 0.0f, 1e-5f) << c.h;
    }
    // The axis object is static and keeps its last value, here 1, which would go on turning the
    // guide in a later test.
    SimpleJoystick::HorizintalAxis->Update(0.0f);
}

TEST_F(SimpleJoystickTest, ThePaceSliderSetsTheDivisorTheRunParameterAndTheStepPerFrame) {
    struct Case {
        int scene;
        float slider;
        float v;      // vertical drag value
        float speed;  // expected divisor from the slider
        bool run;     // walk_to_run while held
        float step;   // forward movement per frame
    };
    // The divisor falls in a straight line from 25 to 5 as the slider goes from 0 to 1: 25 - 20 *
    // 0.4 = 17. Running is off at 17 and on at 15, so the limit lies between them or at 15 itself.
    // A forward step is the axis value over the divisor, 0.8 / 17 for the second case, while a
    // backward one uses 25 even when the slider gives 5.
    const Case cases[] = {
        {3, 0.0f, 0.8f, 25.0f, false, 0.8f / 25.0f},  {3, 0.4f, 0.8f, 17.0f, false, 0.8f / 17.0f},
        {3, 0.5f, 0.8f, 15.0f, true, 0.8f / 15.0f},   {3, 1.0f, 0.8f, 5.0f, true, 0.8f / 5.0f},
        {3, 1.0f, -0.8f, 5.0f, true, -0.8f / 25.0f},  // backwards always at the slow divisor
        {24, 1.0f, 0.8f, 5.0f, false, 0.8f / 25.0f},  // scene 24: no run, slow steps
        {24, 0.0f, 0.8f, 25.0f, false, 0.8f / 25.0f},
    };
    for (const Case& c : cases) {
        StartJoystick(c.scene);
        scene().FindObjectOfType<engine::ui::Slider>()->SetValue(c.slider);
        Frames(1);
        Press({300, 300});
        // Turns the wanted axis value back into a finger offset by the range of 50: 0.8 becomes 40
        // above the press point.
        Drag({300, 300 + c.v * 50.0f});
        const std::string label =
            std::to_string(c.scene) + " slider " + std::to_string(c.slider) + " v " + std::to_string(c.v);
        EXPECT_NEAR(joystick().speed, c.speed, 1e-4f) << label;
        EXPECT_EQ(guideAnimator().GetBool(params::walk_to_run), c.run) << label;
        EXPECT_TRUE(guideAnimator().GetBool(params::idle_to_walk)) << label;
        // The step does not depend on the frame time: a long frame moves as far as a short one.
        for (const double dt : {1.0 / 60.0, 1.0 / 20.0}) {
            const float before = guide().position().z;
            engine.Frame(dt);
            EXPECT_NEAR(guide().position().z - before, c.step, 1e-5f) << label << " dt " << dt;
        }
        Release({300, 300 + c.v * 50.0f});
        EXPECT_FALSE(guideAnimator().GetBool(params::walk_to_run)) << label;
    }
}

TEST_F(SimpleJoystickTest, WithoutAPaceSliderTheGuideWalksAtTheSlowestPace) {
    StartJoystick(3);
    // Clears the reference before the first frame, so the joystick never runs with a slider in
    // this test. The divisor must then be 25, which is also too slow for running.
    joystick().speed_character.reset();
    Frames(1);
    Press({300, 300});
    Drag({300, 350});
    const float before = guide().position().z;
    Frames(1);
    EXPECT_EQ(joystick().speed, 25.0f);
    EXPECT_NEAR(guide().position().z - before, 1.0f / 25.0f, 1e-5f);
    EXPECT_FALSE(guideAnimator().GetBool(params::walk_to_run));
    Release({300, 350});
}

TEST_F(SimpleJoystickTest, SceneTwentyFourLeavesASetRunParameterButClearsItAtSlowPaces) {
    StartJoystick(24);
    Frames(1);
    Press({300, 300});
    // Set by hand because the joystick does not switch running on in this scene. That makes it
    // possible to tell leaving the parameter alone from clearing it.
    guideAnimator().SetBool(params::walk_to_run, true);
    scene().FindObjectOfType<engine::ui::Slider>()->SetValue(1.0f);  // speed 5
    Frames(2);
    EXPECT_TRUE(guideAnimator().GetBool(params::walk_to_run));       // left as it was
    scene().FindObjectOfType<engine::ui::Slider>()->SetValue(0.0f);  // speed 25
    Frames(1);
    EXPECT_FALSE(guideAnimator().GetBool(params::walk_to_run));
    Release({300, 300});
}

TEST_F(SimpleJoystickTest, AxesAreSharedRegisteredWhileEnabledAndKeepTheFirstNames) {
    StartJoystick(3);
    Frames(1);
    auto& registry = engine::controls::AxisRegistry::Global();
    EXPECT_TRUE(registry.IsRegistered("Horizontal"));
    EXPECT_TRUE(registry.IsRegistered("Vertical"));
    EXPECT_EQ(registry.Find("Horizontal"), SimpleJoystick::HorizintalAxis.get());
    // Disabling takes the names out of the registry but keeps the static axis objects, which is
    // what lets the second joystick pick them up.
    joystick().SetEnabled(false);
    EXPECT_FALSE(registry.IsRegistered("Horizontal"));
    EXPECT_FALSE(registry.IsRegistered("Vertical"));
    // A second joystick with other names reuses the first one's axis objects.
    const auto* first = SimpleJoystick::HorizintalAxis.get();
    SceneObject& other = scene().CreateObject("Other joystick");
    auto& second = other.AddComponent<SimpleJoystick>();
    second.HorizontalAxisName = "Strafe";
    Frames(1);
    EXPECT_EQ(SimpleJoystick::HorizintalAxis.get(), first);
    EXPECT_EQ(SimpleJoystick::HorizintalAxis->name(), "Horizontal");
    // The first joystick is still disabled, so this registration comes from the second one, under
    // the name the shared axis already had.
    EXPECT_TRUE(registry.IsRegistered("Horizontal"));
    EXPECT_FALSE(registry.IsRegistered("Strafe"));
}

TEST_F(SimpleJoystickTest, KeysWalkAndTurnTheGuideWhileNoFingerHoldsTheStick) {
    struct Case {
        const char* key;
        float step;     // forward movement per frame at the slider's 0.5 (divisor 15)
        float degrees;  // turn per second of smoothed frame time
    };
    // A key acts like a full drag of 1 or -1 on its axis. At divisor 15 forward gives 1/15 a
    // frame, backward keeps the slow 1/25, and a sideways key turns without stepping.
    const Case cases[] = {
        {"up", 1.0f / 15.0f, 0.0f}, {"w", 1.0f / 15.0f, 0.0f}, {"down", -1.0f / 25.0f, 0.0f},
        {"left", 0.0f, -25.0f},     {"d", 0.0f, 25.0f},
    };
    for (const Case& c : cases) {
        StartJoystick(3);
        scene().FindObjectOfType<engine::ui::Slider>()->SetValue(0.5f);
        Frames(1);
        input.KeyDown(c.key);
        // The first frame lets the key take effect, and the next one alone is measured.
        Frames(1);
        const float z = guide().position().z;
        const float yaw = guide().eulerAngles().y;
        Frames(1);
        EXPECT_NEAR(guide().position().z - z, c.step, 1e-5f) << c.key;
        // Yaw wraps at 360, so a left turn from 0 may read as about 359.6. The remainder brings
        // the difference into -180 to 180 and gives about -0.4.
        const float turned = std::remainder(guide().eulerAngles().y - yaw, 360.0f);
        // The expected turn uses the engine's current smoothed frame time, since so few frames
        // after a start it need not have settled.
        EXPECT_NEAR(turned, c.degrees * engine.time().smoothDeltaTime(), 1e-3f) << c.key;
        EXPECT_TRUE(guideAnimator().GetBool(params::idle_to_walk)) << c.key;
        EXPECT_TRUE(guideAnimator().GetBool(params::walk_to_run)) << c.key;  // held at a running pace
        input.KeyUp(c.key);
        Frames(1);
        EXPECT_FALSE(guideAnimator().GetBool(params::idle_to_walk)) << c.key;
        const float still = guide().position().z;
        Frames(2);
        EXPECT_EQ(guide().position().z, still) << c.key;
    }
    // A finger on the stick takes over from the keys.
    StartJoystick(3);
    Frames(1);
    input.KeyDown("up");
    // With the up key still down, the finger's vertical value of 0 must win. Were the two added or
    // the key preferred, the guide would step forward below.
    Press({300, 300});  // at the centre: no vertical value
    const float z = guide().position().z;
    Frames(2);
    EXPECT_NEAR(guide().position().z, z, 1e-6f);
    input.KeyUp("up");
    Release({300, 300});
}

TEST_F(SimpleJoystickTest, HoldingEscapeQuitsWhereAJoystickIsActive) {
    StartJoystick(3);
    Frames(1);
    EXPECT_FALSE(engine.quitRequested());
    input.KeyDown("escape");
    Frames(1);
    EXPECT_TRUE(engine.quitRequested());
    // One frame with the key held must produce a single quit event, and the headless platform's
    // record shows how many were sent.
    EXPECT_EQ(engine::platform::Platform::headless().EventsOf(engine::platform::PlatformEvent::Kind::Quit).size(), 1u);
}

TEST_F(SimpleJoystickTest, TheGuideIsTheObjectTaggedPlayerWhenTheJoystickStarted) {
    StartJoystick(3);
    // This frame lets the joystick start and find its guide. The tags are swapped afterwards, and
    // the steps must still go to the object found first.
    Frames(1);
    SceneObject& later = scene().CreateObject("Animal");
    scene().Find("Guide")->SetTag("notselected");
    later.SetTag("Player");
    Press({300, 300});
    Drag({300, 350});
    Frames(1);
    EXPECT_GT(guide().position().z, 0.0f);
    EXPECT_EQ(later.transform().position(), Vec3(0.0f));
    Release({300, 350});
}

TEST_F(SimpleJoystickTest, TheCurvedVariantReshapesEachAxisBySignAndCurve) {
    JoystickSetup curved;
    curved.curved = true;
    StartJoystick(3, curved);
    auto* variant = dynamic_cast<CurvedJoystick*>(&joystick());
    // An assertion that ends the test, because the next line dereferences the pointer.
    ASSERT_NE(variant, nullptr);
    // The curve is applied to the size of the value and the sign is put back afterwards. At (275,
    // 260) the raw values are (-0.5, -0.8), which become -0.1 and minus the curve's value at 0.8.
    variant->responseCurve =
        engine::Curve({{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 0.1f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    Frames(1);
    Press({300, 300});
    struct Case {
        Vec2 finger;
        Vec2 values;
    };
    // Taken from the curve itself, so the test does not depend on how it interpolates. The bounds
    // rule out a curve that returns its input or stays near 0.1.
    const float at08 = variant->responseCurve.Evaluate(0.8f);
    EXPECT_GT(at08, 0.5f);
    EXPECT_LT(at08, 0.8f);
    for (const Case& c :
         {Case{{325, 300}, {0.1f, 0.0f}}, Case{{275, 260}, {-0.1f, -at08}}, Case{{300, 400}, {0.0f, 1.0f}}}) {
        Drag(c.finger);
        EXPECT_NEAR(glm::length(axes() - c.values), 0.0f, 1e-5f) << c.finger.x << "," << c.finger.y;
    }
    Release({300, 400});
    EXPECT_EQ(axes(), Vec2(0, 0));
}

// The gameplay canvas hidden while a finger holds the stick (arrival at a destination does
// that): the finger's up event never reaches the joystick, so it lets go by itself; shown
// again, it does not walk the guide on.
TEST_F(SimpleJoystickTest, AJoystickHiddenWhileHeldLetsGoAndDoesNotWalkOnWhenShownAgain) {
    StartJoystick(3);
    Frames(1);
    Press({300, 300});
    Drag({300, 350});
    // Assertions, because the checks after hiding would prove nothing if the stick were not held
    // at full deflection first.
    ASSERT_TRUE(SimpleJoystick::drag_bool);
    ASSERT_EQ(axes(), Vec2(0.0f, 1.0f));
    SceneObject& canvas = *scene().Find("Joystick canvas");
    // No frame runs between this call and the checks, so letting go has to happen while the canvas
    // is being deactivated and cannot wait for an update.
    canvas.SetActive(false);
    EXPECT_FALSE(SimpleJoystick::drag_bool);
    EXPECT_EQ(axes(), Vec2(0.0f, 0.0f));
    Release({300, 350});  // lifted while hidden: nobody hears it
    canvas.SetActive(true);
    // The position is taken after showing the canvas, so the ten frames that follow would reveal a
    // leftover held flag or axis value as movement.
    const Vec3 before = guide().position();
    Frames(10);
    EXPECT_EQ(guide().position(), before);
    EXPECT_FALSE(guideAnimator().GetBool(params::idle_to_walk));
    EXPECT_EQ(anchored("Stick"), Vec2(150.0f, 150.0f));
    // And it takes a finger again as before.
    Press({300, 300});
    Drag({300, 350});
    Frames(1);
    EXPECT_GT(guide().position().z, before.z);
    Release({300, 350});
}

// With a physics world and the hips capsule, the guide's steps are swept: a wall across the
// way stops it a capsule radius short, a slanting wall turns the rest of the step along it,
// and a trigger volume does not stop it.
class SimpleJoystickWallTest : public SimpleJoystickTest {
protected:
    // The world is built on the engine of the base fixture, which is complete before this member
    // is made.
    SimpleJoystickWallTest() : physics(engine) {}
    engine::PhysicsWorld physics;
};

TEST_F(SimpleJoystickWallTest, WallsStopTheGuideAndSlantingWallsTurnItsStepAlongThem) {
    constexpr float kRadius = 0.3f;
    struct Case {
        const char* name;
        float yaw;     // the wall's turn about +y; 0 runs across the guide's way
        bool trigger;  // a trigger volume instead of a wall
    };
    const Case cases[] = {{"across", 0.0f, false}, {"slanting", 45.0f, false}, {"trigger", 0.0f, true}};
    for (const Case& c : cases) {
        StartJoystick(3);
        // As a child of the guide, the capsule travels with it and stands for its body in the
        // sweep.
        SceneObject& hips = scene().CreateObject("mixamorig:Hips", scene().Find("Guide"));
        hips.transform().SetLocalPosition(Vec3(0.0f, 0.95f, 0.0f));
        auto& capsule = hips.AddComponent<engine::CapsuleCollider>();
        capsule.radius = kRadius;
        capsule.height = 1.8f;
        // A kinematic body is not pushed by contacts or gravity, so where the guide ends up is
        // decided by its swept steps alone.
        hips.AddComponent<engine::Rigidbody>().isKinematic = true;
        SceneObject& wall = scene().CreateObject("Wall");
        wall.transform().SetPositionAndRotation(Vec3(0.0f, 0.0f, 5.0f),
                                                engine::AngleAxis(c.yaw, Vec3(0.0f, 1.0f, 0.0f)));
        auto& box = wall.AddComponent<engine::BoxCollider>();
        box.size = Vec3(20.0f, 3.0f, 0.4f);
        // Raising the box by half its height stands it on y 0, reaching up to 3. Its thickness of
        // 0.4 puts the near face of the unturned wall at z 4.8.
        box.center = Vec3(0.0f, 1.5f, 0.0f);
        box.isTrigger = c.trigger;
        scene().FindObjectOfType<engine::ui::Slider>()->SetValue(1.0f);  // 0.2 m a frame
        Frames(1);
        Press({300, 300});
        Drag({300, 350});
        // The full distance would carry the guide well past the wall at z 5, so a step that is not
        // stopped shows up clearly in the final position.
        Frames(60);  // 12 m of steps
        const Vec3 p = guide().position();
        Release({300, 350});
        if (c.trigger) {
            EXPECT_GT(p.z, 11.0f) << c.name;
            continue;
        }
        // Never closer to the wall's face than the capsule's radius.
        const Vec3 normal = engine::AngleAxis(c.yaw, Vec3(0.0f, 1.0f, 0.0f)) * Vec3(0.0f, 0.0f, -1.0f);
        // The dot product is the distance from the wall's middle plane, and 0.2 is half its
        // thickness. For the wall across the way, a guide at z 4.5 gives 0.5 - 0.2 = 0.3, exactly
        // the radius.
        const float gap = glm::dot(p - Vec3(0.0f, 0.0f, 5.0f), normal) - 0.2f;
        EXPECT_GE(gap, kRadius) << c.name;
        // Shows that the guide really reached the wall. Whole steps of 0.2 from z 0 would leave a
        // gap of 0.4 at z 4.4 and overshoot at 4.6, so the last step has to be shortened, not
        // dropped.
        EXPECT_LT(gap, kRadius + 0.1f) << c.name;
        if (c.yaw == 0.0f) {
            EXPECT_NEAR(p.x, 0.0f, 1e-3f) << c.name;
        } else {
            // Slid along the wall: sideways, past where it first touched.
            EXPECT_LT(p.x, -2.0f) << c.name;
        }
    }
}

}  // namespace
}  // namespace gameplay::testing
