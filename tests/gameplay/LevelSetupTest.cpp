// What the mission components do when a level starts, before anything touches them: the level
// kinds by scene index, the chosen trailer model, hidden walking controls, the destination
// ring's display of the hold timer.

#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game_shell/PrefKeys.h"
#include "gameplay/Trailer_enabled.h"
#include "gameplay/airplain.h"
#include "gameplay/destination.h"
#include "gameplay/destination_circle.h"
#include "gameplay/gamemanagerr.h"
#include "tests/gameplay/GameplayFixture.h"

namespace gameplay::testing {
namespace {

using engine::SceneObject;

using LevelSetup = GameplayFixture;

// Scenes 3 and 4 are walking, 5 and 6 driving; from 7 to 24 two walking scenes are followed by a
// driving one, which puts driving at 9, 12, 15 and so on. The other mission tests pick their scene
// numbers by this table.
TEST(LevelKinds, ScenesAreWalkingDrivingOrOtherByIndex) {
    const std::string expected =  // index 0 .. 30
        "OOOWWDDWWDWWDWWDWWDWWDWWDOOOOOO";
    for (int i = 0; i <= 30; ++i) {
        const LevelKind k = destination::KindOf(i);
        const char c = k == LevelKind::Walking ? 'W' : k == LevelKind::Driving ? 'D' : 'O';
        EXPECT_EQ(c, expected[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(destination::KindOf(-1), LevelKind::Other);
}

// The values -1 and 3 lie outside the three slots and must leave every model hidden.
TEST_F(LevelSetup, TheChosenTrailerModelIsShownAndOthersStayHidden) {
    for (const int chosen : {-1, 0, 1, 2, 3}) {
        engine.prefs().SetInt(game_shell::keys::Van_Selected, chosen);
        // The capture outlives each scene, so it is emptied here to let the count below cover one
        // start.
        log.Clear();
        Start(5, [](engine::Scene& s) {
            SceneObject& holder = s.CreateObject("Trailers");
            auto& t = holder.AddComponent<Trailer_enabled>();
            // Pointers to the three handle members let the loop fill the slots by index.
            engine::Handle<SceneObject>* slots[] = {&t.Trailer0, &t.Trailer1, &t.Trailer2};
            for (int i = 0; i < 3; ++i) {
                SceneObject& model = s.CreateObject("Trailer" + std::to_string(i), &holder);
                // The models begin inactive, so the chosen one can only be visible if the
                // component activated it.
                model.SetActive(false);
                *slots[i] = &model;
            }
        });
        Frames(1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(scene().FindIncludingInactive("Trailer" + std::to_string(i))->activeSelf(), i == chosen)
                << "chosen " << chosen << " model " << i;
        EXPECT_EQ(log.Count("Trailers"), 1u);
    }
}

// The two components hide the controls differently: gamemanagerr deactivates the whole object,
// while airplain disables just the Canvas component and leaves its object active.
TEST_F(LevelSetup, WalkingControlsAreHiddenOrDisabledAtTheStart) {
    Start(3, [](engine::Scene& s) {
        SceneObject& controls = s.CreateObject("Joystick canvas");
        controls.AddComponent<engine::ui::Canvas>();
        s.CreateObject("Level").AddComponent<gamemanagerr>().joystick_canvas = &controls;
        SceneObject& airport = s.CreateObject("Airport canvas");
        auto& canvas = airport.AddComponent<engine::ui::Canvas>();
        s.CreateObject("Airliner volume").AddComponent<airplain>().joystick = &canvas;
        // A gamemanagerr without a canvas must get through its start as well.
        s.CreateObject("Bare").AddComponent<gamemanagerr>();  // nothing to hide
    });
    Frames(1);
    EXPECT_FALSE(scene().FindIncludingInactive("Joystick canvas")->activeSelf());
    EXPECT_TRUE(scene().Find("Airport canvas")->activeSelf());
    EXPECT_FALSE(scene().Find("Airport canvas")->GetComponent<engine::ui::Canvas>()->enabled());
    // Before any plane arrives nothing shows the controls again.
    Run(5.0);
    EXPECT_FALSE(scene().Find("Airport canvas")->GetComponent<engine::ui::Canvas>()->enabled());
}

// The ring reads two static members of destination, which the test sets by hand because two
// seconds of play leave the timer stopped.
TEST_F(LevelSetup, TheRingShowsTheHoldTimerOnlyWhileItRunsAndNothingStartsIt) {
    Start(5, [](engine::Scene& s) {
        SceneObject& ring = s.CreateObject("Ring");
        ring.AddComponent<engine::ui::Image>("ring", engine::ui::Image::Type::Filled);
        ring.AddComponent<destination_circle>();
        s.CreateObject("Destination").AddComponent<destination>();
    });
    auto* image = scene().Find("Ring")->GetComponent<engine::ui::Image>();
    Run(2.0);
    EXPECT_FALSE(destination::start_timer_bool);
    EXPECT_FALSE(image->enabled());
    struct Case {
        bool running;
        float timer;
        bool shown;
        float fill;
    };
    // The fill is the timer divided by 3 s: 1.5 gives 0.5 and 3.0 gives 1.0. The order of the
    // cases matters, because a stopped timer hides the ring without touching its fill: the third
    // case still reads the 1.0 of the second, not 2/3.
    for (const Case& c : {Case{true, 1.5f, true, 0.5f}, Case{true, 3.0f, true, 1.0f}, Case{false, 2.0f, false, 1.0f},
                          Case{true, 0.0f, true, 0.0f}}) {
        destination::start_timer_bool = c.running;
        destination::timer_f = c.timer;
        Frames(1);
        EXPECT_EQ(image->enabled(), c.shown) << c.timer;
        EXPECT_FLOAT_EQ(image->fillAmount, c.fill) << c.timer;
    }
    // A destination enabled later resets the shared timer.
    scene().CreateObject("Second destination").AddComponent<destination>();
    // The last case left the timer running, so the cleared flag and the hidden ring come from the
    // new destination being enabled.
    Frames(1);
    EXPECT_FALSE(destination::start_timer_bool);
    EXPECT_EQ(destination::timer_f, 0.0f);
    EXPECT_FALSE(image->enabled());
}

}  // namespace
}  // namespace gameplay::testing
