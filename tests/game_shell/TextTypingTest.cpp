// TextTyping, the mission briefing typer, and the objective text; a success text that starts
// while the briefing still types replaces the briefing's sequence.

#include "engine/audio/AudioBackend.h"
#include "engine/ui/Text.h"
#include "game_shell/MissionObjectiveText.h"
#include "game_shell/MissionTexts.h"
#include "game_shell/PrefKeys.h"
#include "game_shell/level_manager.h"
#include "tests/game_shell/GameFixture.h"

namespace game_shell::testing {
namespace {

// Drives the briefing typer through real scenes and small registered ones, and checks what is on
// screen at times just before and just after each step is due. The typer shows its first character
// at the start and adds one per 0.15 s, so character n is due at (n - 1) x 0.15 s. Its last
// character closes the BG panel and brings up the gameplay UI. A call to text_checking then types
// the scene's success text the same way, and in a driving level its end raises
// GameManager::LevelCleared.
class Briefing : public GameFixture {
protected:
    engine::ui::Text& Typed() {
        return *engine.scene().FindIncludingInactive("Text")->GetComponent<engine::ui::Text>();
    }
    // The lookup includes inactive objects because the typer's end step hides panels, and the
    // tests still have to reach them afterwards.
    TextTyping& Typer() { return *engine.scene().FindIncludingInactive("Text")->GetComponent<TextTyping>(); }
    bool Active(const char* name) { return engine.scene().FindIncludingInactive(name)->activeInHierarchy(); }
};

// The table is keyed by scene number while the texts count levels from 1, so level = scene - 2:
// scene 3 opens with "Level 1:" and scene 25 with "Level 23:". Objective takes the mission number
// instead, so mission 5 gives the briefing of scene 7.
TEST(MissionTextsTable, CoversScenesThreeToTwentyFiveWithTheirTabs) {
    EXPECT_EQ(MissionTexts::ForScene(2), nullptr);
    EXPECT_EQ(MissionTexts::ForScene(26), nullptr);
    for (int scene = 3; scene <= 25; ++scene) {
        const MissionText* t = MissionTexts::ForScene(scene);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->scene, scene);
        // Searching backwards from position 0 can match at the very start alone, which makes this
        // a prefix test.
        EXPECT_EQ(t->briefing.rfind("Level " + std::to_string(scene - 2) + ":", 0), 0u) << scene;
    }
    // The timing tests below depend on this length: 63 characters put the last one at 62 x 0.15 s
    // = 9.3 s.
    EXPECT_EQ(MissionTexts::ForScene(4)->briefing.size(), 63u);
    // Trailing tabs and spaces count as characters to type, so trimming them would shorten the
    // text's typing time.
    EXPECT_EQ(MissionTexts::ForScene(8)->success.back(), '\t');
    EXPECT_EQ(MissionTexts::ForScene(11)->success.substr(MissionTexts::ForScene(11)->success.size() - 3), "!\t ");
    EXPECT_EQ(*MissionTexts::Objective(12), "Level 12: Go back to the bus, Its time to eat!");
    EXPECT_NE(MissionTexts::Objective(1)->find("town.\tWelcome"), std::string_view::npos);
    EXPECT_EQ(*MissionTexts::Objective(5), MissionTexts::ForScene(7)->briefing);
    EXPECT_EQ(MissionTexts::Objective(24), nullptr);
    EXPECT_EQ(MissionTexts::Objective(0), nullptr);
}

TEST_F(Briefing, MissionTwoEndsItsTextNinePointThreeSecondsAfterTheStart) {
    Start(4);
    EXPECT_TRUE(log.Contains("string lengh63"));
    EXPECT_FALSE(Active("GamePlayUI"));
    EXPECT_TRUE(Active("BG"));
    EXPECT_EQ(Typed().text(), "L");
    // At 9.25 s character 62 (due at 9.15 s) is out and character 63 (due at 9.3 s) is not; the
    // 0.1 s run below steps over that moment.
    Run(9.25);
    EXPECT_TRUE(Active("BG"));
    EXPECT_FALSE(log.Contains("show alpha"));
    EXPECT_EQ(Typer().string_count, 62);
    Run(0.1);
    EXPECT_FALSE(Active("BG"));
    EXPECT_TRUE(Active("GamePlayUI"));
    EXPECT_TRUE(Active("Controls"));
    EXPECT_TRUE(log.Contains("show alpha"));
    EXPECT_FALSE(Typed().enabled());
    EXPECT_EQ(Typed().text(), std::string(MissionTexts::ForScene(4)->briefing));
    EXPECT_EQ(Typer().runningSequences(), 1u);  // ends after the wait that follows the last character
    // The wait after the last character ends near 9.3 + 0.15 = 9.45 s, and this run reaches 9.55
    // s.
    Run(0.2);
    EXPECT_EQ(Typer().runningSequences(), 0u);
    EXPECT_FALSE(GameManager::LevelCleared);
}

TEST_F(Briefing, TypingPlaysOneSoundPerCharacter) {
    auto& silent = engine::audio::SilentBackend();
    // Drops sounds recorded before this scene starts, so the count below covers this briefing
    // alone.
    silent.Clear();
    Start(4);
    Run(1.0);
    int typed = 0;
    // The comparison adds 1 for a typing sound and 0 for another sound.
    for (const auto& name : silent.played()) typed += name == "Audio/typing";
    EXPECT_EQ(typed, Typer().string_count);
    // Keeps the equality above from passing on 0 sounds and 0 characters.
    EXPECT_GE(typed, 6);
}

TEST_F(Briefing, TypingPracticallyStopsWhileTheGameIsFrozen) {
    Start(4);
    Run(1.0);
    const std::size_t before = Typed().text().size();
    GameManager::GamePaused = true;
    Run(5.0);
    // Five seconds at normal speed would add about 33 characters. One is allowed for a wait that
    // was almost over when the pause was set.
    EXPECT_LE(Typed().text().size(), before + 1);
    EXPECT_TRUE(Active("BG"));
}

TEST_F(Briefing, DrivingSuccessTextRaisesLevelClearedWhenTyped) {
    Start(5);
    // The 63-character briefing ends at 9.3 s, so the success text starts here on a typer that has
    // finished and has already disabled its text.
    Run(9.5);
    ASSERT_FALSE(Active("BG"));
    EXPECT_SCRIPT("call Text text_checking\nexpect active BG\nexpect inactive Controls\nexpect inactive GamePlayUI\n");
    EXPECT_TRUE(Typed().enabled());
    EXPECT_EQ(Typed().text(), "G");
    Run(4.9);  // 34 characters: the last at 4.95 s
    EXPECT_FALSE(GameManager::LevelCleared);
    Run(0.1);
    EXPECT_TRUE(GameManager::LevelCleared);
    EXPECT_TRUE(log.Contains("level cleared"));
    // The money and the level count are read a frame after the flag rises, which leaves time for
    // them to be stored in response to it.
    Frames(1);
    EXPECT_EQ(Pref(keys::Money), 200);
    EXPECT_EQ(Pref(keys::levelscleared), 5);
}

TEST_F(Briefing, WalkingSuccessTextDoesNotClearTheLevel) {
    Start(3);
    Run(20.0);
    TextTyping::person_controls = true;
    Typer().text_checking();
    Run(6.0);
    // The end of the text is logged here too, so the flag below stays down because of the walking
    // case and not because typing is unfinished.
    EXPECT_TRUE(log.Contains("level cleared"));
    EXPECT_FALSE(GameManager::LevelCleared);
}

TEST_F(Briefing, SceneTwentyFiveClearsItselfTwoSecondsAfterItsBriefing) {
    Start(25);
    // 109 characters: the last at 16.2 s, completed 2 s later.
    Run(18.1);
    // 18.1 s is just short of 16.2 + 2 = 18.2 s. The panel has closed by now, so the level is
    // waiting out the two seconds; the next run ends at 18.3 s.
    EXPECT_FALSE(GameManager::LevelCleared);
    EXPECT_FALSE(Active("BG"));
    Run(0.2);
    EXPECT_TRUE(GameManager::LevelCleared);
    EXPECT_FALSE(log.Contains("show alpha"));
}

TEST_F(Briefing, SceneTwentySevenKeepsTheGameplayUiVisibleAndTypesItsSceneStory) {
    Start(27);
    EXPECT_TRUE(Active("GamePlayUI"));
    Start(26);
    EXPECT_FALSE(Active("GamePlayUI"));
    // The table has no entry for scene 26, so this text comes from the scene itself; it still
    // follows level = scene - 2.
    EXPECT_EQ(Typer().story.rfind("Level 24:", 0), 0u);
}

TEST_F(Briefing, OneCharacterStoryEndsAtOnceAndAnEmptyOneNeverEnds) {
    // Scenes outside 3..25 type the story the scene gives them.
    for (const char* story : {"x", ""}) {
        SCOPED_TRACE(story);
        // Without this the "show alpha" logged for "x" would still be found in the pass with the
        // empty story.
        log.Clear();
        engine.scenes().Register(40, "Story", [story](engine::Scene& s) {
            engine::SceneObject& lm = s.CreateObject("Level manager");
            auto& l = lm.AddComponent<level_manager>();
            engine::SceneObject& canvas = s.CreateObject("GamePlayUI");
            // This canvas is hidden while typing and shown by the end step, so with the empty
            // story it stays hidden.
            l.bg_canvas = &canvas;
            engine::SceneObject& bg = s.CreateObject("BG");
            engine::SceneObject& text = s.CreateObject("Text");
            text.AddComponent<engine::ui::Text>();
            auto& t = text.AddComponent<TextTyping>();
            t.story = story;
            t.BG = &bg;
        });
        Start(40);
        const bool one = story[0] != '\0';
        EXPECT_EQ(Active("BG"), !one);
        EXPECT_EQ(Active("GamePlayUI"), one);
        EXPECT_EQ(log.Contains("show alpha"), one);
        EXPECT_EQ(Typed().text(), story);
        // The sequence for "x" is still in the wait after its last character, which the 0.2 s
        // below outlasts. The empty story has no sequence at all, so nothing is left that could
        // close BG.
        EXPECT_EQ(Typer().runningSequences(), one ? 1u : 0u);
        Run(0.2);
        EXPECT_EQ(Typer().runningSequences(), 0u);
    }
}

TEST_F(Briefing, ObjectiveTextFollowsMissionSelected) {
    engine.scenes().Register(41, "Objective", [](engine::Scene& s) {
        engine::SceneObject& o = s.CreateObject("Objective");
        o.AddComponent<engine::ui::Text>("before");
        o.AddComponent<MissionObjectiveText>();
    });
    Start(41);
    auto& text = *engine.scene().Find("Objective")->GetComponent<engine::ui::Text>();
    // The order matters: missions 24 and 0 have no objective, so each must keep the text left by
    // the case before it.
    const std::pair<int, std::string_view> cases[] = {
        {3, MissionTexts::ForScene(5)->briefing},
        {12, "Level 12: Go back to the bus, Its time to eat!"},
        {24, "Level 12: Go back to the bus, Its time to eat!"},  // unchanged
        {1, *MissionTexts::Objective(1)},
        {0, *MissionTexts::Objective(1)},
    };
    for (auto [mission, expected] : cases) {
        engine.prefs().SetInt(keys::MissionSelected, mission);
        Frames(1);
        EXPECT_EQ(text.text(), expected) << mission;
    }
}

}  // namespace
}  // namespace game_shell::testing

