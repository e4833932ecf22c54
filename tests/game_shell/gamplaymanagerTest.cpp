// The in-level menu buttons: which flags each clears, the volume restore, the panels, the time
// scale and the scene it leads to.

#include "game_shell/Menu.h"
#include "game_shell/PrefKeys.h"
#include "tests/game_shell/GameFixture.h"

namespace game_shell::testing {
namespace {

// Calls the in-level button handlers on a paused level and checks the flags, sound, panels and
// time scale they leave behind. Each handler takes the panel to close; Replay, Next and Mainmenu
// also open the loading panel and lead to a scene load, while Resume returns to play. The load
// takes effect at the end of a frame, so state is checked right after the call and the scene index
// one frame later. The static handle async1 outlives a scene, and a level start has to empty it.
class gamplaymanagerTest : public GameFixture {
protected:
    Menu* Panel(const char* name) { return engine.scene().FindIncludingInactive(name)->GetComponent<Menu>(); }
};

TEST_F(gamplaymanagerTest, ButtonsClearTheirFlagsRestoreTheVolumeAndLeadOn) {
    enum class Button { Replay, Resume, Next, Mainmenu };
    struct Case {
        Button button;
        const char* name;
        bool restores;               // the volume restore step
        bool over, cleared, paused;  // the flags afterwards (all three were set)
        bool loadingOpen;
        int sceneAfter;
    };
    const Case cases[] = {
        {Button::Replay, "Replay", true, false, false, false, true, 5},
        {Button::Resume, "Resume", true, true, true, false, false, 5},
        {Button::Next, "Next", true, true, false, false, true, 6},
        {Button::Mainmenu, "Mainmenu", false, false, false, false, true, 2},
    };
    for (const Case& c : cases) {
        // A stored vol of 0 means sound on: the restore step gives volume 1 for 0 and leaves the
        // listener muted for 1.
        for (int vol : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + " vol " + std::to_string(vol));
            Start(5);
            Frames(1);
            engine.prefs().SetInt(keys::vol, vol);
            // A real pause is needed first: it mutes the listener and opens the pause panel, which
            // gives the button something to undo.
            GameManager::GamePaused = true;
            Run(0.5);
            ASSERT_FLOAT_EQ(engine::audio::AudioListener::volume(), 0.0f);
            gamplaymanager& gpm = *engine.scene().FindObjectOfType<gamplaymanager>();
            Menu* pause = Panel("Pause Menu");
            ASSERT_TRUE(pause->isOpen());
            // Set after the last frame has run, so the handler is the one thing that can change
            // the flags before they are checked.
            GameManager::GameOver = GameManager::LevelCleared = true;
            // Lowered so that Resume can be seen to raise it.
            GameManager::PauseOnce = false;
            switch (c.button) {
                case Button::Replay:
                    gpm.Replay(pause);
                    break;
                case Button::Resume:
                    gpm.Resume(pause);
                    break;
                case Button::Next:
                    gpm.Next(pause);
                    break;
                case Button::Mainmenu:
                    gpm.Mainmenu(pause);
                    break;
            }
            EXPECT_FLOAT_EQ(engine::audio::AudioListener::volume(), c.restores && vol == 0 ? 1.0f : 0.0f);
            EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
            EXPECT_EQ(GameManager::GameOver, c.over);
            EXPECT_EQ(GameManager::LevelCleared, c.cleared);
            EXPECT_EQ(GameManager::GamePaused, c.paused);
            EXPECT_FALSE(pause->isOpen());
            EXPECT_EQ(Panel("Loading Menu")->isOpen(), c.loadingOpen);
            if (c.button == Button::Resume) {
                EXPECT_TRUE(GameManager::PauseOnce);
                EXPECT_TRUE(Panel("Gameplay Menu")->isOpen());
                EXPECT_TRUE(log.Contains("resume"));
            }
            // Replay goes through a delayed call, pending at this point. It reloads scene 5, so
            // the scene index alone could not show that a load was requested.
            EXPECT_EQ(gpm.IsCalling("loadlevel"), c.button == Button::Replay);
            EXPECT_EQ(engine.scene().buildIndex(), 5);  // a blocking load switches at the end of a frame
            // Keep the flags from running a branch in the frame that switches.
            GameManager::GameOver = GameManager::LevelCleared = false;
            Frames(1);
            EXPECT_EQ(engine.scene().buildIndex(), c.sceneAfter);
        }
    }
}

TEST_F(gamplaymanagerTest, ResumeAndNextSkipUnsetPanels) {
    Start(5);
    Frames(1);
    gamplaymanager& gpm = *engine.scene().FindObjectOfType<gamplaymanager>();
    gpm.loadingmenu = nullptr;
    gpm.gamplaymenu = nullptr;
    // Both the argument and the two panel members are null here; the time scale must still be
    // reset, and Next must still load scene 6.
    gpm.Resume(nullptr);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
    gpm.Next(nullptr);
    Frames(1);
    EXPECT_EQ(engine.scene().buildIndex(), 6);
}

TEST_F(gamplaymanagerTest, LevelStartEmptiesTheHandleClosesTheLoadingPanelAndOpensTheCurrentPanel) {
    Start(5);
    Frames(1);
    // Starts a background load of scene 2 and leaves its handle in the static async1, which the
    // start of scene 6 must then empty.
    engine.scene().FindObjectOfType<gamplaymanager>()->CallOperation("levelMenu");
    ASSERT_NE(gamplaymanager::async1, nullptr);
    EXPECT_EQ(gamplaymanager::async1->sceneIndex(), 2);
    // A scale other than 1, so the check at the end shows that the level start resets it.
    engine.time().SetTimeScale(0.5f);
    Start(6);
    Frames(1);
    EXPECT_EQ(gamplaymanager::async1, nullptr);
    EXPECT_FALSE(Panel("Loading Menu")->isOpen());
    EXPECT_TRUE(Panel("Gameplay Menu")->isOpen());
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
}

}  // namespace
}  // namespace game_shell::testing
