// The on-screen driving controls write the named axes the driving model reads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/controls/AxisRegistry.h"
#include "engine/controls/PointerInput.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/UiPointers.h"
#include "vehicle/DrivingButton.h"
#include "vehicle/DrivingControls.h"
#include "vehicle/SteeringWheel.h"

namespace {

using namespace engine;
using engine::controls::AxisRegistry;
using vehicle::DrivingButton;
using vehicle::DrivingControls;
using vehicle::SteeringWheel;

// Prepares the process-wide platform and axis registry, then returns the engine's options. The
// fixture calls it in the engine's initializer, so the screen is already 800 x 600 when the engine
// is built. The tests then build a panel, queue pointer, touch or key input, step frames and read
// the named axes back from the registry.
EngineOptions Headless() {
    platform::Platform::Reset();
    platform::Platform::SetScreenSize(800, 600);
    AxisRegistry::Global().Reset();
    EngineOptions o;
    o.persistentPrefs = false;
    return o;
}

// The driving panel on an 800 x 600 screen: the wheel (hub at 150, 150, 200 px across), the
// left and right buttons, and the pedals on the right.
class DrivingControlsTest : public ::testing::Test {
protected:
    // Scene 1 is registered with an empty builder, so a test can start it and build a new panel in
    // it.
    DrivingControlsTest() : engine(Headless()), ui(engine), pointers(engine, testsupport::UiPointerRaycast) {
        engine.SetInputSource(&input);
        engine.scenes().Register(1, "Driving", [](Scene&) {});
    }
    // The registry and the platform outlive the fixture, so both are reset to keep this test's
    // axes and screen size out of the next one.
    ~DrivingControlsTest() override {
        AxisRegistry::Global().Reset();
        platform::Platform::Reset();
    }

    // With anchors and pivot at (0, 0), `at` is the control's lower-left corner in pixels from the
    // parent's lower-left corner. The wheel at (50, 50), 200 across, therefore has its hub at
    // (150, 150).
    SceneObject& Rect(SceneObject& parent, const char* name, Vec2 at, Vec2 size) {
        SceneObject& o = engine.scene().CreateObject(name, &parent);
        auto& rt = o.AddComponent<ui::RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = at;
        rt.sizeDelta = size;
        o.AddComponent<ui::Image>();
        return o;
    }
    // Builds the panel with the stored mode `buttonsControls`.
    void Build(int buttonsControls) {
        // Mode 0 shows the steering wheel and mode 1 the steer buttons. It is stored before the
        // panel exists, so the first frame already finds it.
        engine.prefs().SetInt("buttons_controls", buttonsControls);
        SceneObject& canvas = engine.scene().CreateObject("Driving Controls");
        canvas.AddComponent<ui::Canvas>();
        canvas.AddComponent<ui::RectTransform>().StretchFull();
        wheelObject = &Rect(canvas, "Steering Wheel", {50, 50}, {200, 200});
        wheel = &wheelObject->AddComponent<SteeringWheel>();
        // Both steer buttons hang under this one object, so switching it off hides them together.
        // The pedals belong to the canvas and stay usable in both modes.
        buttons = &engine.scene().CreateObject("Steer Buttons", &canvas);
        buttons->AddComponent<ui::RectTransform>().StretchFull();
        left = &Rect(*buttons, "Left", {300, 20}, {80, 80}).AddComponent<DrivingButton>("Horizontal", -1.0f);
        right = &Rect(*buttons, "Right", {400, 20}, {80, 80}).AddComponent<DrivingButton>("Horizontal", 1.0f);
        accelerate = &Rect(canvas, "Accelerate", {700, 120}, {80, 100}).AddComponent<DrivingButton>("Vertical", 1.0f);
        brake = &Rect(canvas, "Brake", {600, 120}, {80, 100}).AddComponent<DrivingButton>("Brake", 1.0f);
        handbrake = &Rect(canvas, "Handbrake", {650, 20}, {80, 80}).AddComponent<DrivingButton>("Handbrake", 1.0f);
        auto& controls = canvas.AddComponent<DrivingControls>();
        controls.steeringWheel = wheelObject;
        controls.steerButtons = buttons;
        // One frame lets DrivingControls apply the stored mode before a test looks at the panel or
        // touches it.
        Frame();
    }
    void Frame() { engine.Frame(1.0 / 60.0); }
    float Axis(const char* name) const { return AxisRegistry::Global().GetAxis(name); }
    // Drags pointer 0 from `from` through `path`, one frame per point, and keeps it held.
    void Drag(Vec2 from, const std::vector<Vec2>& path) {
        // The press has a frame of its own, so the wheel is held at `from` before the first move.
        // The caller must lift the pointer itself.
        input.PointerDown(from);
        Frame();
        for (Vec2 p : path) {
            input.PointerMove(p);
            Frame();
        }
    }
    void Touch(InputEvent::Kind kind, int finger, Vec2 at) { input.Queue({kind, {}, finger, at}); }