namespace game_shell::testing {
namespace {

class TextTypingTest : public GameFixture {
protected:
    TextTyping& Typer() { return *engine.scene().FindIncludingInactive("Text")->GetComponent<TextTyping>(); }
    bool Active(const char* name) { return engine.scene().FindIncludingInactive(name)->activeInHierarchy(); }
};

// Text_checking must stop the running sequence before starting its own. Two sequences stepping the
// shared count would reach 34 early and clear the level after about half the time.
TEST_F(TextTypingTest, ASuccessTextStartedDuringTheBriefingReplacesItsTyping) {
    Start(5);  // driving level, 63-character briefing
    Run(1.0);
    ASSERT_TRUE(Active("BG"));
    auto& text = *Typer().object().GetComponent<engine::ui::Text>();
    const std::string success(MissionTexts::ForScene(5)->success);  // 34 characters
    // Called twice (the destination volume entered twice): still one sequence.
    for (int call = 0; call < 2; ++call) Typer().text_checking();
    EXPECT_EQ(Typer().runningSequences(), 1u);
    EXPECT_EQ(text.text(), success.substr(0, 1));
    // Only the success text's characters, one per 0.15 s: its last is due 33 x 0.15 s = 4.95 s in.
    Run(2.0);
    // Compares what is shown with an equally long start of the success text, so one leftover
    // briefing character would fail it.
    EXPECT_EQ(text.text(), success.substr(0, text.text().size()));
    EXPECT_EQ(Typer().string_count, static_cast<int>(text.text().size()));
    // 2.0 + 2.9 = 4.9 s is just before the last character at 4.95 s; the next 0.1 s passes it.
    Run(2.9);
    EXPECT_FALSE(GameManager::LevelCleared);
    EXPECT_TRUE(Active("BG"));
    Run(0.1);
    EXPECT_EQ(text.text(), success);
    EXPECT_TRUE(GameManager::LevelCleared);
    EXPECT_FALSE(Active("BG"));
    EXPECT_FALSE(text.enabled());
    // Time runs again after the clear froze it: nothing types on, the end steps are not repeated.
    engine.time().SetTimeScale(1.0f);
    // Long enough for a surviving briefing sequence to push the count past 34.
    Run(10.0);
    EXPECT_EQ(log.Count("level cleared"), 1u);
    EXPECT_EQ(Typer().string_count, static_cast<int>(success.size()));
    EXPECT_EQ(Typer().runningSequences(), 0u);
}

}  // namespace
}  // namespace game_shell::testing
