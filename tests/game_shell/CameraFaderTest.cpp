// The fader on a scene of its own: start values, clamping, scaled frame time, the full-screen
// rectangle, and the half-way load for other fade times.

#include "engine/ui/ImmediateGui.h"
#include "game_shell/CameraFader.h"
#include "tests/game_shell/GameFixture.h"

namespace game_shell::testing {
namespace {

// Drives a fader through the engine's frame loop on a one-object scene and reads back its alpha,
// its direction and the last texture recorded by the GUI. Each test starts scene 41 and runs one
// frame before looking, so the fader has already taken one step of frame time / fade time. The
// constructor only registers the scene; its values are applied when Start builds it.
constexpr float kDt = 1.0f / 60.0f;

class CameraFaderTest : public GameFixture {
protected:
    CameraFaderTest() {
        engine.scenes().Register(41, "Fade", [](engine::Scene& s) {
            auto& f = s.CreateObject("Fader").AddComponent<CameraFader>();
            f.fadeOutTexture = "UI/fade";
            // Whatever the scene says, the fader opens from the texture towards the picture.
            f.alpha = 0.2f;
            f.fadeDir = 1.0f;
        });
    }
    CameraFader& Fader() { return *engine.scene().FindObjectOfType<CameraFader>(); }
    const engine::ui::GuiDraw* LastTexture() {
        const engine::ui::GuiDraw* drawn = nullptr;
        // No break: the last texture draw in the recording wins, and null means that none was
        // recorded.
        for (const auto& d : gui.recorder().draws())
            if (d.kind == engine::ui::GuiDraw::Kind::Texture) drawn = &d;
        return drawn;
    }
};

TEST_F(CameraFaderTest, StartsOpaqueFadingInAndClampsAtBothEnds) {
    Start(41);
    Frames(1);
    // One step is (1/60) / 2.5, about 0.0067, so alpha is near 0.9933; a start from the scene's
    // 0.2 would be far off.
    EXPECT_NEAR(Fader().alpha, 1.0f - kDt / 2.5f, 1e-5f);
    EXPECT_FLOAT_EQ(Fader().fadeDir, -1.0f);
    Run(3.0);
    EXPECT_FLOAT_EQ(Fader().alpha, 0.0f);
    const engine::ui::GuiDraw* d = LastTexture();
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->color.a, 0.0f);
    EXPECT_EQ(d->rect, engine::Rect(0.0f, 0.0f, static_cast<float>(engine::platform::Platform::ScreenWidth()),
                                    static_cast<float>(engine::platform::Platform::ScreenHeight())));

    ASSERT_TRUE(Fader().CallOperation("fadeOut"));
    Frames(1);
    EXPECT_NEAR(Fader().alpha, kDt / 2.5f, 1e-5f);
    Run(3.0);
    EXPECT_FLOAT_EQ(Fader().alpha, 1.0f);
    ASSERT_TRUE(Fader().CallOperation("fadeIn"));
    Frames(1);
    EXPECT_NEAR(Fader().alpha, 1.0f - kDt / 2.5f, 1e-5f);
}

TEST_F(CameraFaderTest, StepsWithTheScaledFrameTime) {
    Start(41);
    Frames(1);
    engine.time().SetTimeScale(0.5f);
    const float before = Fader().alpha;
    Frames(1);
    // At half speed a step is about 0.0033 instead of 0.0067.
    EXPECT_NEAR(Fader().alpha, before - 0.5f * kDt / 2.5f, 1e-5f);
}

TEST_F(CameraFaderTest, LoadsHalfWayThroughItsOwnFadeTime) {
    for (float fadeTime : {1.0f, 4.0f}) {
        SCOPED_TRACE(fadeTime);
        Start(41);
        Frames(1);
        Fader().fadeTime = fadeTime;
        Fader().fadeOutAndLoadScene("Title");
        EXPECT_FLOAT_EQ(Fader().fadeDir, 1.0f);
        // For 4 s this stops at 1.95 s, still in scene 41; the next 0.1 s crosses the half at 2 s.
        Run(fadeTime * 0.5 - 0.05);
        EXPECT_EQ(engine.scene().buildIndex(), 41);
        Run(0.1);
        EXPECT_EQ(engine.scene().buildIndex(), 1);
    }
}

}  // namespace
}  // namespace game_shell::testing
