// The main menu's start from a frozen game, the balance check at the free bus, and showroom
// indices that the model lists do not have.

#include "game_shell/Menu.h"
#include "game_shell/PrefKeys.h"
#include "tests/game_shell/GameFixture.h"

namespace game_shell::testing {
namespace {

// These tests call the MenuManger methods directly instead of pressing buttons. Stored values that
// the menu should meet at its start are written before Start. Mm() searches the current scene on
// each call, so a reference taken from it should not be kept across a scene change.
class MenuMangerReview : public GameFixture {
protected:
    MenuManger& Mm() { return *engine.scene().FindObjectOfType<MenuManger>(); }
    bool Open(const char* panel) { return engine.scene().Find(panel)->GetComponent<Menu>()->isOpen(); }
};

// Mission 2 is within the stored 3 and loads scene 2 + 2 = 4, which leaves async2 set. Reopening
// the menu must then clear the handle, restore the time scale and put the selected mission back to
// 1, while the progress of 3 survives.
TEST_F(MenuMangerReview, OpeningTheMenuRunsTimeAgainAndEmptiesTheMissionLoad) {
    engine.prefs().SetInt(keys::levelscleared, 3);
    Start(2);
    Frames(1);
    Mm().level_selected(2);
    Mm().Load_Level1();
    Run(3.5);
    ASSERT_EQ(engine.scene().buildIndex(), 4);
    ASSERT_NE(MenuManger::async2, nullptr);
    engine.time().SetTimeScale(GameManager::kFrozen);
    Start(2);
    Frames(1);
    EXPECT_EQ(MenuManger::async2, nullptr);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
    EXPECT_EQ(Pref(keys::MissionSelected), 1);
    EXPECT_EQ(Pref(keys::levelscleared), 3);
}

// Bus 0 has no price of its own, so the check uses the 6000 last displayed for van 2: 5999 opens
// the in-app panel and 6000 does not.
TEST_F(MenuMangerReview, TheFreeBusIsCheckedAgainstTheLastDisplayedPriceAndNotCharged) {
    engine.prefs().SetInt(keys::Money, 5999);
    Start(2);
    Frames(1);
    MenuManger& mm = Mm();
    mm.trailer_model = 2;
    mm.model_trailer();  // van 2 on show: 6000
    mm.Truck_models = 0;
    mm.Buy_Item();
    EXPECT_TRUE(Open("In App Menu"));
    EXPECT_EQ(Pref(keys::Money), 5999);
    // The panel is closed here, so finding it closed after the second attempt shows that this
    // attempt did not open it.
    mm.No_();
    engine.prefs().SetInt(keys::Money, 6000);
    mm.Buy_Item();  // affordable now, but the free bus is not bought
    EXPECT_FALSE(Open("In App Menu"));
    EXPECT_EQ(Pref(keys::Money), 6000);
    for (const char* key : {keys::Truck1, keys::Truck2}) EXPECT_EQ(Pref(key), 0) << key;
}

// The scene holds a lone MenuManger, so both model lists are empty and no index is valid, not even
// 0.
TEST_F(MenuMangerReview, AShowroomIndexOutsideTheModelListIsReportedAndActivatesNothing) {
    engine.scenes().Register(45, "Empty showrooms", [](engine::Scene& s) {
        s.CreateObject("Menu").AddComponent<MenuManger>();
    });
    Start(45);
    Frames(1);
    MenuManger& mm = Mm();
    ASSERT_EQ(mm.Length_Truck, 0);
    mm.Prev_Model();  // wraps to Length_Truck - 1 = -1
    EXPECT_EQ(mm.Truck_models, -1);
    mm.next_trailer();
    EXPECT_EQ(mm.trailer_model, 0);
    Run(0.2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "MenuManger: no bus model -1 (0 in the showroom)"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "MenuManger: no van model 0 (0 in the showroom)"));
}

}  // namespace
}  // namespace game_shell::testing
