// GameManager in mission scenes: what each branch repeats every frame and what it does once,
// progress against stored scene indices, the one save of the store, the cursor.

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/platform/InterstitialAd.h"
#include "engine/platform/Platform.h"
#include "game_shell/Menu.h"
#include "game_shell/PrefKeys.h"
#include "tests/game_shell/GameFixture.h"

namespace game_shell::testing {
namespace {

using engine::platform::Platform;

// Plays real mission scenes and checks what GameManager does once a static flag for game over,
// level cleared or pause is raised: panels, time scale, volume, cursor, log, stored values and
// adverts. The order is fixed: Start, then one frame, then the flag, because the level start
// clears the flags and one raised earlier would be lost. The frames after that tell one-time work
// from work repeated every frame. Stored values outlive a scene start, so tests that loop over
// cases reset or overwrite the ones they check.
class GameManagerReview : public GameFixture {
protected:
    Menu& Panel(const char* name) { return *engine.scene().FindIncludingInactive(name)->GetComponent<Menu>(); }
    GameManager& Manager() { return *engine.scene().FindObjectOfType<GameManager>(); }
};

TEST_F(GameManagerReview, EachBranchRepeatsItsEveryFrameStepsAndDoesItsOneTimeWorkOnce) {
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
        // The engine, log and store are shared by the three cases, so counts and money must start
        // from zero each time.
        log.Clear();
        engine.prefs().DeleteAll();
        Start(5);
        Frames(1);
        (c.flag == Flag::Over ? GameManager::GameOver : c.flag == Flag::Cleared ? GameManager::LevelCleared
                                                                                : GameManager::GamePaused) = true;
        Run(0.5);
        ASSERT_TRUE(Panel(c.panel).isOpen());
        // Undo what the branch did and let three more frames run.
        engine.time().SetTimeScale(1.0f);
        engine::audio::AudioListener::SetVolume(1.0f);
        Panel(c.panel).setIsOpen(false);
        Platform::SetCursorVisible(false);
        // After the undoing, an effect that comes back is one the branch applies every frame; one
        // that stays undone was applied once.
        Frames(3);
        EXPECT_FLOAT_EQ(engine.time().timeScale(), c.timeEveryFrame ? GameManager::kFrozen : 1.0f);
        EXPECT_FLOAT_EQ(engine::audio::AudioListener::volume(), 0.0f);  // every branch, every frame
        EXPECT_EQ(Panel(c.panel).isOpen(), c.panelEveryFrame);
        EXPECT_EQ(Platform::cursorVisible(), c.cursorEveryFrame);
        EXPECT_EQ(log.Count(c.logLine), 1u);
        const std::vector<std::string> lines = log.lines();
        // Index of the first line equal to the text, or the line count if there is none; a smaller
        // index means logged earlier.
        const auto at = [&](const char* text) { return std::find(lines.begin(), lines.end(), text) - lines.begin(); };
        EXPECT_EQ(at(c.logLine) < at("disable alpha"), c.logBeforeCanvas);
        EXPECT_EQ(log.Count("disable alpha"), 1u);
        // The flag stayed up through all these frames, yet the advert is requested once.
        EXPECT_EQ(Manager().advertRequests(), 1);
        EXPECT_EQ(Pref(keys::Money), c.flag == Flag::Cleared ? 200 : 0);
    }
}

TEST_F(GameManagerReview, ClearAndPauseShowTheCursorAndGameOverLeavesIt) {
    for (bool clear : {true, false}) {
        for (bool over : {true, false}) {
            // Only the two pairs with exactly one flag set pass: (true, false) and (false, true).
            if (clear == over) continue;
            SCOPED_TRACE(clear ? "cleared" : "over");
            Start(5);
            Frames(1);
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

TEST_F(GameManagerReview, ProgressKeepsTheHighestSceneIndexStoredByEarlierRuns) {
    struct Case {
        int stored, scene, levelscleared, levelClear;
    };
    const Case cases[] = {
        {0, 3, 3, 1}, {1, 5, 5, 1}, {4, 5, 5, 1}, {5, 5, 5, 0}, {10, 7, 10, 0}, {26, 27, 27, 1}, {27, 27, 27, 0},
        {3, 25, 25, 1},
    };
    // Progress changes only for a higher scene index: stored 4 in scene 5 becomes 5 with
    // LevelClear 1, stored 5 stays with LevelClear 0, stored 10 in scene 7 stays 10.
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + " scene " + std::to_string(c.scene));
        engine.prefs().DeleteAll();
        engine.prefs().SetInt(keys::levelscleared, c.stored);
        engine.prefs().SetInt(keys::Money, 1000);
        Start(c.scene);
        Frames(1);
        GameManager::LevelCleared = true;
        // A reward repeated in the second frame would give 1400 instead of 1200.
        Frames(2);
        EXPECT_EQ(Pref(keys::levelscleared), c.levelscleared);
        EXPECT_EQ(Pref(keys::LevelClear), c.levelClear);
        EXPECT_EQ(Pref(keys::Money), 1200);
    }
}

TEST_F(GameManagerReview, TheStoreIsSavedAtTheLevelClearOnly) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("gm-review-" + std::to_string(::getpid()));
    // The process id keeps parallel runs apart, and removing the directory first keeps a leftover
    // file from upsetting the existence checks.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "prefs.txt";
    engine.prefs().SetFile(file);
    Start(5);
    Frames(1);
    GameManager::GamePaused = true;
    Frames(2);
    GameManager::GameOver = true;
    Frames(2);
    EXPECT_FALSE(std::filesystem::exists(file));  // pause and game over write in memory only

    Start(5);
    Frames(1);
    // This goes to memory only; the save on clearing takes it to the file with the reward, 50 +
    // 200 = 250.
    engine.prefs().SetInt(keys::Money, 50);
    GameManager::LevelCleared = true;
    Frames(1);
    ASSERT_TRUE(std::filesystem::exists(file));
    // A second store reads the file itself, so memory and disk can be compared.
    engine::PreferencesStore onDisk(file);
    EXPECT_EQ(onDisk.GetInt(keys::Money), 250);
    // Saved right after the reward: the progress written later in that frame is not on disk yet.
    EXPECT_EQ(onDisk.GetInt(keys::levelscleared), 0);
    EXPECT_EQ(Pref(keys::levelscleared), 5);
    std::filesystem::remove_all(dir);
}

TEST_F(GameManagerReview, LevelStartFindsTheLevelManagerExceptInSceneTwentyFive) {
    for (int scene : {3, 5, 24, 25, 26, 27}) {
        SCOPED_TRACE(scene);
        Start(scene);
        Frames(1);
        engine::SceneObject* expected = scene == 25 ? nullptr : engine.scene().Find("Level manager");
        // Makes sure the object really exists in the other scenes; otherwise the two checks below
        // would pass with null on both sides.
        EXPECT_EQ(scene == 25, expected == nullptr);
        EXPECT_EQ(Manager().level_manager.get(), expected);
        EXPECT_EQ(engine.scene().FindObjectOfType<gamplaymanager>()->level_manager.get(), expected);
    }
}

}  // namespace
}  // namespace game_shell::testing

