/*
 * Checks how anchors, pivot, size and position become a rectangle, and how a canvas scales it to
 * the screen. The first test feeds RectIn a fixed parent rectangle. The others build nested
 * elements under a canvas and compare canvas units with pixels, first for a fixed scale factor and
 * then for a reference resolution on several screen sizes.
 */
#include "UiFixture.h"
#include "tests/support/HeadlessEngine.h"

using namespace uitest;

TEST(RectTransform, AnchorsPivotSizeAndPositionGiveTheRectangle) {
    const Rect parent(0, 0, 800, 600);
    struct Case {
        const char* name;
        Vec2 aMin, aMax, pivot, size, pos;
        Rect expected;
    };
    // In "centred offset" the anchor point (400, 300) moves by (10, -20) to (410, 280); taking off
    // half the size, (50, 25), gives (360, 255). With the anchors apart, the size is added to the
    // span between them: "stretched with margins" has a width of 800 - 20 = 780, which leaves 10
    // on either side.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, Rect(350, 275, 100, 50)},
        {"centred offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, -20}, Rect(360, 255, 100, 50)},
        {"top right corner", {1, 1}, {1, 1}, {1, 1}, {80, 40}, {-10, -10}, Rect(710, 550, 80, 40)},
        {"bottom left pivot", {0, 0}, {0, 0}, {0, 0}, {80, 40}, {5, 5}, Rect(5, 5, 80, 40)},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, Rect(10, 20, 780, 560)},
        {"horizontal band", {0, 0.9f}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}, Rect(0, 540, 800, 60)},
    };
    engine::Engine e(testsupport::HeadlessOptions());
    // One transform serves all cases, which is sound because every case sets all five fields.
    auto& rt = e.scene().CreateObject("r").AddComponent<RectTransform>();
    for (const Case& c : cases) {
        rt.anchorMin = c.aMin;
        rt.anchorMax = c.aMax;
        rt.pivot = c.pivot;
        rt.sizeDelta = c.size;
        rt.anchoredPosition = c.pos;
        const Rect r = rt.RectIn(parent);
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f) << c.name;
        EXPECT_NEAR(r.width, c.expected.width, 1e-3f) << c.name;
        EXPECT_NEAR(r.height, c.expected.height, 1e-3f) << c.name;
    }
}

class RectTree : public UiFixture {};

TEST_F(RectTree, NestedRectanglesAndTheCanvasScaleFactor) {
    auto& canvas = MakeCanvas("Canvas");
    auto& box = MakeRect(canvas, "Box", {100, 100}, {200, 100});
    auto& inner = MakeRect(box, "Inner", {10, 20}, {50, 30});
    // Offsets add up through the parents: 100 + 10 and 100 + 20.
    EXPECT_EQ(inner.GetComponent<RectTransform>()->ScreenRect(), Rect(110, 120, 50, 30));
    EXPECT_EQ(canvas.GetComponent<RectTransform>()->ScreenRect(), Rect(0, 0, 800, 600));
    // Twice the pixels per canvas unit: the canvas is 400 x 300 units, elements double on screen.
    canvas.GetComponent<Canvas>()->scaleFactor = 2.0f;
    // CanvasRect stays in canvas units and ignores the factor, while ScreenRect multiplies
    // position and size by 2.
    EXPECT_EQ(inner.GetComponent<RectTransform>()->CanvasRect(800, 600), Rect(110, 120, 50, 30));
    EXPECT_EQ(inner.GetComponent<RectTransform>()->ScreenRect(), Rect(220, 240, 100, 60));
    EXPECT_EQ(canvas.GetComponent<RectTransform>()->ScreenRect(), Rect(0, 0, 800, 600));
    EXPECT_EQ(inner.GetComponent<RectTransform>()->canvas(), canvas.GetComponent<Canvas>());
}

TEST_F(RectTree, AReferenceResolutionKeepsTheLayoutOnEveryScreenSize) {
    auto& canvas = MakeCanvas("Canvas");
    auto& c = *canvas.GetComponent<Canvas>();
    c.referenceResolution = {800, 600};
    // A panel 10 units in from the top-right corner, with a label.
    auto& corner = MakeRect(canvas, "Corner", {-10, -10}, {100, 50});
    auto& place = *corner.GetComponent<RectTransform>();
    // MakeRect anchors at the lower left. Moving anchors and pivot to the upper right makes the
    // position (-10, -10) a margin from that corner.
    place.anchorMin = place.anchorMax = place.pivot = {1.0f, 1.0f};
    corner.AddComponent<Image>();
    corner.AddComponent<Text>("Pause").fontSize = 20;
    struct Case {
        int w, h;
        float match;
        float scale;
    };
    // A match of 0 takes the width ratio and 1 the height ratio. At 0.5 the two are blended as a
    // geometric mean: 1600 x 600 has the ratios 2 and 1, which gives the square root of 2, not
    // 1.5.
    const Case cases[] = {
        {800, 600, 0.5f, 1.0f},
        {1600, 1200, 0.5f, 2.0f},
        {400, 300, 0.0f, 0.5f},
        {1600, 600, 0.0f, 2.0f},
        {1600, 600, 1.0f, 1.0f},
        {1600, 600, 0.5f, std::sqrt(2.0f)},
        {800, 1200, 0.5f, std::sqrt(2.0f)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " match " << k.match);
        c.matchWidthOrHeight = k.match;
        platform::Platform::SetScreenSize(k.w, k.h);
        EXPECT_NEAR(c.ScaleFor(k.w, k.h), k.scale, 1e-4f);
        const Rect r = corner.GetComponent<RectTransform>()->ScreenRect();
        EXPECT_NEAR(r.width, 100 * k.scale, 1e-2f);
        EXPECT_NEAR(r.height, 50 * k.scale, 1e-2f);
        // 110 is the margin of 10 plus the width of 100, and 60 below is 10 plus the height of 50.
        // On 1600 x 1200 the scale is 2, so the corner is at (1380, 1080).
        EXPECT_NEAR(r.x, k.w - 110 * k.scale, 1e-2f);
        EXPECT_NEAR(r.y, k.h - 60 * k.scale, 1e-2f);
        // A tap where the label is drawn reaches it; the font grows with the canvas.
        engine.Frame(0.02);
        const auto drawn = ui.recorder().FindText("Pause");
        ASSERT_EQ(drawn.size(), 1u);
        // Font sizes are whole numbers: 20 times 1.414 is 28.28 and is drawn as 28.
        EXPECT_EQ(drawn[0]->fontSize, static_cast<int>(std::lround(20 * k.scale)));
        EXPECT_EQ(UiSystem::Raycast(engine.scene(), r.center()).object, &corner);
    }
    // Without a reference resolution the fixed factor holds.
    c.referenceResolution = {0, 0};
    c.scaleFactor = 1.5f;
    // The size passed in no longer matters once the fixed factor applies.
    EXPECT_FLOAT_EQ(c.ScaleFor(400, 300), 1.5f);
}
