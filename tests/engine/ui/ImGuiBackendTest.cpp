/*
 * Runs immediate-mode GUI passes through the Dear ImGui backend with no display and inspects the
 * vertices and commands that come out. The first test swaps what a Hud component draws between
 * frames and compares vertex counts and texture ids. The second uses the recorder to check that a
 * showing advert is drawn over the game's GUI and can be closed by a pointer click.
 */
#include "UiFixture.h"

#include <imgui.h>

#include "engine/platform/InterstitialAd.h"
#include "engine/ui/Gui.h"
#include "engine/ui/ImGuiBackend.h"
#include "tests/support/HeadlessEngine.h"

using namespace uitest;

namespace {

class Hud : public Component {
public:
    void OnGui() override {
        for (int i = 0; i < labels; ++i) Gui::Label(Rect(10, 10.0f + 20.0f * i, 200, 20), "LOD: " + std::to_string(i));
        if (texture) Gui::DrawTexture(Rect(0, 0, 800, 600), "fade");
    }
    int labels = 1;
    bool texture = false;
};

}  // namespace

TEST(ImGuiBackend, EachPassBecomesDrawDataWithoutADisplay) {
    // Called for its side effects, a platform reset and an 800 x 600 screen; the returned options
    // are not needed here.
    Headless();
    engine::Engine engine(testsupport::HeadlessOptions());
    // Declared before the GUI that gets its address, so it is destroyed after it.
    ImGuiBackend imgui;
    ImmediateGui gui(engine, &imgui);
    auto& hud = engine.scene().CreateObject("Hud").AddComponent<Hud>();
    engine.Frame(0.02);
    ASSERT_NE(imgui.drawData(), nullptr);
    const int one = imgui.lastVertexCount();
    EXPECT_GT(one, 0);
    hud.labels = 3;
    engine.Frame(0.02);
    EXPECT_GT(imgui.lastVertexCount(), 2 * one);  // more text, more vertices
    // Unknown textures become a plain rectangle; known ones an image command of their own.
    hud.labels = 0;
    hud.texture = true;
    engine.Frame(0.02);
    // A textured rectangle is one quad, so it has four vertices whether or not the texture is
    // known. The count cannot tell the two apart, hence the search for the texture id below.
    EXPECT_EQ(imgui.lastVertexCount(), 4);
    // Only the address serves, as a recognisable texture id; the number is never read.
    int id = 7;
    imgui.textures = [&](std::string_view name) -> void* { return name == "fade" ? &id : nullptr; };
    auto usesTexture = [&](void* tex) {
        const ImDrawData* d = imgui.drawData();
        for (int i = 0; i < d->CmdListsCount; ++i)
            for (const ImDrawCmd& cmd : d->CmdLists[i]->CmdBuffer)
                if (cmd.ElemCount > 0 && cmd.TextureId == tex) return true;
        return false;
    };
    // The hook is set, but the draw data still comes from the frame before it.
    EXPECT_FALSE(usesTexture(&id));
    engine.Frame(0.02);
    EXPECT_EQ(imgui.lastVertexCount(), 4);
    EXPECT_TRUE(usesTexture(&id));
    // The recorder still sees every draw when another backend is in use.
    EXPECT_EQ(gui.recorder().draws().size(), 1u);
    EXPECT_EQ(gui.recorder().draws()[0].texture, "fade");
}

class AdPlaceholder : public UiFixture {};

TEST_F(AdPlaceholder, AShowingAdvertIsDrawnOnTopAndItsCloseButtonCloses) {
    platform::GameSettings g;
    g.interstitialLoadSeconds = 0.1f;
    platform::Platform::SetSettings(g);
    platform::Platform::SetScreenSize(800, 600);
    engine.scene().CreateObject("Hud").AddComponent<Hud>();
    auto ad = std::make_unique<platform::InterstitialAd>(42);
    bool dismissed = false;
    ad->OnLoadCompleted = [&] { ad->Show(); };
    ad->OnAdDismissed = [&] { dismissed = true; };
    ad->Load();
    // Ten frames of 0.02 s make 0.2 s, enough for the 0.1 s load, whose callback then shows the
    // advert.
    engine.RunFrames(10, 0.02);
    ASSERT_TRUE(ad->isShowing());
    const auto& draws = gui.recorder().draws();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[1].kind, GuiDraw::Kind::Box);
    EXPECT_EQ(draws[1].text, "Advert 42");
    EXPECT_EQ(draws[1].rect, Rect(0, 0, 800, 600));
    EXPECT_EQ(draws[2].text, "Close");
    const Rect c = ad->closeRect();
    // The advert's rectangle counts y from the bottom and the GUI from the top, so its upper edge
    // becomes the GUI's y: a yMax of 580 would give 20.
    EXPECT_EQ(draws[2].rect, Rect(c.x, 600 - c.yMax(), c.width, c.height));
    // Press the drawn close button where the GUI shows it (input y counts from the bottom).
    const Vec2 guiCentre = draws[2].rect.center();
    // The centre was copied beforehand because Click runs a frame, which records the draws anew.
    Click({guiCentre.x, 600 - guiCentre.y});
    EXPECT_TRUE(dismissed);
    engine.Frame(0.02);
    EXPECT_EQ(gui.recorder().FindText("Advert 42", GuiDraw::Kind::Box), nullptr);
}
