// MenuManger in the main menu scene: seeding, balance, showrooms, purchases, level select,
// launch, settings; its start from a frozen game, the balance check at the free bus, and
// showroom indices that the model lists do not have.

#include "engine/render/Renderer.h"
#include "engine/ui/Slider.h"
#include "game_shell/Menu.h"
#include "game_shell/PrefKeys.h"
#include "game_shell/SelectPage.h"
#include "tests/game_shell/GameFixture.h"

namespace game_shell::testing {
namespace {

// This prefix leads from the main menu through both showrooms to the level select, accepting the
// model on show in each. The waits give each panel time to finish opening before the next press,
// as a panel takes input only once its animator has reached the open state.
constexpr const char* kToLevelSelect = R"(
    wait 0.3
    press Play Button
    wait 0.3
    press Select Bus
    wait 0.3
    press Select Van
    wait 0.3
)";

// Tests either play a script of button presses or call MenuManger directly, then compare panels,
// texts and stored values. The store and the scene are the shared state: values read while the
// menu starts go in before OpenMenu, and those that the start would overwrite go in after it.
class MainMenu : public GameFixture {
protected:
    MenuManger& Mm() { return *engine.scene().FindObjectOfType<MenuManger>(); }
    // The single frame lets the menu's start-up work run before a test looks at its results.
    void OpenMenu() {
        Start(2);
        Frames(1);
    }
};

TEST_F(MainMenu, FreshStoreIsSeededAndOnlyLevelOneIsOpen) {
    OpenMenu();
    EXPECT_EQ(Pref(keys::levelscleared), 1);
    EXPECT_EQ(Pref(keys::MissionSelected), 1);
    EXPECT_EQ(Pref(keys::ShowVideoAD), 1);
    EXPECT_EQ(Pref(keys::GunSelected), 0);
    EXPECT_EQ(Pref(keys::vol), 0);
    // A stored 0 and a missing key both read as 0 through Pref, so HasKey is needed to show that
    // the value was really seeded.
    EXPECT_TRUE(engine.prefs().HasKey(keys::GunSelected));
    EXPECT_SCRIPT(std::string(kToLevelSelect) + "expect text Total Money == \"0\"\n");
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        // Each pass closes the panel it opened, so the next button is pressed from the level
        // select again. The mission number is stored for locked levels too.
        EXPECT_SCRIPT("press level_" + std::to_string(n) + "_selected\nwait 0.3\n" +
                      (n == 1 ? "expect open Accept Menu\nexpect closed Lock Menu\npress Cancel Button\n"
                              : "expect open Lock Menu\nexpect closed Accept Menu\npress OK Button\n") +
                      "wait 0.3\nexpect pref MissionSelected == " + std::to_string(n) + "\n");
    }
}

// A mission opens when its number is not above the stored value: with 10 stored, mission 11 is
// locked, and with 11 it opens. A negative stored value locks even mission 2.
TEST_F(MainMenu, LockRuleComparesTheMissionNumberWithTheStoredSceneIndex) {
    struct Case {
        int levelscleared;
        int button;
        bool open;
    };
    const Case cases[] = {{3, 1, true},    {3, 2, true},   {3, 3, true},   {3, 4, false},
                          {10, 11, false}, {11, 11, true}, {27, 25, true}, {-4, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levelscleared) + " / " + std::to_string(c.button));
        engine.prefs().SetInt(keys::levelscleared, c.levelscleared);
        // The menu is reopened for each case, so the panels of the previous case are gone. Opening
        // it also sets MissionSelected back to 1, so the final check sees what level_selected
        // wrote.
        OpenMenu();
        Mm().level_selected(c.button);
        Frames(1);
        auto* accept = engine.scene().Find("Accept Menu")->GetComponent<Menu>();
        auto* lock = engine.scene().Find("Lock Menu")->GetComponent<Menu>();
        EXPECT_EQ(accept->isOpen(), c.open);
        EXPECT_EQ(lock->isOpen(), !c.open);
        EXPECT_EQ(Pref(keys::MissionSelected), c.button);
    }
}

