// The retained UI and the immediate-mode GUI drawn for real, offscreen, over a black frame:
// checked by the text's bounding box, covered areas and mean colours.

#include <gtest/gtest.h>

#include <algorithm>
#include <imgui.h>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GlImGuiRenderer.h"
#include "engine/ui/GlUiRenderer.h"
#include "engine/ui/Gui.h"
#include "engine/ui/ImGuiBackend.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/render/OffscreenFixture.h"

using namespace engine;
using namespace engine::ui;
using offscreen::Picture;

namespace {

// The smallest box holding every pixel brighter than `threshold` (in pixels, y up); empty when none.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0; }
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};
Box Bright(const Picture& p, float threshold = 0.3f) {
    Box b;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, y).r > threshold) {
                b.x0 = std::min(b.x0, x);
                b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

class GlUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        OFFSCREEN_OR_SKIP();
        Screen::Reset();
        Screen::SetSize(200, 100);
        Screen::SetQualityLevel(2);
        engine = std::make_unique<Engine>(offscreen::ContentEngine());
        engine->SetInputSource(&input);
        gl = std::make_unique<GlRenderer>(engine->resources());
        render = std::make_unique<RenderSystem>(*engine, gl.get());
        uiGl = std::make_unique<GlUiRenderer>(engine->resources());
        ui = std::make_unique<UiSystem>(*engine, uiGl.get());
        canvas = &engine->scene().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>().StretchFull();
    }
    void TearDown() override {
        ui.reset();
        uiGl.reset();
        render.reset();
        gl.reset();
        engine.reset();
        Screen::Reset();
    }
    SceneObject& Element(const char* name, Rect r, SceneObject* parent = nullptr) {
        SceneObject& o = engine->scene().CreateObject(name, parent ? parent : canvas);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        rt.sizeDelta = {r.width, r.height};
        rt.anchoredPosition = {r.x, r.y};
        return o;
    }
    Picture Frame() {
        engine->Frame(1.0 / 60.0);
        Picture p;
        p.rgba = gl->ReadPixels(p.width, p.height);
        return p;
    }

    ScriptedInput input;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GlRenderer> gl;
    std::unique_ptr<RenderSystem> render;
    std::unique_ptr<GlUiRenderer> uiGl;
    std::unique_ptr<UiSystem> ui;
    SceneObject* canvas = nullptr;
};

TEST_F(GlUiTest, TextIsRasterisedInsideItsRectAtItsAlignment) {
    ASSERT_NE(uiGl->font(), nullptr) << "the TrueType font is missing";
    auto& text = Element("Label", Rect(20, 20, 160, 60)).AddComponent<Text>();
    text.SetText("Hello");
    text.fontSize = 20;
    const float width = uiGl->font()->Measure("Hello", 20);
    struct Case {
        TextAnchor anchor;
        float fx, fy;  // where the box should sit: 0 left/bottom .. 1 right/top
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 1}, {TextAnchor::MiddleCenter, 0.5f, 0.5f}, {TextAnchor::LowerRight, 1, 0}};
    for (const Case& c : cases) {
        text.alignment = c.anchor;
        const Picture p = Frame();
        offscreen::Save(p, "ui_text_" + std::to_string(static_cast<int>(c.anchor)));
        const Box b = Bright(p);
        SCOPED_TRACE(static_cast<int>(c.anchor));
        ASSERT_FALSE(b.empty());
        // Inside the rectangle, about as wide as the font measures the word, a cap height tall.
        EXPECT_GE(b.x0, 20);
        EXPECT_LE(b.x1, 180);
        EXPECT_GE(b.y0, 20);
        EXPECT_LE(b.y1, 80);
        EXPECT_NEAR(b.width(), width, 4.0f);
        EXPECT_GE(b.height(), 12);
        EXPECT_LE(b.height(), 20);
        const float cx = (b.x0 + b.x1) * 0.5f, cy = (b.y0 + b.y1) * 0.5f;
        EXPECT_NEAR(cx, 20 + width * 0.5f + (160 - width) * c.fx, 4.0f);
        EXPECT_NEAR(cy, 20 + 60 * c.fy + (c.fy - 0.5f) * -18.0f, 8.0f);
    }
    // Longer text, wider box.
    text.alignment = TextAnchor::MiddleLeft;
    const int shortWidth = Bright(Frame()).width();
    text.SetText("Hello, world");
    EXPECT_GT(Bright(Frame()).width(), shortWidth * 2);
}

