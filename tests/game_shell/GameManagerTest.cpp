// GameManager, the level state manager, in real mission scenes: flags, rewards, progress,
// panels, adverts; what each branch repeats every frame and what it does once, progress against
// stored scene indices, the one save of the store, the cursor.

#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/platform/InterstitialAd.h"
#include "engine/platform/Platform.h"
#include "engine/ui/CanvasGroup.h"
#include "game_shell/FollowCameraRig.h"
#include "game_shell/Menu.h"
#include "game_shell/PrefKeys.h"
#include "tests/game_shell/GameFixture.h"

namespace game_shell::testing {
namespace {

// Takes real mission scenes through pausing, losing, clearing and moving on, either by setting
// GameManager's static flags or by script lines that press keys and buttons. A following frame
// picks the flag up: game over wins over level cleared, and that over pause; the winning branch
// opens its panel, freezes time, mutes the sound and asks for an advert. Except where the reset
// itself is tested, flags go up after Start and a frame, since the level start clears them. Stored
// values and the log outlast a scene start, so looping tests clear or overwrite what they check.
class LevelState : public GameFixture {
protected:
    bool Open(const char* panel) {
        // Closed panels may be inactive objects, so the search includes those. A missing panel
        // fails the test but returns false, so the remaining checks still run.
        engine::SceneObject* o = engine.scene().FindIncludingInactive(panel);
        Menu* m = o ? o->GetComponent<Menu>() : nullptr;
        EXPECT_NE(m, nullptr) << panel;
        return m && m->isOpen();
    }
    GameManager& Manager() { return *engine.scene().FindObjectOfType<GameManager>(); }
};

TEST_F(LevelState, LevelStartResetsFlagsTimeAndPerLevelKeys) {
    // Dirty the flags, the time scale and the keys first, so that a value the level start forgets
    // is caught.
    GameManager::GameOver = GameManager::LevelCleared = GameManager::GamePaused = true;
    engine.time().SetTimeScale(GameManager::kFrozen);
    for (const char* k :
         {keys::Pause, keys::LevelClear, keys::GameOver, keys::RewardVideo, keys::Load, keys::Open_door})
        engine.prefs().SetInt(k, 1);
    Start(5);
    Frames(1);
    EXPECT_FALSE(GameManager::GameOver || GameManager::LevelCleared || GameManager::GamePaused);
    // This flag goes the other way: the fixture clears it and the level start sets it.
    EXPECT_TRUE(GameManager::PauseOnce);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
    for (const char* k :
         {keys::Pause, keys::LevelClear, keys::GameOver, keys::RewardVideo, keys::Load, keys::Open_door})
        EXPECT_EQ(Pref(k), 0) << k;
    EXPECT_EQ(engine.time().targetFrameRate(), 80);
}

TEST_F(LevelState, GameOverBeatsLevelClearedBeatsPaused) {
    struct Case {
        bool over, cleared, paused;
        const char* panel;  // the one panel that opens, or nullptr
        int money;
        const char* logLine;
    };
    // The rows with several flags prove the order: with all three up only the game over panel
    // opens and no money is paid; with cleared and paused up the level counts as cleared.
    const Case cases[] = {
        {true, true, true, "Game Over Menu", 0, "gameisover"},
        {true, false, false, "Game Over Menu", 0, "gameisover"},
        {false, true, true, "Level Clear Menu", 200, "level is cleared"},
        {false, false, true, "Pause Menu", 0, "Pause"},
        {false, false, false, nullptr, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("over ") + std::to_string(c.over) + " cleared " + std::to_string(c.cleared) +
                     " paused " + std::to_string(c.paused));
        // Without this the 200 paid in the third case would still be stored in the fourth, which
        // expects 0.
        engine.prefs().DeleteAll();
        log.Clear();
        Start(5);
        Frames(2);
        GameManager::GameOver = c.over;
        GameManager::LevelCleared = c.cleared;
        GameManager::GamePaused = c.paused;
        Frames(2);
        for (const char* p : {"Game Over Menu", "Level Clear Menu", "Pause Menu"})
            EXPECT_EQ(Open(p), c.panel && std::string(p) == c.panel) << p;
        EXPECT_EQ(Open("Gameplay Menu"), c.panel == nullptr);
        EXPECT_EQ(Pref(keys::Money), c.money);
        // The stored progress is the scene index, 5 here, and not a count of cleared levels.
        EXPECT_EQ(Pref(keys::levelscleared), c.money ? 5 : 0);
        for (const char* line : {"gameisover", "level is cleared", "Pause"})
            EXPECT_EQ(log.Count(line), c.logLine && std::string(line) == c.logLine ? 1u : 0u) << line;
        EXPECT_EQ(Manager().advertRequests(), c.panel ? 1 : 0);
        if (c.panel) {
            EXPECT_FLOAT_EQ(engine.time().timeScale(), GameManager::kFrozen);
            EXPECT_FLOAT_EQ(engine::audio::AudioListener::volume(), 0.0f);
            EXPECT_TRUE(log.Contains("disable alpha"));
        } else {
            EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
        }
    }
}

TEST_F(LevelState, ClearingMissionOnePaysAndRecordsProgressAndPaysAgainOnReplay) {
    Start(3);
    // Start has already marked the game as started, so Script steps these lines against the
    // running scene. The replay pays again, 200 + 200 = 400, but scene 3 is no longer above the
    // stored 3, so progress stays and LevelClear remains 0 after the reset.
    EXPECT_SCRIPT(R"(
        wait 0.1
        raise LevelCleared
        wait 0.5
        expect pref Money == 200
        expect pref levelscleared == 3
        expect pref LevelClear == 1
        expect open Level Clear Menu
        expect log "level is cleared"
        press Replay
        wait 0.1
        expect scene 3
        expect pref LevelClear == 0
        expect timescale 1
        expect volume 1
        raise LevelCleared
        wait 0.5
        expect pref Money == 400
        expect pref levelscleared == 3
        expect pref LevelClear == 0
    )");
    EXPECT_EQ(log.Count("level is cleared"), 2u);
}

TEST_F(LevelState, EscapeDuringTheClearMenuSetsTheFlagWithoutThePauseMenu) {
    Start(6);
    // Escape still raises GamePaused here, but the level-cleared branch comes first, so the pause
    // branch neither logs its line nor opens its panel.
    EXPECT_SCRIPT(R"(
        wait 0.1
        raise LevelCleared
        wait 0.5
        key escape down
        key escape up
        wait 0.5
        expect open Level Clear Menu
        expect closed Pause Menu
        expect no log "Pause"
    )");
    EXPECT_TRUE(GameManager::GamePaused);
    EXPECT_SCRIPT(R"(
        press Next
        wait 0.1
        expect scene 7
    )");
    // Without the reset at the start of scene 7 the leftover GamePaused would open the pause menu
    // there.
    EXPECT_FALSE(GameManager::GamePaused || GameManager::LevelCleared);
}

TEST_F(LevelState, PauseResumePauseRequestsASecondAdvertAndKeepsTheFirstShowing) {
    Start(5);
    // The key goes up before the second press, so that the later down is a new press and not a key
    // still held.
    EXPECT_SCRIPT(R"(
        wait 0.1
        key escape down
        key escape up
        wait 0.5
        expect open Pause Menu
        expect closed Gameplay Menu
        expect timescale 0.00001
        press Resume
        wait 0.5
        expect closed Pause Menu
        expect open Gameplay Menu
        expect timescale 1
        expect volume 1
        key escape down
        wait 0.5
        expect open Pause Menu
    )");
    EXPECT_EQ(log.Count("Pause"), 2u);
    EXPECT_EQ(log.Count("resume"), 1u);
    // Each new pause asks for its own advert; Resume takes none back.
    EXPECT_EQ(Manager().advertRequests(), 2);
    // The first advert was still showing when the second was requested: both are up.
    EXPECT_EQ(engine::platform::InterstitialAd::liveCount(), 2);
    EXPECT_EQ(engine::platform::InterstitialAd::Showing().size(), 2u);
    EXPECT_EQ(Pref(keys::Pause), 1);
}

TEST_F(LevelState, AdvertLoadsShowsAndReportsFailuresWithoutStoppingPlay) {
    Start(5);
    Frames(1);
    GameManager::GamePaused = true;
    Run(1.0);  // the stand-in completes its load in real time, also while frozen
    EXPECT_TRUE(log.Contains("OnLoadCompleted"));
    EXPECT_TRUE(log.Contains("OnAdDisplayed"));

    // The platform settings are read, changed in one field and written back whole. This must come
    // before the flag, as the advert is requested in the frame that sees it.
    auto s = engine::platform::Platform::settings();
    s.interstitialFail = "no fill";
    engine::platform::Platform::SetSettings(s);
    Start(5);
    Frames(1);
    GameManager::GameOver = true;
    Run(1.0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "OnAdLoadFailed: no fill"));
    EXPECT_TRUE(Open("Game Over Menu"));
}

TEST_F(LevelState, MainmenuFromAPauseKeepsTheVolumeAtZeroAndClearsTheFlags) {
    Start(5);
    EXPECT_SCRIPT(R"(
        wait 0.1
        raise GamePaused
        wait 0.5
        expect volume 0
        press Mainmenu
    )");
    // The switch happens at the end of the frame of the press: nothing restored the volume.
    EXPECT_EQ(engine.scene().buildIndex(), 2);
    EXPECT_FLOAT_EQ(engine::audio::AudioListener::volume(), 0.0f);
    EXPECT_FALSE(GameManager::GamePaused || GameManager::LevelCleared || GameManager::GameOver);
    // In the main menu the volume slider sets it again (sound on: its value).
    Frames(1);
    EXPECT_FLOAT_EQ(engine::audio::AudioListener::volume(), 1.0f);
}

TEST_F(LevelState, NextLoadsTheFollowingSceneAndFromTheLastMissionTheMainMenu) {
    // Next adds one to the scene index, 25 to 26 and 26 to 27; 27 is the last mission, so it leads
    // to 2, the main menu.
    for (auto [from, to] : {std::pair{25, 26}, std::pair{26, 27}, std::pair{27, 2}}) {
        Start(from);
        Frames(1);
        GameManager::LevelCleared = true;
        Run(0.5);
        Script("press Next\nwait 0.1\n");
        EXPECT_EQ(engine.scene().buildIndex(), to) << "from " << from << "\n" << output;
    }
}

TEST_F(LevelState, SceneTwentyFiveHasNoLevelManagerAndSkipsItsUses) {
    Start(25);
    Frames(1);
    // Searching inactive objects too proves that the object is absent and not just switched off.
    EXPECT_EQ(engine.scene().FindIncludingInactive("Level manager"), nullptr);
    GameManager::GamePaused = true;
    Run(0.5);
    EXPECT_TRUE(Open("Pause Menu"));
    // The line is logged when the canvas is hidden through the level manager, so without that
    // object it must be missing while the rest of the pause still happens.
    EXPECT_FALSE(log.Contains("disable alpha"));
    EXPECT_SCRIPT("press Resume\nwait 0.1\nexpect timescale 1\n");
    EXPECT_FALSE(log.Contains("show alpha"));
}

TEST_F(LevelState, PanelsTakeInputOnlyInTheOpenState) {
    Start(5);
    Frames(1);
    Menu* pause = engine.scene().FindIncludingInactive("Pause Menu")->GetComponent<Menu>();
    auto* group = pause->_canvasGroup;
    ASSERT_NE(group, nullptr);
    pause->setIsOpen(true);
    Frames(2);  // opening: not yet interactive
    EXPECT_FALSE(group->interactable || group->blocksRaycasts);
    // By now the opening has finished, and only then may the panel take input.
    Run(0.5);
    EXPECT_TRUE(group->interactable && group->blocksRaycasts);
    pause->setIsOpen(false);
    // Input is already off two frames after closing starts, while opening had to finish before it
    // came on.
    Frames(2);
    EXPECT_FALSE(group->interactable || group->blocksRaycasts);
}

TEST_F(LevelState, PressingAHiddenOrCoveredButtonDoesNothingAndSaysSo) {
    Start(5);
    // A press that hits nothing is not an error: the script still returns 0 and only reports it in
    // its output. An unknown button or scene, below, ends with 1.
    EXPECT_SCRIPT(R"(
        wait 0.1
        press Resume
        press Next
        expect no log "resume"
        expect scene 5
    )");
    EXPECT_NE(output.find("press Resume: nothing happens"), std::string::npos) << output;
    EXPECT_NE(output.find("press Next: nothing happens"), std::string::npos) << output;
    EXPECT_EQ(Script("press No Such Button\n"), 1);
    EXPECT_EQ(Script("start 28\n"), 1);
    EXPECT_NE(output.find("the game has no scene 28"), std::string::npos) << output;
}

TEST_F(LevelState, WalkingSceneSweepRaisesLevelClearedTenSecondsLater) {
    Start(4);  // a walking scene whose tourists are there from the start (scene 3's come by plane)
    Frames(1);
    engine::SceneObject* rig = engine.scene().Find("MultipurposeCameraRig");
    ASSERT_NE(rig, nullptr);
    auto* clips = rig->GetComponent<engine::animation::ClipPlayer>();
    EXPECT_FALSE(clips->enabled());  // switched off when the sweep's component starts
    auto* guide = engine.scene().Find("Guide")->GetComponent<engine::animation::Animator>();
    auto* girl = engine.scene().Find("Girl")->GetComponent<engine::animation::Animator>();
    // Put both characters in motion first, so that the sweep has something to switch off.
    guide->SetBool("idle_to_walk", true);
    guide->SetBool("walk_to_run", true);
    girl->SetBool("idle2walk", true);
    ASSERT_EQ(rig->SendMessage("rotation_cam"), 1);
    // The sweep's clip and the follow rig would both drive the same object, so the rig is off
    // while the clip plays.
    EXPECT_FALSE(rig->GetComponent<FollowCameraRig>()->enabled());
    EXPECT_TRUE(clips->enabled());
    EXPECT_TRUE(clips->IsPlaying("camera anim"));
    // No frame has run since the message: the changes happen inside the call itself.
    EXPECT_FALSE(guide->GetBool("idle_to_walk") || guide->GetBool("walk_to_run") || girl->GetBool("idle2walk"));
    Run(9.9);
    EXPECT_FALSE(GameManager::LevelCleared);
    Run(0.2);
    EXPECT_TRUE(GameManager::LevelCleared);
}

TEST_F(LevelState, CameraViewPanelFollowsItsToggle) {
    Start(5);
    Run(9.5);  // the briefing has ended: the gameplay canvas is shown
    EXPECT_FALSE(Open("Camera Change Menu"));
    // One button opens and a different one closes; each wait gives the panel time to follow before
    // it is checked.
    EXPECT_SCRIPT(
        "press ChangeView\nwait 0.3\nexpect open Camera Change Menu\npress Camera Button\nwait 0.3\nexpect closed "
        "Camera Change Menu\n");
}

}  // namespace
}  // namespace game_shell::testing