namespace game_shell::testing {
namespace {

TEST_F(GameManagerReview, AnAdvertReplacedWhileLoadingOrShowingStillShowsAndFinishedOnesAreReleased) {
    using engine::platform::InterstitialAd;
    Start(5);
    Frames(1);
    GameManager::GamePaused = true;
    Frames(1);  // first request
    // Ends the pause without needing a panel; raising the flag after one more frame then counts as
    // a new pause.
    engine.scene().FindObjectOfType<gamplaymanager>()->Resume(nullptr);
    Frames(1);
    GameManager::GamePaused = true;
    Frames(1);  // second request while the first is still loading
    ASSERT_EQ(Manager().advertRequests(), 2);
    EXPECT_EQ(InterstitialAd::liveCount(), 2);
    Run(1.0);
    EXPECT_EQ(log.Count("OnLoadCompleted"), 2u);
    EXPECT_EQ(log.Count("OnAdDisplayed"), 2u);
    // The vector is a copy, so closing the adverts cannot change the list being walked. Its
    // pointers are const, hence the cast for Close.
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

TEST_F(GameManagerReview, TheRewardSaturatesAtTheLargestStoredValue) {
    // 2147483447 + 200 is exactly the int maximum 2147483647; 2147483500 + 200 would pass it by 53
    // and must stop there. A negative balance simply rises: -500 becomes -300.
    const std::pair<int, int> cases[] = {
        {0, 200}, {-500, -300}, {2147483447, 2147483647}, {2147483500, 2147483647}, {2147483647, 2147483647}};
    for (auto [stored, after] : cases) {
        SCOPED_TRACE(stored);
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