TEST_F(GlUiTest, ImageFillsHorizontallyAndRadially) {
    auto& image = Element("Bar", Rect(50, 0, 100, 100)).AddComponent<Image>();
    image.type = Image::Type::Filled;
    struct Case {
        Image::FillMethod method;
        float amount;
        // Expected mean brightness of the quarters: bottom-left, bottom-right, top-left, top-right.
        float bl, br, tl, tr;
    };
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 1.0f, 1, 1, 1, 1},
        {Image::FillMethod::Horizontal, 0.5f, 1, 0, 1, 0},
        {Image::FillMethod::Horizontal, 0.0f, 0, 0, 0, 0},
        {Image::FillMethod::Radial360, 0.25f, 0, 0, 0, 1},  // clockwise from the top: top right first
        {Image::FillMethod::Radial360, 0.5f, 0, 1, 0, 1},
        {Image::FillMethod::Radial360, 0.75f, 1, 1, 0, 1},
    };
    for (const Case& c : cases) {
        image.fillMethod = c.method;
        image.fillAmount = c.amount;
        const Picture p = Frame();
        offscreen::Save(p, "ui_fill_" + std::to_string(static_cast<int>(c.method)) + "_" +
                               std::to_string(static_cast<int>(c.amount * 100)));
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.method) << " " << c.amount);
        // Quarters of the image, a margin in from the edges and the centre lines.
        EXPECT_NEAR(p.Mean(0.27f, 0.05f, 0.48f, 0.45f).r, c.bl, 0.05f);
        EXPECT_NEAR(p.Mean(0.52f, 0.05f, 0.73f, 0.45f).r, c.br, 0.05f);
        EXPECT_NEAR(p.Mean(0.27f, 0.55f, 0.48f, 0.95f).r, c.tl, 0.05f);
        EXPECT_NEAR(p.Mean(0.52f, 0.55f, 0.73f, 0.95f).r, c.tr, 0.05f);
        EXPECT_EQ(p.Mean(0.0f, 0.0f, 0.2f, 1.0f).r, 0.0f);  // nothing outside the image
    }
}

TEST_F(GlUiTest, AMissingTextureDrawsItsColourAndADisabledNestedCanvasNothing) {
    LogCapture log;
    // Left half: an image whose texture file is absent, in red. Right half: a nested canvas's image.
    auto& missing = Element("Missing", Rect(0, 0, 100, 100)).AddComponent<Image>("UI/no such texture");
    missing.color = Color(1, 0, 0, 1);
    SceneObject& nested = Element("Nested", Rect(100, 0, 100, 100));
    auto& inner = nested.AddComponent<Canvas>();
    Element("Inside", Rect(0, 0, 100, 100), &nested).AddComponent<Image>().color = Color(0, 1, 0, 1);
    struct Case {
        bool innerEnabled;
        float rightGreen;
    };
    for (const Case& c : {Case{true, 1.0f}, Case{false, 0.0f}}) {
        SCOPED_TRACE(c.innerEnabled);
        inner.SetEnabled(c.innerEnabled);
        const Picture p = Frame();
        offscreen::Save(p, std::string("ui_missing_nested_") + (c.innerEnabled ? "on" : "off"));
        EXPECT_NEAR(p.Mean(0.05f, 0.1f, 0.45f, 0.9f).r, 1.0f, 0.02f);
        EXPECT_NEAR(p.Mean(0.55f, 0.1f, 0.95f, 0.9f).g, c.rightGreen, 0.02f);
    }
    EXPECT_EQ(log.Count("UI texture not found: UI/no such texture (drawn in its plain colour)"), 1u);
}