    Engine engine;
    ScriptedInput input;
    ui::UiSystem ui;
    controls::PointerInput pointers;
    SceneObject* wheelObject = nullptr;
    SceneObject* buttons = nullptr;
    SteeringWheel* wheel = nullptr;
    DrivingButton *left = nullptr, *right = nullptr, *accelerate = nullptr, *brake = nullptr, *handbrake = nullptr;
};

const Vec2 kHub{150, 150};

// Points on a circle of 80 px round the hub, from `fromDeg` to `toDeg` (counter-clockwise
// positive, 0 = right of the hub) in steps of at most 30 degrees.
std::vector<Vec2> Arc(float fromDeg, float toDeg) {
    // The start angle is left out because Drag already presses there: from 90 to 0 gives 60, 30
    // and 0. At least one step is made, so equal angles don't divide by zero. Short steps keep the
    // direction of turn clear where the pointer angle wraps round.
    std::vector<Vec2> pts;
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(toDeg - fromDeg) / 30.0f)));
    for (int i = 1; i <= steps; ++i) {
        const float a = (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(steps)) * kDeg2Rad;
        pts.push_back(kHub + 80.0f * Vec2(std::cos(a), std::sin(a)));
    }
    return pts;
}

// At 80 px the point lies inside the wheel's 100 px half-size and well outside the 10 px round the
// hub that are ignored.
Vec2 OnCircle(float deg) { return kHub + 80.0f * Vec2(std::cos(deg * kDeg2Rad), std::sin(deg * kDeg2Rad)); }

TEST_F(DrivingControlsTest, DraggingTheWheelRoundItsHubSteers) {
    struct Case {
        const char* what;
        float from, to;  // pointer angles round the hub, counter-clockwise
        float steering;  // expected Horizontal
    };
    // Full lock in degrees. Steering is positive clockwise while pointer angles grow
    // counter-clockwise, so a drag from 90 to 0 gives +90 / 270, about 0.33.
    const float max = 270.0f;
    const std::vector<Case> cases{
        {"a quarter turn clockwise steers right", 90, 0, 90 / max},
        {"a quarter turn anticlockwise steers left", 90, 180, -90 / max},
        {"three quarters clockwise, across the left-hand side", 180, -90, 270 / max},
        {"two turns clockwise stop at full lock", 90, -630, 1.0f},
        {"half a turn each way ends in the middle", 90, -90, 0.0f},
    };
    Build(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Vec2> path = Arc(c.from, c.to);
        // The label selects this branch, so the words "each way" must stay in that case's text.
        // The way back is appended to the path within the same drag.
        if (std::string(c.what).find("each way") != std::string::npos) {
            const auto back = Arc(c.to, c.from);
            path.insert(path.end(), back.begin(), back.end());
        }
        Drag(OnCircle(c.from), path);
        EXPECT_TRUE(wheel->held());
        EXPECT_NEAR(Axis("Horizontal"), c.steering, 1e-3f);
        EXPECT_NEAR(wheel->steering(), c.steering, 1e-3f);
        input.PointerUp(path.back());
        Frame();
        // Even from full lock the return takes 270 / 540 = 0.5 s, so one second ends at exactly 0
        // and the next case starts from the middle.
        engine.RunFor(1.0, 1.0 / 60.0);  // back to the middle at 540 degrees a second
        EXPECT_EQ(Axis("Horizontal"), 0.0f);
        EXPECT_EQ(wheel->angle(), 0.0f);
    }
}

TEST_F(DrivingControlsTest, AReleasedWheelTurnsBackSteadilyAndTheHubIsIgnored) {
    Build(0);
    Drag(OnCircle(90), Arc(90, -90));  // 180 degrees right
    ASSERT_NEAR(wheel->angle(), 180.0f, 0.01f);
    // Through the hub (within a tenth of the half-size, 10 px): no turn.
    input.PointerMove(kHub + Vec2(3, -4));
    // The two points are 5 px from the hub on nearly opposite sides. If they counted, the
    // pointer's angle would jump by about half a turn.
    Frame();
    input.PointerMove(kHub + Vec2(-4, 3));
    Frame();
    EXPECT_NEAR(wheel->angle(), 180.0f, 0.01f);

    input.PointerUp(kHub);
    Frame();
    std::vector<float> angles;
    for (int i = 0; i < 10; ++i) {
        angles.push_back(wheel->angle());
        Frame();
    }
    // Each frame takes off 540 / 60 = 9 degrees. Ten frames use about 90 of the 180, so the wheel
    // doesn't reach the middle, where the steps would end.
    for (std::size_t i = 1; i < angles.size(); ++i) EXPECT_NEAR(angles[i - 1] - angles[i], 540.0f / 60.0f, 0.01f);
    EXPECT_NEAR(Axis("Horizontal"), wheel->angle() / 270.0f, 1e-5f);
}