// Mission 13 maps to scene 13 + 2 = 15. The two waits bracket the delay: after 2.9 seconds the
// menu is still the current scene, and 0.4 seconds later, at 3.3, the level has replaced it.
TEST_F(MainMenu, MissionLaunchLoadsSceneMissionPlusTwoThreeSecondsLater) {
    engine.prefs().SetInt(keys::levelscleared, 27);
    OpenMenu();
    EXPECT_SCRIPT(std::string(kToLevelSelect) + R"(
        press Next Page
        press level_13_selected
        wait 0.3
        expect text Objective Text == "Level 13: Drive towards a near by tuck Shop! "
        press Load_Level1
        expect open Loading Menu
        wait 2.9
        expect scene 2
        wait 0.4
        expect scene 15
    )");
}

TEST_F(MainMenu, MissionOutsideTheTableLoadsNothing) {
    OpenMenu();
    // This is written after OpenMenu because opening the menu puts MissionSelected back to 1,
    // which is a valid mission.
    engine.prefs().SetInt(keys::MissionSelected, 26);
    Mm().Load_Level1();
    // Four seconds is longer than the three-second launch delay, so a load that was merely pending
    // would have shown by now.
    Run(4.0);
    EXPECT_EQ(engine.scene().buildIndex(), 2);
    EXPECT_EQ(MenuManger::async2, nullptr);
}

// With three models, stepping back from 0 gives 2 and stepping on from 2 gives 0. The index is set
// before each step, so one wrong result does not carry over into the next case.
TEST_F(MainMenu, ShowroomCyclingWrapsBothWays) {
    OpenMenu();
    MenuManger& mm = Mm();
    ASSERT_EQ(mm.Length_Truck, 3);
    const std::pair<int, int> prev[] = {{0, 2}, {2, 1}, {1, 0}};
    for (auto [from, to] : prev) {
        mm.Truck_models = from;
        mm.Prev_Model();
        EXPECT_EQ(mm.Truck_models, to);
    }
    const std::pair<int, int> next[] = {{2, 0}, {0, 1}, {1, 2}};
    for (auto [from, to] : next) {
        mm.trailer_model = from;
        mm.next_trailer();
        EXPECT_EQ(mm.trailer_model, to);
    }
}

TEST_F(MainMenu, DisplayShowsPricesAndOwnership) {
    // A purchase stores 1, but the 2 stored here must count as owned as well. Bus 1 has no stored
    // value and so appears locked with its price.
    engine.prefs().SetInt(keys::Truck2, 2);
    OpenMenu();
    EXPECT_SCRIPT(R"(
        wait 0.3
        press Play Button
        wait 0.3
        expect text Model Money == "This Bus is Free"
        expect active Select Bus
        expect inactive Buy Bus
        expect active Bus Model 0
        press Next_Model
        wait 0.2
        expect text Model Money == "Model Price : 5000"
        expect inactive Select Bus
        expect active Buy Bus
        expect active Lock
        expect inactive Bus Model 0
        expect active Bus Model 1
        press Next_Model
        wait 0.2
        expect text Model Money == "Availible"
        expect active Select Bus
        expect inactive Lock
    )");
}

// The boundary is inclusive: 4999 is refused with nothing charged, while 5000 buys the bus and
// leaves 0. The balance is changed while the menu stays open, so the purchase has to read the
// stored value at that moment, not one kept from the start.
TEST_F(MainMenu, PurchaseWithExactlyThePriceLeavesZeroAndWithLessOpensTheInAppPanel) {
    engine.prefs().SetInt(keys::Money, 4999);
    OpenMenu();
    EXPECT_SCRIPT(R"(
        wait 0.3
        press Play Button
        wait 0.3
        press Next_Model
        wait 0.3
        press Buy_Item
        wait 0.3
        expect open In App Menu
        expect pref Money == 4999
        expect pref Truck1 == 0
        press No_
        wait 0.3
        expect closed In App Menu
        set pref Money 5000
        press Buy_Item
        wait 0.3
        expect pref Money == 0
        expect pref Truck1 == 1
        expect active Select Bus
        expect inactive Buy Bus
        expect inactive Lock
        expect text Total Money == "0"
    )");
}

