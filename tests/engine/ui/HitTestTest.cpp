/*
 * Sends scripted pointer input and direct UiSystem calls at a small UI tree, and checks which
 * control takes a tap or why it does not. The fixture builds one canvas with two buttons bound to
 * different counters of a shared Target, so the counters show whose binding ran. Tests then put
 * panels, groups, further canvases, a slider or an animated panel on that tree. Pointer events
 * need an engine frame to take effect, while CheckTap, Tap, TapAt, Raycast and Button::Click
 * answer at once.
 */
#include "UiFixture.h"

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"

using namespace uitest;

namespace {

class HitTest : public UiFixture {
protected:
    // A covers x 100..200 and B x 300..400, both at y 100..150. The members are initialised in
    // declaration order, so canvas has to stay declared ahead of the two buttons that are built in
    // it.
    HitTest()
        : canvas(MakeCanvas("Canvas")),
          a(MakeButton(canvas, "A", {100, 100}, {100, 50})),
          b(MakeButton(canvas, "B", {300, 100}, {100, 50})),
          target(engine.scene().CreateObject("Target").AddComponent<Target>()) {
        a.AddBinding(target, "Hit");
        b.AddBinding(target, "Other");
    }
    SceneObject& canvas;
    Button& a;
    Button& b;
    Target& target;
};

// Keeps the order of the list, so comparing the names also checks the order in which Tappable
// returns the buttons.
std::vector<std::string> Names(const std::vector<Button*>& v) {
    std::vector<std::string> out;
    for (auto* x : v) out.push_back(x->object().name());
    return out;
}

}  // namespace

TEST_F(HitTest, ATapRunsTheBindingsOfTheButtonUnderIt) {
    Click({150, 125});
    EXPECT_EQ(target.hits, 1);
    EXPECT_EQ(target.others, 0);
    Click({10, 10});  // nothing there
    Click({350, 140});
    EXPECT_EQ(target.hits, 1);
    EXPECT_EQ(target.others, 1);
    // Several bindings and a listener on one button, in order.
    std::vector<std::string> j;
    // A now has two bindings and a listener. One click raises hits from 1 to 2 and others from 1
    // to 2, the first of the others having come from B.
    a.AddBinding(target, "Other").AddListener([&] { j.push_back("listener"); });
    Click({150, 125});
    EXPECT_EQ(target.hits, 2);
    EXPECT_EQ(target.others, 2);
    EXPECT_EQ(j, (std::vector<std::string>{"listener"}));
}

TEST_F(HitTest, AClickNeedsPressAndReleaseOnTheSameButton) {
    Press({150, 125});
    // The frame between press and release lets the UI see the pointer go down on A before it comes
    // up over B.
    engine.Frame(0.02);
    Release({350, 125});
    engine.Frame(0.02);
    EXPECT_EQ(target.hits + target.others, 0);
    Press({150, 125});
    engine.Frame(0.02);
    engine.Frame(0.02);
    // The release point differs from the press point but is still inside A, so moving within the
    // button does not cancel the click.
    Release({160, 120});
    engine.Frame(0.02);
    EXPECT_EQ(target.hits, 1);
}

// Each case blocks A in one way, then asks three times: CheckTap without side effects, Tap, and a
// real pointer click. The block is undone before the next case, so the cases stay independent.
TEST_F(HitTest, TheReasonAButtonCannotBeTapped) {
    EXPECT_EQ(Names(UiSystem::Tappable(engine.scene())), (std::vector<std::string>{"A", "B"}));
    struct Case {
        const char* name;
        std::function<void()> setup;
        TapBlock reason;
        std::string blocker;
    };
    // The setup lambda stores the panel here for the undo step, which destroys it and sets the
    // pointer back to null. Without that reset a later case would destroy the same panel twice.
    SceneObject* panel = nullptr;
    // The last column is the name of the object that stops the tap. It can be a parent, such as
    // the canvas that carries the group, and it stays empty for the Hidden cases.
    const Case cases[] = {
        {"inactive", [&] { a.object().SetActive(false); }, TapBlock::Hidden, ""},
        {"disabled", [&] { a.SetEnabled(false); }, TapBlock::Hidden, ""},
        {"not interactable", [&] { a.interactable = false; }, TapBlock::NotInteractable, "A"},
        {"group not interactable", [&] { canvas.AddComponent<CanvasGroup>().interactable = false; },
         TapBlock::NotInteractable, "Canvas"},
        {"group lets rays through", [&] { canvas.AddComponent<CanvasGroup>().blocksRaycasts = false; },
         TapBlock::IgnoresRays, "Canvas"},
        {"panel in front", [&] { panel = &MakePanel(canvas, "Panel"); }, TapBlock::Covered, "Panel"},
        {"off screen",
         [&] {
             // The screen is 800 wide, so a button spanning x 900..1000 lies wholly outside it.
             a.object().GetComponent<RectTransform>()->anchoredPosition = {900, 100};
         },
         TapBlock::Hidden, ""},
    };
    for (const Case& c : cases) {
        c.setup();
        const TapCheck check = UiSystem::CheckTap(a);
        EXPECT_EQ(check.reason, c.reason) << c.name << ": " << check.Describe();
        EXPECT_EQ(check.blocker, c.blocker) << c.name;
        EXPECT_EQ(UiSystem::Tap(a).reason, c.reason) << c.name;
        // The centre is worked out from the current rectangle, so in the off-screen case the click
        // follows the button to (950, 125).
        Click(a.object().GetComponent<RectTransform>()->ScreenRect().center());
        // The count can be compared with 0 in every case because no tap reaches the binding until
        // the loop is over.
        EXPECT_EQ(target.hits, 0) << c.name;
        // Undo.
        a.object().SetActive(true);
        a.SetEnabled(true);
        a.interactable = true;
        for (auto* g : canvas.GetComponents<CanvasGroup>()) engine.scene().DestroyImmediate(*g);
        if (panel) engine.scene().DestroyImmediate(*panel), panel = nullptr;
        a.object().GetComponent<RectTransform>()->anchoredPosition = {100, 100};
        // An assertion rather than an expectation: if A were still blocked here, the cases that
        // follow would report the wrong cause.
        ASSERT_TRUE(UiSystem::CheckTap(a).ok()) << c.name;
    }
    EXPECT_EQ(UiSystem::Tap(a).Describe(), "ok");
    EXPECT_EQ(target.hits, 1);
}

