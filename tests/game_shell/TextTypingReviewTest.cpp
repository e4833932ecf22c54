// The briefing typer when a success text starts while the briefing still types: both timed
// sequences count into `string_count`, and the last character is judged against the text now
// in `story`.

#include "engine/ui/Text.h"
#include "game_shell/MissionTexts.h"
#include "tests/game_shell/GameFixture.h"

namespace game_shell::testing {
namespace {

class TextTypingReview : public GameFixture {
protected:
    TextTyping& Typer() { return *engine.scene().FindIncludingInactive("Text")->GetComponent<TextTyping>(); }
    bool Active(const char* name) { return engine.scene().FindIncludingInactive(name)->activeInHierarchy(); }
};

TEST_F(TextTypingReview, SuccessTextStartedDuringTheBriefingEndsWhenTheSharedCountReachesItsLength) {
    Start(5);  // driving level, 63-character briefing
    Run(1.0);
    ASSERT_TRUE(Active("BG"));
    Typer().text_checking();
    const std::size_t success = MissionTexts::ForScene(5)->success.size();  // 34
    ASSERT_EQ(Typer().story.size(), success);
    // Two sequences step the count: 34 is reached after about half the success text's time.
    Run(0.15 * static_cast<double>(success) / 2.0 + 0.2);
    EXPECT_TRUE(log.Contains("level cleared"));
    EXPECT_EQ(log.Count("level cleared"), 1u);
    EXPECT_FALSE(Active("BG"));
    EXPECT_TRUE(GameManager::LevelCleared);
    EXPECT_TRUE(log.Contains("level is cleared"));
    EXPECT_FALSE(Typer().object().GetComponent<engine::ui::Text>()->enabled());
    // The briefing's sequence types on past the length (time runs again after the clear froze
    // it); the end steps are not repeated.
    engine.time().SetTimeScale(1.0f);
    Run(10.0);
    EXPECT_EQ(log.Count("level cleared"), 1u);
    EXPECT_GT(Typer().string_count, static_cast<int>(success));
}

}  // namespace
}  // namespace game_shell::testing