// Displaying a van leaves 6000 in trailer_money. A balance of 5000 would fail against that figure,
// so the purchase succeeds only if both the check and the charge use the price of bus 1.
TEST_F(MainMenu, APurchaseChargesThePriceOfItsOwnShowroom) {
    OpenMenu();
    MenuManger& mm = Mm();
    engine.prefs().SetInt(keys::Money, 5000);
    mm.trailer_model = 2;
    mm.model_trailer();  // van 2 on show: 6000
    EXPECT_EQ(mm.trailer_money, 6000);
    mm.Truck_models = 1;
    mm.Buy_Item();  // bus 1 costs 5000, whatever the van showroom displayed
    EXPECT_EQ(Pref(keys::Truck1), 1);
    EXPECT_EQ(Pref(keys::Money), 0);

    engine.prefs().SetInt(keys::Money, 10000);
    // Van 1 is chosen without a call to model_trailer. The balance falls from 10000 to 7000, a
    // charge of 3000 and not the 6000 displayed earlier for van 2.
    mm.trailer_model = 1;
    mm.Buy_Trailer();
    EXPECT_EQ(Pref(keys::Trailer1), 1);
    EXPECT_EQ(Pref(keys::Money), 7000);
}

// Index 0 is the free model in both showrooms. Besides leaving the balance alone, buying it must
// not create an ownership key for the first priced model, which a plain value check could miss
// because a missing key reads as 0.
TEST_F(MainMenu, BuyingTheFreeModelChargesNothing) {
    OpenMenu();
    MenuManger& mm = Mm();
    engine.prefs().SetInt(keys::Money, 100);
    mm.Truck_models = 0;
    mm.Buy_Item();
    mm.trailer_model = 0;
    mm.Buy_Trailer();
    EXPECT_EQ(Pref(keys::Money), 100);
    EXPECT_FALSE(engine.prefs().HasKey(keys::Truck1) || engine.prefs().HasKey(keys::Trailer1));
}

// The index has to be stored before the showroom returns to 0; in the other order, every selection
// would be saved as model 0.
TEST_F(MainMenu, SelectionStoresTheIndexAndResetsTheShowroom) {
    OpenMenu();
    MenuManger& mm = Mm();
    mm.Truck_models = 2;
    mm.select_truck();
    mm.trailer_model = 1;
    mm.select_trailer();
    EXPECT_EQ(Pref(keys::Bus_Selected), 2);
    EXPECT_EQ(Pref(keys::Van_Selected), 1);
    EXPECT_EQ(mm.Truck_models, 0);
    EXPECT_EQ(mm.trailer_model, 0);
}

TEST_F(MainMenu, TheChosenBusIsActivatedInTheLevel) {
    // The values 3 and -1 match none of the three buses, so all of them must stay inactive. Stored
    // indices start at 0 and object names at 1: index 0 belongs to "Bus 1".
    for (int chosen : {0, 1, 2, 3, -1}) {
        engine.prefs().SetInt(keys::Bus_Selected, chosen);
        Start(5);
        Frames(1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(engine.scene().FindIncludingInactive("Bus " + std::to_string(i + 1))->activeSelf(), i == chosen)
                << chosen << " " << i;
    }
}

// The stored vol is 1 while the sound is off and 0 while it is on, so the 7 written first is
// replaced as soon as the menu runs. Turning the sound back on does not bring the volume back: it
// stays 0 until VolumeReset sets it to 1.
TEST_F(MainMenu, SoundToggleRewritesVolEveryFrameAndMusicButtonsWriteTheirValues) {
    engine.prefs().SetInt(keys::vol, 7);
    OpenMenu();
    EXPECT_EQ(Pref(keys::vol), 0);
    EXPECT_SCRIPT(R"(
        wait 0.3
        press Settings Button
        wait 0.3
        press Sound
        wait 0.1
        expect pref vol == 1
        expect volume 0
        press MusicOnBtn
        expect pref Music == 1
        press MusicOffBtn
        expect pref Music == 0
        press Sound
        wait 0.1
        expect pref vol == 0
        expect volume 0
        press VolumeReset
        wait 0.1
        expect volume 1
    )");
    auto* slider = engine.scene().Find("Volume Slider")->GetComponent<engine::ui::Slider>();
    slider->SetValue(0.25f);
    Frames(1);
    EXPECT_FLOAT_EQ(engine::audio::AudioListener::volume(), 0.25f);
    // The static flag is changed directly, without the Sound button, so the slider can only follow
    // if the menu checks the flag while frames run. A value set by hand, 0.8 here, is pulled back
    // to 0 within one frame.
    MenuManger::sound_bool = false;
    Frames(2);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);  // pinned while the sound is off
    slider->SetValue(0.8f);
    Frames(1);
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    EXPECT_FLOAT_EQ(engine::audio::AudioListener::volume(), 0.0f);
}