namespace game_shell::testing {
namespace {

TEST_F(LevelState, PanelSwitchingGuardsAreExact) {
    Start(5);
    Frames(1);
    gamplaymanager& gpm = *engine.scene().FindObjectOfType<gamplaymanager>();
    auto menu = [&](const char* name) { return engine.scene().FindIncludingInactive(name)->GetComponent<Menu>(); };
    Menu* gameplay = menu("Gameplay Menu");
    Menu* pause = menu("Pause Menu");
    Menu* over = menu("Game Over Menu");
    // The calls below act on CurrentMenu, so the test depends on the gameplay panel being the
    // first one.
    ASSERT_EQ(gpm.CurrentMenu.get(), gameplay);
    EXPECT_TRUE(gameplay->isOpen());

    gpm.Showothermenu(pause);  // the previous panel stays open
    EXPECT_TRUE(gameplay->isOpen() && pause->isOpen());
    EXPECT_EQ(gpm.CurrentMenu.get(), pause);
    gpm.ShowMenu(over);  // closes the current one
    EXPECT_FALSE(pause->isOpen());
    EXPECT_TRUE(over->isOpen());
    // Both calls get null and must pass over it; the game over panel is still the current one for
    // the next ShowMenu.
    gpm.OtherMenu(nullptr);
    gpm.OtherMenuopen(nullptr);
    gpm.ShowMenu(nullptr);  // the current panel closes; there is none afterwards
    EXPECT_FALSE(over->isOpen());
    // With no current panel both calls leave the pause panel closed, even though a valid panel is
    // passed.
    gpm.ShowMenu(pause);  // no current panel: nothing at all
    gpm.Showothermenu(pause);
    EXPECT_FALSE(pause->isOpen());
    gpm.Resume(nullptr);  // a missing panel argument is skipped
    EXPECT_TRUE(gameplay->isOpen());
}

}  // namespace
}  // namespace game_shell::testing

