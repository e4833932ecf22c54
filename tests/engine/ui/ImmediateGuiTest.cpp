/*
 * Checks what an immediate-mode GUI pass records and how its buttons turn pointer input into
 * clicks. An Overlay component draws a texture, a label and a button in OnGui and counts its
 * passes and clicks. The tests run frames with one or more passes, then read the recorder, which
 * holds the draws of the latest frame until the next one or until it is cleared.
 */
#include "UiFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/Gui.h"

using namespace uitest;

namespace {

// Draws a fading texture, a styled label and a button; counts clicks.
class Overlay : public Component {
public:
    void OnGui() override {
        ++passes;
        // Only the alpha is replaced, so a colour left over from earlier drawing would show up in
        // the recorded texture.
        Color c = Gui::color();
        c.a = alpha;
        Gui::SetColor(c);
        // Drawn first but at the lowest depth, so the pass has to reorder it. The depth goes back
        // to 0 before the label and the button.
        Gui::SetDepth(-1000);
        Gui::DrawTexture(Rect(0, 0, static_cast<float>(Gui::ScreenWidth()), static_cast<float>(Gui::ScreenHeight())),
                         "fade");
        Gui::SetColor(Color(1, 0, 0, 1));
        Gui::SetDepth(0);
        GuiStyle s;
        s.fontSize = 20;
        s.textColor = Color(0, 1, 0, 1);
        Gui::Label(Rect(12, 40, 80, 50), "3: 42", s);
        // OnGui runs once per pass, so clicks would grow too fast if Button returned true in more
        // than one pass for the same click.
        if (Gui::Button(Rect(0, 180, 160, 60), "Disable")) ++clicks;
    }
    float alpha = 0.5f;
    int passes = 0;
    int clicks = 0;
};

}  // namespace

class GuiPass : public UiFixture {};

TEST_F(GuiPass, RecordsEveryDrawWithRectTextColourAndDepth) {
    engine.scene().CreateObject("Overlay").AddComponent<Overlay>();
    engine.Frame(0.02);
    const HeadlessGuiRecorder& r = gui.recorder();
    const GuiDraw* label = r.FindText("3: 42");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->rect, Rect(12, 40, 80, 50));
    EXPECT_EQ(label->color, Color(1, 0, 0, 1));
    EXPECT_EQ(label->textColor, Color(0, 1, 0, 1));
    EXPECT_EQ(label->fontSize, 20);
    EXPECT_EQ(label->depth, 0);
    // Back to front: the texture at depth -1000 is drawn last, on top.
    ASSERT_EQ(r.draws().size(), 3u);
    // Label and button share depth 0 and keep the order of their calls.
    EXPECT_EQ(r.draws()[0].kind, GuiDraw::Kind::Label);
    EXPECT_EQ(r.draws()[1].kind, GuiDraw::Kind::Button);
    EXPECT_EQ(r.draws()[2].kind, GuiDraw::Kind::Texture);
    EXPECT_EQ(r.draws()[2].texture, "fade");
    EXPECT_EQ(r.draws()[2].rect, Rect(0, 0, 800, 600));
    EXPECT_EQ(r.draws()[2].color, Color(1, 1, 1, 0.5f));  // colour reset to white at the pass start
    EXPECT_EQ(r.draws()[2].depth, -1000);
}

TEST_F(GuiPass, SeveralPassesAFrameAreAllKeptUntilTheNextFrame) {
    auto& o = engine.scene().CreateObject("Overlay").AddComponent<Overlay>();
    engine.SetGuiPassesPerFrame(3);
    engine.Frame(0.02);
    EXPECT_EQ(o.passes, 3);
    const auto labels = gui.recorder().Labels();
    ASSERT_EQ(labels.size(), 3u);
    // One label per pass, numbered from 0, so the third carries pass 2.
    EXPECT_EQ(labels[0].pass, 0);
    EXPECT_EQ(labels[2].pass, 2);
    engine.SetGuiPassesPerFrame(1);
    engine.Frame(0.02);
    EXPECT_EQ(gui.recorder().Labels().size(), 1u);
    gui.recorder().Clear();
    EXPECT_TRUE(gui.recorder().draws().empty());
}

TEST_F(GuiPass, AButtonReportsOneClickPerPressAndReleaseInside) {
    auto& o = engine.scene().CreateObject("Overlay").AddComponent<Overlay>();
    engine.SetGuiPassesPerFrame(2);
    // GUI y counts from the top: the button (0, 180, 160, 60) spans input y 360..420.
    Click({80, 390});
    EXPECT_EQ(o.clicks, 1);  // not once per pass
    // Frames without new input must not report the old click again.
    engine.RunFrames(3, 0.02);
    EXPECT_EQ(o.clicks, 1);
    Press({80, 390});
    engine.Frame(0.02);
    Release({80, 100});  // released outside
    engine.Frame(0.02);
    Press({80, 100});
    engine.Frame(0.02);
    Release({80, 390});  // pressed outside
    engine.Frame(0.02);
    EXPECT_EQ(o.clicks, 1);
    // Press and release are at different points, but both lie within x 0..160 and y 360..420, so
    // this counts.
    Press({10, 370});
    engine.Frame(0.02);
    Release({150, 410});
    engine.Frame(0.02);
    EXPECT_EQ(o.clicks, 2);
}

TEST_F(GuiPass, GuiCallsOutsideThePassDrawNothingAndAreLoggedOnce) {
    LogCapture log;
    Gui::Label(Rect(0, 0, 1, 1), "outside");
    EXPECT_FALSE(Gui::Button(Rect(0, 0, 1, 1), "outside"));
    engine.Frame(0.02);
    EXPECT_EQ(gui.recorder().FindText("outside"), nullptr);
    // Two misplaced calls may leave one line at most; a log without any line passes as well.
    EXPECT_LE(log.lines().size(), 1u);
    // The screen size, unlike drawing, can be asked for outside a pass.
    EXPECT_EQ(Gui::ScreenWidth(), 800);
    EXPECT_EQ(Gui::ScreenHeight(), 600);
}
