// The key table: 23 distinct keys, and a run through every scene kind writes no other key.

#include <set>

#include "game_shell/PrefKeys.h"
#include "tests/game_shell/GameFixture.h"

namespace game_shell::testing {
namespace {

using PrefKeysTest = GameFixture;

TEST_F(PrefKeysTest, ARunThroughTheGameWritesOnlyKeysOfTheTable) {
    // The set drops duplicates, so a key repeated in a table of 23 entries would leave 22 and fail
    // the size check.
    const std::set<std::string> table(std::begin(keys::kAll), std::end(keys::kAll));
    EXPECT_EQ(table.size(), 23u);
    // The scene checks along the way prove that the presses really led through the menu, two
    // levels and back.
    EXPECT_SCRIPT(R"(
        wait 3.3
        press Tap To Continue
        wait 0.3
        expect scene 2
        wait 0.3
        press Play Button
        wait 0.3
        press Select Bus
        wait 0.3
        press Select Van
        wait 0.3
        press level_1_selected
        wait 0.3
        press Load_Level1
        wait 3.3
        expect scene 3
        key escape down
        key escape up
        wait 0.5
        press Resume
        wait 0.3
        raise LevelCleared
        wait 0.5
        press Next
        wait 0.3
        expect scene 4
        raise GameOver
        wait 0.5
        press Mainmenu
        wait 0.3
        expect scene 2
    )");
    // Guards the loop below, which would pass without checking a key if the run had stored
    // nothing.
    EXPECT_GE(engine.prefs().entries().size(), 10u);
    // For a set, count is 0 or 1, and a failure prints the stray key with its value.
    for (const auto& [key, value] : engine.prefs().entries()) EXPECT_EQ(table.count(key), 1u) << key << " = " << value;
}

}  // namespace
}  // namespace game_shell::testing
