/*
 * Checks what the headless UI renderer records for a frame: text, fills, slider values, inherited
 * alpha and draw order. The tests build a tree, run a frame and look draws up by text or by object
 * name, so a change to a component shows only after another frame.
 */
#include "UiFixture.h"

using namespace uitest;

class UiRecord : public UiFixture {};

TEST_F(UiRecord, TheHeadlessRendererRecordsTextFillsSlidersAndAlpha) {
    auto& canvas = MakeCanvas("Canvas");
    auto& label = MakeRect(canvas, "Money", {10, 560}, {200, 30});
    label.AddComponent<Text>("1200").fontSize = 24;
    auto& bar = MakeRect(canvas, "Bar", {0, 0}, {800, 10});
    auto& img = bar.AddComponent<Image>("bar", Image::Type::Filled);
    img.fillAmount = 0.45f;
    auto& panel = MakeRect(canvas, "Panel", {0, 0}, {800, 600});
    // The alpha is set on the parent only; the slider below it has to be recorded with 0.5.
    panel.AddComponent<CanvasGroup>().alpha = 0.5f;
    auto& vol = MakeRect(panel, "Volume", {100, 100}, {200, 20});
    vol.AddComponent<Slider>().SetValue(0.75f);
    auto& hidden = MakeRect(canvas, "Hidden", {0, 0}, {10, 10});
    hidden.AddComponent<Text>("secret");
    // An inactive object leaves no draw at all, so its text must not be found.
    hidden.SetActive(false);

    engine.Frame(0.02);
    // Held by reference, so the same name gives the new records after the second frame.
    const HeadlessUiRenderer& r = ui.recorder();
    ASSERT_EQ(r.FindText("1200").size(), 1u);
    EXPECT_EQ(r.FindText("1200")[0]->rect, Rect(10, 560, 200, 30));
    EXPECT_EQ(r.FindText("1200")[0]->fontSize, 24);
    EXPECT_TRUE(r.FindText("secret").empty());
    ASSERT_TRUE(r.Find("Bar", UiDraw::Kind::Image));
    EXPECT_FLOAT_EQ(r.Find("Bar", UiDraw::Kind::Image)->fill, 0.45f);
    EXPECT_EQ(r.Find("Bar", UiDraw::Kind::Image)->texture, "bar");
    ASSERT_TRUE(r.Find("Volume", UiDraw::Kind::Slider));
    EXPECT_FLOAT_EQ(r.Find("Volume", UiDraw::Kind::Slider)->value, 0.75f);
    EXPECT_FLOAT_EQ(r.Find("Volume", UiDraw::Kind::Slider)->color.a, 0.5f);

    // Changes show in the next frame; out-of-range fills are drawn clamped.
    label.GetComponent<Text>()->SetText("1400");
    // The field takes any value; the limit to 1 shows in the recorded draw.
    img.fillAmount = 7.0f;
    engine.Frame(0.02);
    EXPECT_TRUE(r.FindText("1200").empty());
    EXPECT_EQ(r.FindText("1400").size(), 1u);
    EXPECT_FLOAT_EQ(r.Find("Bar", UiDraw::Kind::Image)->fill, 1.0f);
    EXPECT_EQ(r.frames(), 2);
}

TEST_F(UiRecord, DrawOrderIsBackToFront) {
    // Top is created first but has the higher sorting order, so its element must still come last.
    auto& top = MakeCanvas("Top", 1);
    auto& bottom = MakeCanvas("Bottom", 0);
    MakeRect(top, "T", {0, 0}, {1, 1}).AddComponent<Image>();
    auto& b1 = MakeRect(bottom, "B1", {0, 0}, {1, 1});
    b1.AddComponent<Image>();
    MakeRect(b1, "B1child", {0, 0}, {1, 1}).AddComponent<Image>();
    MakeRect(bottom, "B2", {0, 0}, {1, 1}).AddComponent<Image>();
    engine.Frame(0.02);
    std::vector<std::string> order;
    for (const auto& d : ui.recorder().lastFrame()) order.push_back(d.object);
    // Within a canvas a parent comes before its children, and a whole subtree before the next
    // sibling: B1, its child, then B2.
    EXPECT_EQ(order, (std::vector<std::string>{"B1", "B1child", "B2", "T"}));
}