// The second press comes while the button is hidden and must have no effect, hence the single log
// entry below. The waits bracket the five seconds: still hidden after 4.8, back after 5.1.
TEST_F(MainMenu, RewardButtonHidesForFiveSeconds) {
    OpenMenu();
    EXPECT_SCRIPT(R"(
        wait 0.3
        press show_reward_video
        expect inactive Reward Button
        expect pref RewardVideo == 1
        expect log "reward video showed by button"
        press show_reward_video
        wait 4.8
        expect inactive Reward Button
        wait 0.3
        expect active Reward Button
    )");
    EXPECT_EQ(log.Count("reward video showed by button"), 1u);
    // Showing the video only stores the RewardVideo flag; no money is added at this point.
    EXPECT_EQ(Pref(keys::Money), 0);
}

// The lock panel closes on Escape, but the main menu panel stays open, so the key does not close
// every panel.
TEST_F(MainMenu, EscapeClosesTheEscapePanels) {
    OpenMenu();
    Mm().Lock_Menu_Open();
    Run(0.3);
    EXPECT_SCRIPT("key escape down\nkey escape up\nexpect closed Lock Menu\nexpect open Main Menu\n");
}

TEST_F(MainMenu, LevelPagesStepWithoutWrapping) {
    OpenMenu();
    SelectPage* pages = engine.scene().FindObjectOfType<SelectPage>(true);
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->length, 3);
    // One digit stands for each page, so "010" means that the second page alone is active.
    // Comparing the whole string also catches two pages being active at once.
    auto shown = [&] {
        std::string s;
        for (auto& p : pages->Pages) s += p->activeSelf() ? '1' : '0';
        return s;
    };
    pages->Prev();
    EXPECT_EQ(shown(), "100");
    pages->Next();
    EXPECT_EQ(shown(), "010");
    pages->Next();
    // This extra step starts on the last page, so count must stay at 2 and not run past the list
    // or return to 0.
    pages->Next();
    EXPECT_EQ(pages->count, 2);
    EXPECT_EQ(shown(), "001");
}

TEST_F(MainMenu, QualityMoreAppsAndQuitReachThePlatform) {
    using engine::platform::Platform;
    using Kind = engine::platform::PlatformEvent::Kind;
    OpenMenu();
    MenuManger& mm = Mm();
    mm.Low_Quality();
    EXPECT_EQ(Platform::QualityLevel(), 0);
    mm.Med_Quality();
    EXPECT_EQ(Platform::QualityLevel(), 1);
    mm.High_Quality();
    EXPECT_EQ(Platform::QualityLevel(), 2);
    mm.MoreApps();
    // The headless platform records each request as an event, so the test can check the address
    // asked for and that it was asked for exactly once.
    auto urls = Platform::headless().EventsOf(Kind::OpenURL);
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0].text, Platform::settings().storeUrl);
    // Quitting only raises a request on the engine, so the test carries on and can read it.
    mm.Quit();
    EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
}  // namespace game_shell::testing

