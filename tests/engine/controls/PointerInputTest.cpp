// Pointer down, drag and up events reach the handler under the pointer, with its camera.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/controls/PointerInput.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/support/UiPointers.h"

namespace {

using namespace engine;
using namespace engine::ui;
using controls::PointerEventData;
using controls::PointerHit;
using controls::PointerInput;

// A copy of what a handler was told, kept after the call has returned. The camera pointer serves
// only to compare identity, and is null when no camera was involved.
struct Event {
    std::string kind;
    int pointer;
    Vec2 position, delta, press;
    Camera* camera;
};

// A component that is also a pointer handler, so it can sit on a UI object and receive its events.
// It stores them in order of arrival, and the tests compare the sequence of kinds first and
// details after.
class Recorder : public Component, public controls::PointerHandler {
public:
    void OnPointerDown(const PointerEventData& e) override { Add("down", e); }
    void OnPointerDrag(const PointerEventData& e) override { Add("drag", e); }
    void OnPointerUp(const PointerEventData& e) override { Add("up", e); }
    std::vector<std::string> kinds() const {
        std::vector<std::string> k;
        for (const Event& e : events) k.push_back(e.kind);
        return k;
    }
    std::vector<Event> events;

private:
    void Add(const char* kind, const PointerEventData& e) {
        events.push_back({kind, e.pointerId, e.position, e.delta, e.pressPosition, e.camera.get()});
    }
};

// Called from the engine member's initializer, so the platform has its 800 by 600 screen before
// the engine is built. The positions used in the tests assume that size.
EngineOptions Headless() {
    platform::Platform::Reset();
    platform::Platform::SetScreenSize(800, 600);
    return testsupport::HeadlessOptions();
}

// Holds an engine with scripted input, a UI system and a pointer module that hit-tests the UI.
// Members are built in declaration order, so `engine` has to stay before `ui` and `pointers`,
// which take it in their constructors.
class PointerInputTest : public ::testing::Test {
protected:
    PointerInputTest() : engine(Headless()), ui(engine), pointers(engine, testsupport::UiPointerRaycast) {
        engine.SetInputSource(&input);
        canvas = &engine.scene().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        // Stretched over the whole screen, so a position on the canvas is the same as a pointer
        // position.
        canvas->AddComponent<RectTransform>().StretchFull();
    }
    // Puts the platform state back so the screen size does not leak into other tests.
    ~PointerInputTest() override { platform::Platform::Reset(); }

    // An image of `size` with its lower-left corner at `at`.
    SceneObject& MakeRect(SceneObject& parent, std::string name, Vec2 at, Vec2 size) {
        auto& o = engine.scene().CreateObject(std::move(name), &parent);
        auto& rt = o.AddComponent<RectTransform>();
        // With anchors and pivot all in the lower-left corner, anchoredPosition is that corner's
        // offset in the parent and sizeDelta is the plain size.
        rt.anchorMin = rt.anchorMax = rt.pivot = {0.0f, 0.0f};
        rt.sizeDelta = size;
        rt.anchoredPosition = at;
        // The image is what a pointer can hit; without a handler on the object the press goes to
        // the nearest one above it, or nowhere.
        o.AddComponent<Image>();
        return o;
    }
    // The handler is a direct child of the canvas. Creation order matters where rectangles
    // overlap, since the later one is drawn on top and wins the press.
    Recorder& MakeHandler(std::string name, Vec2 at, Vec2 size) {
        return MakeRect(*canvas, std::move(name), at, size).AddComponent<Recorder>();
    }
    void Frame() { engine.Frame(0.02); }

