// Scene flow: splash, title, loading displays, fader, replay.

#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game_shell/CameraFader.h"
#include "game_shell/LoadingPercentage.h"
#include "game_shell/Menu.h"
#include "tests/game_shell/GameFixture.h"

namespace game_shell::testing {
namespace {

using SceneFlow = GameFixture;

TEST_F(SceneFlow, SplashLoadsTheTitleThreeScaledSecondsAfterItStarts) {
    Start(0);
    // Stops just short of the three seconds, so a load that comes too early is caught as well as
    // one that is late.
    Run(2.95);
    EXPECT_EQ(engine.scene().buildIndex(), 0);
    Run(0.3);  // the wait, then the asynchronous load's frames
    EXPECT_EQ(engine.scene().buildIndex(), 1);

    Start(0);
    Frames(1);
    // At half speed three scaled seconds take about six real ones. The first 5.0 s add only 2.5
    // scaled seconds, so the splash must still be up; 1.3 s more bring the total to about 3.15
    // plus the first frame, enough for the wait and the load.
    engine.time().SetTimeScale(0.5f);
    Run(5.0);
    EXPECT_EQ(engine.scene().buildIndex(), 0);
    Run(1.3);
    EXPECT_EQ(engine.scene().buildIndex(), 1);
}

TEST_F(SceneFlow, TitleTapLoadsTheMainMenuBehindTheLoadingPanel) {
    Start(1);
    EXPECT_SCRIPT(R"(
        wait 0.3
        expect text Loading Text == "0%"
        press Tap To Continue
        expect open Loading Screen
        expect scene 1
        wait 0.3
        expect scene 2
    )");
    // async1 is static, so the finished load can still be read after the title scene that began it
    // is gone.
    ASSERT_NE(TaptoContinue::async1, nullptr);
    EXPECT_TRUE(TaptoContinue::async1->isDone());
}

TEST_F(SceneFlow, LoadingDisplaysReadTheProgressOfTheirLoad) {
    // Stretches the load over many frames so that middle values such as 45% are actually
    // displayed.
    engine.scenes().SetAsyncFrames(100);
    Start(1);
    Run(0.3);
    auto* bar = engine.scene().Find("Canvas/Loading Screen/Loading Bar");
    ASSERT_NE(bar, nullptr);
    auto* image = bar->GetComponent<engine::ui::Image>();
    auto* text = engine.scene().Find("Canvas/Loading Screen/Loading Text")->GetComponent<engine::ui::Text>();
    EXPECT_EQ(text->text(), "0%");
    Frames(5);  // nothing loads yet: the display keeps its text and fill
    EXPECT_EQ(text->text(), "0%");
    EXPECT_FLOAT_EQ(image->fillAmount, 0.0f);

    engine.scene().FindObjectOfType<TaptoContinue>()->LoadMenu();
    std::vector<std::string> seen;
    while (engine.scene().buildIndex() == 1) {
        // Read before the frame runs, because the display shows the progress as it stood when it
        // was updated, before the load moves on. Read afterwards, the value would be a step ahead
        // of the text.
        const float progress = TaptoContinue::async1->progress();
        Frames(1);
        // Once the scene has switched, text and image belong to the old scene and must not be
        // used. The last percentage is therefore taken from the recorded draw, and the loop ends
        // before the checks below.
        if (engine.scene().buildIndex() != 1) {
            // The frame that showed the completed load drew it before the switch.
            const engine::ui::UiDraw* shown = ui.recorder().Find("Loading Text", engine::ui::UiDraw::Kind::Text);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(progress, 1.0f);
            seen.push_back(shown->text);
            break;
        }
        EXPECT_EQ(text->text(), LoadingPercentageBase::Format(progress));
        EXPECT_FLOAT_EQ(image->fillAmount, progress);
        seen.push_back(text->text());
    }
    for (const char* p : {"0%", "45%", "99%", "100%"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), p), seen.end()) << p;
}

TEST_F(SceneFlow, MissionLoadingDisplayWatchesTheLevelsOwnLoad) {
    Start(5);
    Frames(1);
    EXPECT_EQ(gamplaymanager::async1, nullptr);
    engine.scene().FindObjectOfType<gamplaymanager>()->CallOperation("loadnextlevel");
    Frames(2);
    ASSERT_NE(gamplaymanager::async1, nullptr);
    EXPECT_EQ(gamplaymanager::async1->sceneIndex(), 6);
    // Same one-frame lag as above: the value taken now is what the text shows after the next
    // frame.
    const float progress = gamplaymanager::async1->progress();
    EXPECT_GT(progress, 0.0f);
    Frames(1);
    auto* text = engine.scene().FindIncludingInactive("Loading Text")->GetComponent<engine::ui::Text>();
    EXPECT_EQ(text->text(), LoadingPercentageBase::Format(progress));
}

TEST_F(SceneFlow, ReplaysScheduledLoadDiesWithTheReloadedScene) {
    Start(5);
    Frames(1);
    GameManager::GameOver = true;
    Run(0.5);
    EXPECT_SCRIPT("press Replay\nwait 2\nexpect scene 5\n");
    // The scene number alone proves little, as it was 5 before the press too. A null async1 after
    // two seconds shows that the load never began.
    EXPECT_EQ(gamplaymanager::async1, nullptr);
    EXPECT_FALSE(GameManager::GameOver);
}

TEST_F(SceneFlow, FaderFadesInEveryGuiPassAndLoadsHalfWayThroughAFadeOut) {
    Start(5);
    CameraFader* fader = engine.scene().FindObjectOfType<CameraFader>();
    ASSERT_NE(fader, nullptr);
    Frames(1);
    // One pass at 1/60 s lowers alpha by 1/60/2.5, about 0.0067, from 1 to about 0.9933.
    EXPECT_NEAR(fader->alpha, 1.0f - 1.0f / 60.0f / 2.5f, 1e-5f);
    const engine::ui::GuiDraw* drawn = nullptr;
    // Without a break, drawn ends up at the last texture recorded.
    for (const auto& d : gui.recorder().draws())
        if (d.kind == engine::ui::GuiDraw::Kind::Texture) drawn = &d;
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->texture, "UI/fade");
    EXPECT_EQ(drawn->depth, -1000);
    EXPECT_NEAR(drawn->color.a, fader->alpha, 1e-6f);
    // The fade step is taken in each GUI pass, so two passes in one frame lower alpha by twice as
    // much, about 0.0133.
    engine.SetGuiPassesPerFrame(2);
    const float before = fader->alpha;
    Frames(1);
    EXPECT_NEAR(fader->alpha, before - 2.0f / 60.0f / 2.5f, 1e-5f);
    engine.SetGuiPassesPerFrame(1);

    fader->fadeOutAndLoadScene("MainMenu");
    // Half of the 2.5 s fade is 1.25 s, so the scene must still be 5 at 1.2 s and have changed by
    // 1.3 s.
    Run(1.2);
    EXPECT_EQ(engine.scene().buildIndex(), 5);
    Run(0.1);
    EXPECT_EQ(engine.scene().buildIndex(), 2);
}

TEST_F(SceneFlow, FrozenFaderPracticallyNeverLoads) {
    Start(5);
    Frames(1);
    engine.scene().FindObjectOfType<CameraFader>()->fadeOutAndLoadScene("MainMenu");
    // The fade advances by scaled time, so ten real seconds at this scale bring it almost no
    // closer to its half-way point.
    engine.time().SetTimeScale(GameManager::kFrozen);
    Run(10.0);
    EXPECT_EQ(engine.scene().buildIndex(), 5);
}

}  // namespace
}  // namespace game_shell::testing