namespace game_shell::testing {
namespace {

TEST_F(MainMenu, BackgroundScrollsWithTheGameClock) {
    OpenMenu();
    Run(2.0);
    auto* rend = engine.scene().Find("Background")->GetComponent<engine::Renderer>();
    ASSERT_NE(rend, nullptr);
    // By Unity's naming convention, an _ST vector holds the texture scale in x and y and the
    // offset in z and w. Here w grows by half the game time, about 1.0 after two seconds, while z
    // stays 0, so the scrolling is vertical only.
    const engine::Vec4 st = rend->sharedMaterial()->GetVector("_MainTex_ST");
    EXPECT_FLOAT_EQ(st.x, 1.0f);
    EXPECT_FLOAT_EQ(st.z, 0.0f);
    EXPECT_NEAR(st.w, engine.time().time() * 0.5f, 1e-4f);
    // Without this lower bound, a clock stuck at 0 would satisfy the comparison above with an
    // offset of 0.
    EXPECT_GT(st.w, 0.9f);
}

}  // namespace
}  // namespace game_shell::testing

namespace game_shell::testing {
namespace {

// Unlike MainMenu, this fixture leaves the opening of a scene to each test, since one test opens
// the menu twice and another uses a scene of its own. Open() reads the state of a panel by its
// object name.
class MenuMangerTest : public GameFixture {
protected:
    MenuManger& Mm() { return *engine.scene().FindObjectOfType<MenuManger>(); }
    bool Open(const char* panel) { return engine.scene().Find(panel)->GetComponent<Menu>()->isOpen(); }
};

TEST_F(MenuMangerTest, OpeningTheMenuRunsTimeAgainAndEmptiesTheMissionLoad) {
    engine.prefs().SetInt(keys::levelscleared, 3);
    Start(2);
    Frames(1);
    Mm().level_selected(2);
    Mm().Load_Level1();
    // The launch waits three seconds before it loads, so 3.5 is enough to arrive in scene 4.
    Run(3.5);
    ASSERT_EQ(engine.scene().buildIndex(), 4);
    ASSERT_NE(MenuManger::async2, nullptr);
    // The frozen time scale belongs to the engine and not to the scene, so it is still in force
    // when the menu opens next.
    engine.time().SetTimeScale(GameManager::kFrozen);
    Start(2);
    Frames(1);
    EXPECT_EQ(MenuManger::async2, nullptr);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 1.0f);
    // MissionSelected was 2 before the menu reopened, so this 1 was written by the new start; the
    // unlocked progress must not be reset with it.
    EXPECT_EQ(Pref(keys::MissionSelected), 1);
    EXPECT_EQ(Pref(keys::levelscleared), 3);
}

TEST_F(MenuMangerTest, TheFreeBusIsCheckedAgainstTheLastDisplayedPriceAndNotCharged) {
    engine.prefs().SetInt(keys::Money, 5999);
    Start(2);
    Frames(1);
    MenuManger& mm = Mm();
    mm.trailer_model = 2;
    // This call leaves 6000 as the last displayed price, the figure that the purchase of the free
    // bus is then compared with.
    mm.model_trailer();  // van 2 on show: 6000
    mm.Truck_models = 0;
    mm.Buy_Item();
    EXPECT_TRUE(Open("In App Menu"));
    EXPECT_EQ(Pref(keys::Money), 5999);
    mm.No_();
    engine.prefs().SetInt(keys::Money, 6000);
    mm.Buy_Item();  // affordable now, but the free bus is not bought
    EXPECT_FALSE(Open("In App Menu"));
    EXPECT_EQ(Pref(keys::Money), 6000);
    for (const char* key : {keys::Truck1, keys::Truck2}) EXPECT_EQ(Pref(key), 0) << key;
}

// Both wrap rules are applied to a list of length 0: stepping back gives -1 and stepping on gives
// 0. Each is out of range, so each must produce a logged error and no access to a model.
TEST_F(MenuMangerTest, AShowroomIndexOutsideTheModelListIsReportedAndActivatesNothing) {
    engine.scenes().Register(45, "Empty showrooms",
                             [](engine::Scene& s) { s.CreateObject("Menu").AddComponent<MenuManger>(); });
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