// The panel is created after A and B under the same canvas, so it lies in front of both. Resume is
// a child of the panel and stays reachable, which leaves it as the only tappable button.
TEST_F(HitTest, APanelInFrontSwallowsTapsUntilItLetsRaysThrough) {
    auto& panel = MakePanel(canvas, "Pause");
    auto& resume = MakeButton(panel, "Resume", {100, 300}, {100, 50});
    resume.AddBinding(target, "Other");
    auto& group = panel.AddComponent<CanvasGroup>();
    EXPECT_EQ(Names(UiSystem::Tappable(engine.scene())), (std::vector<std::string>{"Resume"}));
    EXPECT_EQ(UiSystem::CheckTap(a).Describe(), "covered by Pause");
    Click({150, 125});
    EXPECT_EQ(target.hits, 0);
    Click({150, 325});
    EXPECT_EQ(target.others, 1);
    // A closed panel: neither interactable nor blocking; the buttons behind take taps again.
    group.interactable = false;
    group.blocksRaycasts = false;
    EXPECT_EQ(Names(UiSystem::Tappable(engine.scene())), (std::vector<std::string>{"A", "B"}));
    // The group now has both flags off, and the answer names the interactable flag, so that check
    // wins over the one for rays.
    EXPECT_EQ(UiSystem::CheckTap(resume).Describe(), "not interactable (Pause)");
    // This point is the centre of Resume, with neither A nor B behind it, so others stays at 1.
    Click({150, 325});
    Click({150, 125});
    EXPECT_EQ(target.others, 1);
    EXPECT_EQ(target.hits, 1);
}

TEST_F(HitTest, HigherSortingOrderCanvasesAreOnTop) {
    auto& overlay = MakeCanvas("Overlay", 5);
    auto& cover = MakeButton(overlay, "Cover", {100, 100}, {100, 50});
    cover.AddBinding(target, "Other");
    // Cover has exactly the rectangle of A, so only the sorting orders, 5 against 0, decide which
    // of them the ray meets.
    EXPECT_EQ(UiSystem::Raycast(engine.scene(), {150, 125}).control, &cover);
    overlay.GetComponent<Canvas>()->sortingOrder = -5;
    EXPECT_EQ(UiSystem::Raycast(engine.scene(), {150, 125}).control, &a);
    // A non-interactable button still takes the ray: the tap stops there.
    canvas.GetComponent<Canvas>()->sortingOrder = -10;
    // With the main canvas at -10 the overlay at -5 is in front again, so Cover hides A from the
    // ray even though it cannot be tapped itself.
    cover.interactable = false;
    EXPECT_EQ(UiSystem::TapAt(engine.scene(), {150, 125}), nullptr);
    EXPECT_EQ(target.hits + target.others, 0);
}

TEST_F(HitTest, BrokenBindingsAreLoggedAndSkipped) {
    LogCapture log;
    a.AddBinding(target, "Missing");
    auto& gone = engine.scene().CreateObject("Gone").AddComponent<Target>();
    a.AddBinding(gone, "Hit");
    engine.scene().DestroyImmediate(gone.object());
    // Click is called directly, with no pointer or frame. Of the three bindings only the first can
    // run, so the result is 1; the other two give one log line each, in binding order.
    EXPECT_EQ(a.Click(), 1);
    EXPECT_EQ(target.hits, 1);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Button A: Target has no operation \"Missing\"",
                                                     "Button A: the target of \"Hit\" is gone"}));
}