TEST_F(GlUiTest, CanvasGroupAlphaButtonStatesAndSliderHandle) {
    SceneObject& group = Element("Group", Rect(0, 0, 200, 100));
    auto& cg = group.AddComponent<CanvasGroup>();
    SceneObject& buttonObj = Element("Button", Rect(10, 10, 60, 80), &group);
    buttonObj.AddComponent<Image>();
    auto& button = buttonObj.AddComponent<Button>();
    button.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
    SceneObject& sliderObj = Element("Slider", Rect(90, 40, 100, 20), &group);
    auto& slider = sliderObj.AddComponent<Slider>();
    slider.SetValue(0.75f);
    auto buttonMean = [](const Picture& p) { return p.Mean(0.1f, 0.2f, 0.3f, 0.8f).r; };
    Picture p = Frame();
    EXPECT_NEAR(buttonMean(p), 1.0f, 0.02f);
    // The slider's handle (white) sits at 75% of its width; the track left of it is filled blue.
    const Box handle = Bright(p, 0.9f);
    ASSERT_FALSE(handle.empty());
    offscreen::Save(p, "ui_controls");
    EXPECT_NEAR(p.Mean(0.6f, 0.49f, 0.7f, 0.51f).b, 0.95f, 0.05f);  // filled part of the track
    // Pressed: the button shows its pressed colour until released.
    input.PointerDown({40, 50});
    p = Frame();
    EXPECT_NEAR(buttonMean(p), 0.5f, 0.02f);
    input.PointerUp({40, 50});
    p = Frame();
    EXPECT_NEAR(buttonMean(p), 1.0f, 0.02f);
    EXPECT_EQ(button.clickCount(), 1);
    // Not interactable: the disabled colour.
    button.interactable = false;
    p = Frame();
    EXPECT_NEAR(buttonMean(p), button.disabledColor.r * button.disabledColor.a, 0.03f);
    button.interactable = true;
    // Half transparent group: everything in it at half brightness over black.
    cg.alpha = 0.5f;
    p = Frame();
    EXPECT_NEAR(buttonMean(p), 0.5f, 0.03f);
    (void)handle;
    const float handleX = 90 + 100 * 0.75f;
    cg.alpha = 1.0f;
    p = Frame();
    const Color atHandle = p.At(static_cast<int>(handleX), 50);
    EXPECT_GT(atHandle.r, 0.9f);
    EXPECT_GT(atHandle.b, 0.9f);
    const Color pastHandle = p.At(static_cast<int>(handleX) + 14, 50);
    EXPECT_LT(pastHandle.b, 0.5f);  // the unfilled, grey track
}

class ImGuiHud : public Component {
public:
    void OnGui() override {
        GuiStyle s;
        s.fontSize = 13;
        Gui::Label(Rect(10, 10, 120, 20), "LOD: 7", s);
        Gui::SetColor(Color(0, 1, 0, 1));
        Gui::Box(Rect(150, 60, 40, 30));
    }
};

TEST_F(GlUiTest, ImmediateGuiPassIsDrawnThroughImGui) {
    ImGuiBackend imgui;
    GlImGuiRenderer imguiGl(engine->resources(), imgui);
    imgui.onDrawData = [&](const ImDrawData* d) { imguiGl.Render(d); };
    ImmediateGui gui(*engine, &imgui);
    engine->scene().CreateObject("Hud").AddComponent<ImGuiHud>();
    const Picture p = Frame();
    offscreen::Save(p, "imgui_pass");
    EXPECT_GT(imguiGl.lastDrawCalls(), 0);
    // The label: white text in its rectangle (GUI y counts from the top: rows 70..90 from the
    // bottom), about as wide as six characters of the GUI font.
    Picture labelArea = p;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (x < 10 || x >= 130 || y < 70 || y >= 90)
                std::fill_n(labelArea.rgba.begin() + (y * p.width + x) * 4, 3, 0);
    const Box label = Bright(labelArea, 0.5f);
    ASSERT_FALSE(label.empty());
    EXPECT_GT(label.width(), 6 * 4);
    EXPECT_LT(label.width(), 6 * 12);
    EXPECT_GE(label.height(), 6);
    // The box, tinted green, at the lower right (GUI y 60..90 from the top).
    const Color box = p.Mean(0.77f, 0.12f, 0.93f, 0.38f);
    EXPECT_GT(box.g, 0.1f);
    EXPECT_LT(box.r, 0.05f);
    EXPECT_EQ(p.Mean(0.5f, 0.4f, 0.7f, 0.6f).r, 0.0f);  // nothing between them
}

}  // namespace