    Engine engine;
    ScriptedInput input;
    UiSystem ui;
    PointerInput pointers;
    SceneObject* canvas = nullptr;
};

// The press binds the pointer to its handler until the release, so Left gets the later drag and
// even the up that happens over Right.
TEST_F(PointerInputTest, DownDragUpGoToTheHandlerUnderThePointer) {
    Recorder& left = MakeHandler("Left", {0, 0}, {100, 100});
    Recorder& right = MakeHandler("Right", {200, 0}, {100, 100});

    input.PointerDown({50, 50});
    Frame();
    input.PointerMove({60, 40});
    Frame();
    Frame();                       // held still: no drag
    input.PointerMove({250, 50});  // over the other handler: still the pressed one's drag
    Frame();
    input.PointerUp({250, 50});
    Frame();

    EXPECT_TRUE(right.events.empty());
    ASSERT_EQ(left.kinds(), (std::vector<std::string>{"down", "drag", "drag", "up"}));
    const auto& e = left.events;
    EXPECT_EQ(e[0].position, Vec2(50, 50));
    EXPECT_EQ(e[1].position, Vec2(60, 40));
    // Deltas run from the last reported position, not from the press: (60,40) - (50,50) =
    // (10,-10), then (250,50) - (60,40) = (190,10).
    EXPECT_EQ(e[1].delta, Vec2(10, -10));
    EXPECT_EQ(e[2].delta, Vec2(190, 10));
    EXPECT_EQ(e[3].position, Vec2(250, 50));
    for (const Event& ev : e) {
        // The press position stays the same in each event of the gesture, however far the pointer
        // has moved.
        EXPECT_EQ(ev.press, Vec2(50, 50));
        EXPECT_EQ(ev.pointer, 0);
        EXPECT_EQ(ev.camera, nullptr) << "an overlay canvas is seen by no camera";
    }
    EXPECT_EQ(pointers.heldCount(), 0u);
}

// A slow frame that holds a press and the drag after it: the press goes to what was under the
// pointer when the button went down, and the drag follows in the same frame.
TEST_F(PointerInputTest, APressAndItsDragInOneFrameStartWhereTheButtonWentDown) {
    Recorder& stick = MakeHandler("Stick", {0, 0}, {100, 100});
    Recorder& above = MakeHandler("Above", {0, 200}, {100, 100});
    input.PointerDown({50, 50});
    input.PointerMove({50, 250});  // over the other handler before the frame runs
    Frame();
    EXPECT_TRUE(above.events.empty());
    ASSERT_EQ(stick.kinds(), (std::vector<std::string>{"down", "drag"}));
    EXPECT_EQ(stick.events[0].position, Vec2(50, 50));
    EXPECT_EQ(stick.events[1].position, Vec2(50, 250));
    EXPECT_EQ(stick.events[1].press, Vec2(50, 50));
    // The input keeps the press position apart from the current one; hit-testing with the current
    // one would have picked Above.
    EXPECT_EQ(engine.input().mousePressPosition(), Vec2(50, 50));
    EXPECT_EQ(engine.input().mousePosition(), Vec2(50, 250));
}

TEST_F(PointerInputTest, TheTopMostElementAndTheNearestHandlerAboveItTakeThePress) {
    Recorder& back = MakeHandler("Back", {0, 0}, {400, 400});
    Recorder& front = MakeHandler("Front", {100, 100}, {100, 100});
    // Covers (100,100) to (120,120) on the canvas, as its offset is relative to Front.
    MakeRect(front.object(), "Knob", {0, 0}, {20, 20});  // no handler of its own
    // Lies inside Back's 400 by 400 area, so the point (350,350) would reach Back if the cover let
    // it through.
    MakeRect(*canvas, "Cover", {300, 300}, {100, 100});  // an image, no handler

    struct Case {
        Vec2 at;
        Recorder* expected;
    };
    const std::vector<Case> cases{
        {{50, 50}, &back},      // only the back element there
        {{150, 150}, &front},   // the front one drawn later wins
        {{105, 105}, &front},   // the knob without a handler passes it up to its parent
        {{350, 350}, nullptr},  // a plain image on top swallows it
        {{700, 500}, nullptr},  // nothing there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>{c.at.x, c.at.y}));
        back.events.clear();
        front.events.clear();
        // Both are queued before the frame, so one frame delivers the whole click and the next
        // case starts with nothing held.
        input.PointerDown(c.at);
        input.PointerUp(c.at);
        Frame();
        const std::vector<std::string> pressed{"down", "up"}, none;
        // For a case that expects nullptr neither recorder matches, so both must be empty.
        for (Recorder* r : {&back, &front}) EXPECT_EQ(r->kinds(), r == c.expected ? pressed : none) << r->name();
    }
}

TEST_F(PointerInputTest, APressReportsTheCameraThatSawTheElement) {
    SceneObject& camObject = engine.scene().CreateObject("Event Camera");
    Camera& camera = camObject.AddComponent<Camera>();
    Recorder& r = MakeHandler("Wheel", {0, 0}, {100, 100});
    // A second module on the same engine. It wraps the usual hit test and fills in a camera, as a
    // hit test for a canvas seen through a camera would.
    PointerInput withCamera(engine, [&](const Scene& s, Vec2 p) {
        PointerHit hit = testsupport::UiPointerRaycast(s, p);
        hit.camera = Handle<Camera>(&camera);
        return hit;
    });
    input.PointerDown({10, 10});
    input.PointerMove({20, 10});
    Frame();
    input.PointerUp({20, 10});
    Frame();
    // Both modules deliver down, drag and up: the fixture's without a camera, this one with it.
    ASSERT_EQ(r.events.size(), 6u);
    std::vector<std::string> withCam, without;
    // Both modules send to the same recorder, so events are split by camera and no order between
    // the modules is assumed.
    for (const Event& e : r.events) (e.camera == &camera ? withCam : without).push_back(e.kind);
    const std::vector<std::string> all{"down", "drag", "up"};
    EXPECT_EQ(withCam, all);
    EXPECT_EQ(without, all);
}

// The mouse is pointer 0 and a touch keeps its own finger id. The two are held at once and moved
// in the same frame, and neither may show up at the other's handler.
TEST_F(PointerInputTest, FurtherFingersAreTheirOwnPointers) {
    Recorder& wheel = MakeHandler("Wheel", {0, 0}, {100, 100});
    Recorder& pedal = MakeHandler("Pedal", {600, 0}, {100, 100});

    input.PointerDown({50, 50});                                   // pointer 0
    input.Queue({InputEvent::Kind::TouchDown, {}, 3, {650, 50}});  // finger 3
    Frame();
    input.Queue({InputEvent::Kind::TouchMove, {}, 3, {650, 80}});
    input.PointerMove({40, 50});
    Frame();
    input.Queue({InputEvent::Kind::TouchUp, {}, 3, {650, 80}});
    Frame();
    // Lifting finger 3 ends that pointer alone.
    EXPECT_EQ(pointers.heldCount(), 1u) << "the mouse pointer is still held";
    input.PointerUp({40, 50});
    Frame();

    // A tap of a further finger within one frame is a down and an up.
    input.Queue({InputEvent::Kind::TouchDown, {}, 4, {640, 20}});
    input.Queue({InputEvent::Kind::TouchUp, {}, 4, {640, 20}});
    Frame();
    // The first three events belong to finger 3 and the last two to finger 4's tap, which has no
    // drag because it did not move.
    ASSERT_EQ(pedal.kinds(), (std::vector<std::string>{"down", "drag", "up", "down", "up"}));
    EXPECT_EQ(pedal.events[3].pointer, 4);
    // Cuts off the tap, so the checks below see finger 3's gesture alone.
    pedal.events.resize(3);
    ASSERT_EQ(pedal.kinds(), (std::vector<std::string>{"down", "drag", "up"}));
    for (const Event& e : pedal.events) EXPECT_EQ(e.pointer, 3);
    // From (650,50) to (650,80), untouched by the mouse move in the same frame.
    EXPECT_EQ(pedal.events[1].delta, Vec2(0, 30));
    ASSERT_EQ(wheel.kinds(), (std::vector<std::string>{"down", "drag", "up"}));
    for (const Event& e : wheel.events) EXPECT_EQ(e.pointer, 0);
}

TEST_F(PointerInputTest, AHandlerThatGoesAwayWhileHeldGetsNothingMore) {
    Recorder& disabled = MakeHandler("Disabled", {0, 0}, {100, 100});
    // Disables only the component; its object and image stay active and can still be hit.
    disabled.SetEnabled(false);
    input.PointerDown({50, 50});
    input.PointerUp({50, 50});
    Frame();
    EXPECT_TRUE(disabled.events.empty()) << "a disabled handler takes no press";

    Recorder& held = MakeHandler("Held", {200, 0}, {100, 100});
    input.PointerDown({250, 50});
    Frame();
    // Going inactive ends the hold for good. The object is active again before the next move and
    // release, yet gets neither, so "down" stays its only event.
    held.object().SetActive(false);
    input.PointerMove({260, 50});
    Frame();
    held.object().SetActive(true);
    input.PointerMove({270, 50});
    input.PointerUp({270, 50});
    Frame();
    EXPECT_EQ(held.kinds(), std::vector<std::string>{"down"});

    Recorder& doomed = MakeHandler("Doomed", {400, 0}, {100, 100});
    input.PointerDown({450, 50});
    Frame();
    // From here on `doomed` refers to a destroyed object and must not be used. The pointer module
    // has to notice this by itself when the next events arrive.
    engine.scene().DestroyImmediate(doomed.object());
    input.PointerMove({460, 50});
    input.PointerUp({460, 50});
    Frame();  // nothing to reach, nothing breaks
    EXPECT_EQ(pointers.heldCount(), 0u);
}

// The UI system and the pointer module follow the same input. A click on a button still counts
// with the module present, and a handler elsewhere on the canvas hears nothing of it.
TEST_F(PointerInputTest, AButtonStillClicksBesideTheHandlers) {
    Recorder& r = MakeHandler("Pad", {0, 0}, {100, 100});
    SceneObject& b = MakeRect(*canvas, "Button", {200, 0}, {100, 100});
    Button& button = b.AddComponent<Button>();
    input.PointerDown({250, 50});
    input.PointerUp({250, 50});
    Frame();
    EXPECT_EQ(button.clickCount(), 1);
    EXPECT_TRUE(r.events.empty());
}

}  // namespace