TEST_F(DrivingControlsTest, ButtonsModeSteersWithButtonsAndThePedalsWorkInBothModes) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        // Each mode starts in a new scene, so the panel of the pass before doesn't take part.
        engine.StartScene(1);
        Build(mode);
        EXPECT_EQ(wheelObject->activeInHierarchy(), mode == 0);
        EXPECT_EQ(buttons->activeInHierarchy(), mode == 1);

        struct Press {
            const char* what;
            Vec2 at;
            const char* axis;
            float value;  // expected while held
        };
        const std::vector<Press> presses{
            {"left", {340, 60}, "Horizontal", mode == 1 ? -1.0f : 0.0f},
            {"right", {440, 60}, "Horizontal", mode == 1 ? 1.0f : 0.0f},
            {"accelerate", {740, 170}, "Vertical", 1.0f},
            {"brake", {640, 170}, "Brake", 1.0f},
            {"handbrake", {690, 60}, "Handbrake", 1.0f},
        };
        // The points are the centres of the controls, such as (300 + 40, 20 + 40) for the left
        // button. In wheel mode the steer buttons are hidden, so pressing there must leave
        // Horizontal at 0.
        for (const Press& p : presses) {
            SCOPED_TRACE(p.what);
            input.PointerDown(p.at);
            Frame();
            EXPECT_EQ(Axis(p.axis), p.value);
            engine.RunFrames(5, 1.0 / 60.0);
            EXPECT_EQ(Axis(p.axis), p.value) << "held, it stays";
            input.PointerUp(p.at);
            Frame();
            EXPECT_EQ(Axis(p.axis), 0.0f);
        }
    }
}

TEST_F(DrivingControlsTest, TwoFingersSteerAndAccelerateAtOnce) {
    Build(1);
    input.PointerDown({740, 170});                     // accelerate, finger 0
    Touch(InputEvent::Kind::TouchDown, 1, {340, 60});  // left, finger 1
    Frame();
    EXPECT_EQ(Axis("Vertical"), 1.0f);
    EXPECT_EQ(Axis("Horizontal"), -1.0f);
    // Left is released and right pressed within one frame. Both write Horizontal, so the release
    // of one must not wipe out the value of the other.
    Touch(InputEvent::Kind::TouchUp, 1, {340, 60});
    Touch(InputEvent::Kind::TouchDown, 2, {440, 60});  // right, finger 2
    Frame();
    EXPECT_EQ(Axis("Horizontal"), 1.0f);
    EXPECT_EQ(Axis("Vertical"), 1.0f);
    input.PointerUp({740, 170});
    Frame();
    EXPECT_EQ(Axis("Vertical"), 0.0f);
    EXPECT_TRUE(right->pressed());
    EXPECT_FALSE(accelerate->pressed());
}

TEST_F(DrivingControlsTest, KeyboardAndOnScreenControlsFeedTheSameAxes) {
    Build(0);
    input.KeyDown("up");
    input.KeyDown("left");
    Frame();
    EXPECT_EQ(Axis("Vertical"), 1.0f);
    EXPECT_EQ(Axis("Horizontal"), -1.0f);
    // The key is let go before the drag, since its full -1 would outweigh the wheel's 0.33.
    input.KeyUp("left");
    Drag(OnCircle(90), Arc(90, 0));  // a quarter turn right on the wheel
    EXPECT_NEAR(Axis("Horizontal"), 90.0f / 270.0f, 1e-3f);
    input.KeyDown("right");
    Frame();
    EXPECT_EQ(Axis("Horizontal"), 1.0f) << "the larger of the key and the wheel";
}

TEST_F(DrivingControlsTest, ControlsHiddenWhileHeldLetGoOfTheirAxes) {
    Build(1);
    input.PointerDown({340, 60});
    Frame();
    ASSERT_EQ(Axis("Horizontal"), -1.0f);
    buttons->SetActive(false);
    // Read without a frame in between: hiding the buttons must itself release the axis. The wheel
    // is hidden in this mode too, so nothing keeps Horizontal registered.
    EXPECT_EQ(Axis("Horizontal"), 0.0f) << "no steering stuck at full lock";
    EXPECT_FALSE(AxisRegistry::Global().IsRegistered("Horizontal"));

    // Switching the stored mode while driving swaps the controls at the next frame.
    engine.prefs().SetInt("buttons_controls", 0);
    // The finger lifts after its button was hidden, and the button must not count as pressed
    // afterwards. Horizontal is registered again by the wheel, now that it is shown.
    input.PointerUp({340, 60});
    Frame();
    EXPECT_TRUE(wheelObject->activeInHierarchy());
    EXPECT_FALSE(buttons->activeInHierarchy());
    EXPECT_TRUE(AxisRegistry::Global().IsRegistered("Horizontal"));
    EXPECT_FALSE(left->pressed());
}

}  // namespace