namespace game_shell::testing {
namespace {

using engine::platform::Platform;

// Fixture for the per-frame behaviour of GameManager. Both helpers dereference what they find, so
// they may be called only while a scene with that panel and a GameManager is running.
class GameManagerTest : public GameFixture {
protected:
    Menu& Panel(const char* name) { return *engine.scene().FindIncludingInactive(name)->GetComponent<Menu>(); }
    GameManager& Manager() { return *engine.scene().FindObjectOfType<GameManager>(); }
};

TEST_F(GameManagerTest, EachBranchRepeatsItsEveryFrameStepsAndDoesItsOneTimeWorkOnce) {
    enum class Flag { Over, Cleared, Paused };
    struct Case {
        Flag flag;
        const char* panel;
        const char* logLine;
        bool timeEveryFrame;    // the frozen time scale is set again every frame
        bool panelEveryFrame;   // the panel is opened again every frame
        bool cursorEveryFrame;  // the cursor is shown again every frame
        bool logBeforeCanvas;   // the branch's log line comes before the canvas is hidden
    };
    const Case cases[] = {
        {Flag::Over, "Game Over Menu", "gameisover", true, false, false, false},
        {Flag::Cleared, "Level Clear Menu", "level is cleared", false, false, false, true},
        {Flag::Paused, "Pause Menu", "Pause", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        log.Clear();
        engine.prefs().DeleteAll();
        Start(5);
        Frames(1);
        (c.flag == Flag::Over      ? GameManager::GameOver
         : c.flag == Flag::Cleared ? GameManager::LevelCleared
                                   : GameManager::GamePaused) = true;
        Run(0.5);
        ASSERT_TRUE(Panel(c.panel).isOpen());
        // Undo what the branch did and let three more frames run.
        engine.time().SetTimeScale(1.0f);
        engine::audio::AudioListener::SetVolume(1.0f);
        // The panel is closed by hand while its flag is still up: pause opens it again, the other
        // two leave it closed.
        Panel(c.panel).setIsOpen(false);
        Platform::SetCursorVisible(false);
        Frames(3);
        // Game over and pause freeze time again every frame; level cleared does so once, so the
        // 1.0 set by hand survives.
        EXPECT_FLOAT_EQ(engine.time().timeScale(), c.timeEveryFrame ? GameManager::kFrozen : 1.0f);
        EXPECT_FLOAT_EQ(engine::audio::AudioListener::volume(), 0.0f);  // every branch, every frame
        EXPECT_EQ(Panel(c.panel).isOpen(), c.panelEveryFrame);
        EXPECT_EQ(Platform::cursorVisible(), c.cursorEveryFrame);
        EXPECT_EQ(log.Count(c.logLine), 1u);
        const std::vector<std::string> lines = log.lines();
        // Positions in the log show order: for level cleared the branch's line comes before the
        // canvas line, for the other two after it.
        const auto at = [&](const char* text) { return std::find(lines.begin(), lines.end(), text) - lines.begin(); };
        EXPECT_EQ(at(c.logLine) < at("disable alpha"), c.logBeforeCanvas);
        EXPECT_EQ(log.Count("disable alpha"), 1u);
        EXPECT_EQ(Manager().advertRequests(), 1);
        EXPECT_EQ(Pref(keys::Money), c.flag == Flag::Cleared ? 200 : 0);
    }
}

TEST_F(GameManagerTest, ClearAndPauseShowTheCursorAndGameOverLeavesIt) {
    for (bool clear : {true, false}) {
        for (bool over : {true, false}) {
            if (clear == over) continue;
            SCOPED_TRACE(clear ? "cleared" : "over");
            Start(5);
            Frames(1);
            // Hidden by hand, so a visible cursor afterwards can only come from the branch.
            Platform::SetCursorVisible(false);
            (clear ? GameManager::LevelCleared : GameManager::GameOver) = true;
            Frames(1);
            EXPECT_EQ(Platform::cursorVisible(), clear);
        }
    }
    Start(5);
    Frames(1);
    Platform::SetCursorVisible(false);
    GameManager::GamePaused = true;
    Frames(1);
    EXPECT_TRUE(Platform::cursorVisible());
}

TEST_F(GameManagerTest, ProgressKeepsTheHighestSceneIndexStoredByEarlierRuns) {
    struct Case {
        int stored, scene, levelscleared, levelClear;
    };
    // Each row holds the stored index, the scene played, the index expected afterwards and the
    // LevelClear expected. Stored 26 in scene 27 moves up and sets LevelClear to 1; stored 27 in
    // scene 27 is no progress and leaves 0, though the 200 is paid in both.
    const Case cases[] = {
        {0, 3, 3, 1},   {1, 5, 5, 1},    {4, 5, 5, 1},    {5, 5, 5, 0},
        {10, 7, 10, 0}, {26, 27, 27, 1}, {27, 27, 27, 0}, {3, 25, 25, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + " scene " + std::to_string(c.scene));
        engine.prefs().DeleteAll();
        engine.prefs().SetInt(keys::levelscleared, c.stored);
        engine.prefs().SetInt(keys::Money, 1000);
        Start(c.scene);
        Frames(1);
        GameManager::LevelCleared = true;
        Frames(2);
        EXPECT_EQ(Pref(keys::levelscleared), c.levelscleared);
        EXPECT_EQ(Pref(keys::LevelClear), c.levelClear);
        EXPECT_EQ(Pref(keys::Money), 1200);
    }
}

TEST_F(GameManagerTest, TheStoreIsSavedAtTheLevelClearOnly) {
    // The name carries the process id, so two test processes do not delete each other's file.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("gm-review-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "prefs.txt";
    engine.prefs().SetFile(file);
    Start(5);
    Frames(1);
    GameManager::GamePaused = true;
    Frames(2);
    // GamePaused is still up; game over takes precedence, so both branches have run by the time
    // the file is looked for.
    GameManager::GameOver = true;
    Frames(2);
    EXPECT_FALSE(std::filesystem::exists(file));  // pause and game over write in memory only

    Start(5);
    Frames(1);
    // Set after the level start and only in memory; the save on clearing writes it out with the
    // reward, 50 + 200 = 250.
    engine.prefs().SetInt(keys::Money, 50);
    GameManager::LevelCleared = true;
    Frames(1);
    ASSERT_TRUE(std::filesystem::exists(file));
    engine::PreferencesStore onDisk(file);
    EXPECT_EQ(onDisk.GetInt(keys::Money), 250);
    // Saved right after the reward: the progress written later in that frame is not on disk yet.
    EXPECT_EQ(onDisk.GetInt(keys::levelscleared), 0);
    // Memory already holds 5 while the file still has 0; moving the save after the progress would
    // change this.
    EXPECT_EQ(Pref(keys::levelscleared), 5);
    std::filesystem::remove_all(dir);
}

TEST_F(GameManagerTest, LevelStartFindsTheLevelManagerExceptInSceneTwentyFive) {
    for (int scene : {3, 5, 24, 25, 26, 27}) {
        SCOPED_TRACE(scene);
        Start(scene);
        Frames(1);
        engine::SceneObject* expected = scene == 25 ? nullptr : engine.scene().Find("Level manager");
        EXPECT_EQ(scene == 25, expected == nullptr);
        EXPECT_EQ(Manager().level_manager.get(), expected);
        EXPECT_EQ(engine.scene().FindObjectOfType<gamplaymanager>()->level_manager.get(), expected);
    }
}

}  // namespace
}  // namespace game_shell::testing

namespace game_shell::testing {
namespace {

TEST_F(GameManagerTest, AnAdvertReplacedWhileLoadingOrShowingStillShowsAndFinishedOnesAreReleased) {
    using engine::platform::InterstitialAd;
    Start(5);
    Frames(1);
    GameManager::GamePaused = true;
    Frames(1);  // first request
    // Passing null leaves the panel alone; what counts is that the pause ends and the next flag is
    // a new one.
    engine.scene().FindObjectOfType<gamplaymanager>()->Resume(nullptr);
    Frames(1);
    GameManager::GamePaused = true;
    Frames(1);  // second request while the first is still loading
    ASSERT_EQ(Manager().advertRequests(), 2);
    EXPECT_EQ(InterstitialAd::liveCount(), 2);
    Run(1.0);
    EXPECT_EQ(log.Count("OnLoadCompleted"), 2u);
    EXPECT_EQ(log.Count("OnAdDisplayed"), 2u);
    const std::vector<const InterstitialAd*> showing = InterstitialAd::Showing();
    ASSERT_EQ(showing.size(), 2u);
    for (const InterstitialAd* ad : showing) const_cast<InterstitialAd*>(ad)->Close();
    EXPECT_EQ(log.Count("OnAdDismissed"), 2u);
    // The next request releases the finished ones; only the new advert is left.
    engine.scene().FindObjectOfType<gamplaymanager>()->Resume(nullptr);
    Frames(1);
    GameManager::GamePaused = true;
    Frames(1);
    EXPECT_EQ(Manager().advertRequests(), 3);
    EXPECT_EQ(InterstitialAd::liveCount(), 1);
    // A scene switch releases everything with the component.
    Start(6);
    Frames(1);
    EXPECT_EQ(InterstitialAd::liveCount(), 0);
}

TEST_F(GameManagerTest, TheRewardSaturatesAtTheLargestStoredValue) {
    // The sum is held at 2147483647: a balance 200 below it lands exactly on it, one 147 below it
    // would overflow and stops there, and a full balance stays.
    const std::pair<int, int> cases[] = {
        {0, 200}, {-500, -300}, {2147483447, 2147483647}, {2147483500, 2147483647}, {2147483647, 2147483647}};
    for (auto [stored, after] : cases) {
        SCOPED_TRACE(stored);
        // Set before Start: the level start keeps the money, unlike its per-level keys.
        engine.prefs().SetInt(keys::Money, stored);
        Start(5);
        Frames(1);
        GameManager::LevelCleared = true;
        Frames(1);
        EXPECT_EQ(Pref(keys::Money), after);
    }
}

}  // namespace
}  // namespace game_shell::testing