TEST_F(HitTest, ASliderFollowsThePointerAcrossItsRectangle) {
    auto& o = MakeRect(canvas, "Volume", {200, 400}, {400, 20});
    auto& s = o.AddComponent<Slider>();
    std::vector<float> seen;
    s.AddListener([&](float v) { seen.push_back(v); });
    // The slider spans x 200..600, so x = 300 gives (300 - 200) / 400 = 0.25. The later move to
    // 700 would give 1.25 and ends at 1.
    Press({300, 410});
    engine.Frame(0.02);
    EXPECT_FLOAT_EQ(s.value(), 0.25f);
    input.PointerMove({700, 410});  // beyond the end: clamped
    engine.Frame(0.02);
    EXPECT_FLOAT_EQ(s.value(), 1.0f);
    Release({700, 410});
    engine.Frame(0.02);
    s.SetValue(-3.0f);
    EXPECT_EQ(s.value(), 0.0f);
    s.SetValue(0.0f);  // unchanged: no listener call
    // Three calls for five inputs: the release at 700 leaves the value at 1, and setting 0 again
    // changes nothing.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1.0f, 0.0f}));
}

namespace {

// Mirrors the game's panel rule: input only in the state "Open".
class PanelGate : public Component {
public:
    void OnFrame() override {
        // Neither pointer is checked, so an object with this component must have an Animator and a
        // CanvasGroup before its first frame.
        auto* an = object().GetComponent<animation::Animator>();
        auto* g = object().GetComponent<CanvasGroup>();
        const bool open = an->CurrentStateName(0) == "Open";
        g->interactable = open;
        g->blocksRaycasts = open;
    }
};

}  // namespace

TEST_F(HitTest, AnUnscaledPanelOpensAndTakesInputWhileTheGameIsFrozen) {
    using namespace engine::animation;
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("isOpen", false);
    auto fadeIn = std::make_shared<AnimationClip>("fade in", 0.2f);
    fadeIn->AddFloat("", "alpha", [](SceneObject& o, float v) { o.GetComponent<CanvasGroup>()->alpha = v; },
                     {{0.0f, 0.0f}, {0.2f, 1.0f}});
    auto& l = c->AddLayer("Base");
    l.AddState("Closed");
    l.AddState("Open", fadeIn);
    l.AddTransition("Closed", "Open", {{"isOpen", true}}, 0.2f);
    auto& panel = MakePanel(canvas, "Pause");
    panel.AddComponent<CanvasGroup>();
    panel.AddComponent<Animator>(c, UpdateMode::Unscaled);
    panel.AddComponent<PanelGate>();
    auto& resume = MakeButton(panel, "Resume", {100, 300}, {100, 50});
    // This frame runs the gate while the animator is still in "Closed", which switches off both
    // flags of the group.
    engine.Frame(0.02);
    EXPECT_EQ(UiSystem::CheckTap(resume).Describe(), "not interactable (Pause)");
    // Twenty frames of 0.02 s are 0.4 s of real time, twice the length of the fade, but only
    // 0.000004 s of scaled time. The panel can open only because its animator runs on unscaled
    // time.
    engine.time().SetTimeScale(0.00001f);
    panel.GetComponent<Animator>()->SetBool("isOpen", true);
    engine.RunFrames(20, 0.02);
    EXPECT_TRUE(UiSystem::CheckTap(resume).ok()) << UiSystem::CheckTap(resume).Describe();
    EXPECT_FLOAT_EQ(panel.GetComponent<CanvasGroup>()->alpha, 1.0f);
}

TEST_F(HitTest, ADisabledNestedCanvasIsNeitherDrawnNorTapped) {
    auto& nested = MakeRect(canvas, "Controls", {0, 0}, {800, 600});
    auto& inner = nested.AddComponent<Canvas>();
    inner.sortingOrder = 1;
    auto& brake = MakeButton(nested, "Brake", {500, 300}, {100, 50});
    brake.AddBinding(target, "Hit");
    // The label fills the whole button, so the click at its centre also shows that a child text
    // does not keep the tap from the button.
    auto& label = MakeRect(brake.object(), "Label", {0, 0}, {100, 50});
    label.AddComponent<Text>("BRAKE");
    struct Case {
        bool enabled;
        int hits;
        std::size_t drawn;
        TapBlock reason;
    };
    // The third case repeats the first to show that enabling the canvas again restores both
    // drawing and taps.
    for (const Case& c :
         {Case{true, 1, 1, TapBlock::None}, Case{false, 0, 0, TapBlock::Hidden}, Case{true, 1, 1, TapBlock::None}}) {
        SCOPED_TRACE(c.enabled ? "enabled" : "disabled");
        inner.SetEnabled(c.enabled);
        // The expected hits are per click, so the counter starts from 0 in each case.
        target.hits = 0;
        Click({550, 325});
        EXPECT_EQ(target.hits, c.hits);
        EXPECT_EQ(ui.recorder().FindText("BRAKE").size(), c.drawn);
        EXPECT_EQ(ui.recorder().Find("Brake", UiDraw::Kind::Image) != nullptr, c.drawn > 0);
        EXPECT_EQ(UiSystem::CheckTap(brake).reason, c.reason);
        // The outer canvas's own buttons are not affected.
        EXPECT_TRUE(UiSystem::CheckTap(a).ok());
    }
}
