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
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, Rect(350, 275, 100, 50)},
        {"centred offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, -20}, Rect(360, 255, 100, 50)},
        {"top right corner", {1, 1}, {1, 1}, {1, 1}, {80, 40}, {-10, -10}, Rect(710, 550, 80, 40)},
        {"bottom left pivot", {0, 0}, {0, 0}, {0, 0}, {80, 40}, {5, 5}, Rect(5, 5, 80, 40)},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, Rect(10, 20, 780, 560)},
        {"horizontal band", {0, 0.9f}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}, Rect(0, 540, 800, 60)},
    };
    engine::Engine e(testsupport::HeadlessOptions());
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
    EXPECT_EQ(inner.GetComponent<RectTransform>()->ScreenRect(), Rect(110, 120, 50, 30));
    EXPECT_EQ(canvas.GetComponent<RectTransform>()->ScreenRect(), Rect(0, 0, 800, 600));
    // Twice the pixels per canvas unit: the canvas is 400 x 300 units, elements double on screen.
    canvas.GetComponent<Canvas>()->scaleFactor = 2.0f;
    EXPECT_EQ(inner.GetComponent<RectTransform>()->CanvasRect(800, 600), Rect(110, 120, 50, 30));
    EXPECT_EQ(inner.GetComponent<RectTransform>()->ScreenRect(), Rect(220, 240, 100, 60));
    EXPECT_EQ(canvas.GetComponent<RectTransform>()->ScreenRect(), Rect(0, 0, 800, 600));
    EXPECT_EQ(inner.GetComponent<RectTransform>()->canvas(), canvas.GetComponent<Canvas>());
}
