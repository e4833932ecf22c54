/*
 * Drives an interstitial advert through loading, showing, clicking, closing, failing and being
 * replaced, with no real advert network behind it. The fixture shortens the load to half a second
 * and gives the engine scripted input, and each test then advances time by running frames of 0.02
 * s. The advert's callbacks write to one journal, so a test can check both which events came and
 * in what order. The headless platform's own event list and the objects in the scene serve as a
 * second witness to what was shown and cleaned up.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/InterstitialAd.h"
#include "engine/platform/Platform.h"
#include "tests/support/HeadlessEngine.h"

using namespace engine;
using engine::platform::GameSettings;
using engine::platform::InterstitialAd;
using engine::platform::Platform;
using engine::platform::PlatformEvent;

namespace {

// Tests hold their adverts as locals of the test body, so these are destroyed before the engine,
// the input and the journal that their callbacks write to.
class AdTest : public ::testing::Test {
protected:
    AdTest() : engine_(Options()) {
        engine_.SetInputSource(&input_);
        engine_.scenes().Register(0, "a", [](Scene&) {});
        engine_.scenes().Register(1, "b", [](Scene&) {});
        engine_.StartScene(0);
    }
    // This runs in the constructor's initialiser list, so the platform is reset and the short load
    // time is set before the engine is constructed.
    static EngineOptions Options() {
        Platform::Reset();
        GameSettings g;
        g.interstitialLoadSeconds = 0.5f;
        Platform::SetSettings(g);
        return testsupport::HeadlessOptions();
    }
    ~AdTest() override { Platform::Reset(); }

    // Subscribes handlers that journal each event.
    std::unique_ptr<InterstitialAd> MakeAd(int slot, bool showOnLoad = true) {
        // The callback keeps a raw pointer because the unique_ptr is moved out to the caller. The
        // pointer stays good while the callback exists, as the advert it points to also owns the
        // callback.
        auto ad = std::make_unique<InterstitialAd>(slot);
        InterstitialAd* raw = ad.get();
        ad->OnLoadCompleted = [this, raw, showOnLoad] {
            journal_.push_back("loaded");
            if (showOnLoad) raw->Show();
        };
        ad->OnAdLoadFailed = [this](const std::string& m) { journal_.push_back("failed: " + m); };
        ad->OnAdDisplayed = [this] { journal_.push_back("displayed"); };
        ad->OnAdDismissed = [this] { journal_.push_back("dismissed"); };
        ad->OnAdVideoCompleted = [this] { journal_.push_back("video completed"); };
        ad->OnAdClicked = [this] { journal_.push_back("clicked"); };
        return ad;
    }

    // A destroyed object can still be among the roots until the engine removes it, so objects
    // already marked for destruction are not counted.
    int AdObjects() {
        int n = 0;
        for (const auto& r : engine_.scene().roots())
            if (r->name() == "Interstitial Ad" && !r->destroyPending()) ++n;
        return n;
    }

    Engine engine_;
    ScriptedInput input_;
    std::vector<std::string> journal_;
};

}  // namespace

TEST_F(AdTest, LoadCompletesOnRealTimeWhileTheGameIsFrozenThenShowsAndCloses) {
    // At this scale 26 frames add almost nothing to game time, so the load can complete only if it
    // counts unscaled time.
    engine_.time().SetTimeScale(0.00001f);
    auto ad = MakeAd(100001);
    ad->Load();
    EXPECT_EQ(ad->state(), InterstitialAd::State::Loading);
    engine_.RunFrames(20, 0.02);  // 0.4 s
    EXPECT_TRUE(journal_.empty());
    // Six more frames bring the total to 26 * 0.02 = 0.52 s, just over the 0.5 s set in Options.
    engine_.RunFrames(6, 0.02);  // past 0.5 s of real time
    EXPECT_EQ(journal_, (std::vector<std::string>{"loaded", "displayed"}));
    EXPECT_TRUE(ad->isShowing());
    const auto shown = Platform::headless().EventsOf(PlatformEvent::Kind::AdShown);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, 100001);

    // A tap outside the close control does nothing; one inside closes the advert.
    input_.PointerDown({10.0f, 10.0f});
    input_.PointerUp({10.0f, 10.0f});
    engine_.Frame(0.02);
    EXPECT_TRUE(ad->isShowing());
    // The tap position comes from the advert's own close rectangle, so the test does not depend on
    // the screen size or layout.
    const Vec2 close = ad->closeRect().center();
    input_.PointerDown(close);
    input_.PointerUp(close);
    engine_.Frame(0.02);
    // Closing reports the end of the video first and the dismissal after it.
    EXPECT_EQ(journal_, (std::vector<std::string>{"loaded", "displayed", "video completed", "dismissed"}));
    EXPECT_EQ(ad->state(), InterstitialAd::State::Closed);
    EXPECT_EQ(AdObjects(), 0);
}

TEST_F(AdTest, ShowOnlyWhenLoadedAndLoadOnlyWhenIdle) {
    // With showOnLoad off, the advert stays loaded until the test itself calls Show.
    auto ad = MakeAd(7, false);
    EXPECT_FALSE(ad->Show());
    ad->Load();
    LogCapture log;
    ad->Load();
    EXPECT_TRUE(log.Contains("InterstitialAd: Load ignored, the advert is not idle"));
    // 30 frames make 0.6 s, enough for the first Load to finish; the refused second call did not
    // disturb it.
    engine_.RunFrames(30, 0.02);
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_TRUE(ad->Show());
    ad->Click();
    EXPECT_EQ(journal_, (std::vector<std::string>{"loaded", "displayed", "clicked"}));
}

TEST_F(AdTest, FailureModeFromTheSettingsRaisesLoadFailedWithTheMessage) {
    // Starting from the current settings keeps the fixture's 0.5 s load time, and only the failure
    // message is changed.
    GameSettings g = Platform::settings();
    g.interstitialFail = "No fill";
    Platform::SetSettings(g);
    auto ad = MakeAd(3);
    ad->Load();
    engine_.RunFrames(30, 0.02);
    EXPECT_EQ(journal_, (std::vector<std::string>{"failed: No fill"}));
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_FALSE(ad->Show());
    EXPECT_EQ(AdObjects(), 0);
}

TEST_F(AdTest, ReplacingOrDestroyingAnAdvertCancelsItAndLeaksNothing) {
    const int before = InterstitialAd::liveCount();
    auto ad = MakeAd(1);
    ad->Load();
    // The new advert is built before the assignment destroys the old one, so two exist for a
    // moment. The live count is therefore checked only after the assignment.
    ad = MakeAd(2);  // the game replaces its advert at every request
    ad->Load();
    EXPECT_EQ(InterstitialAd::liveCount(), before + 1);
    engine_.RunFrames(30, 0.02);
    EXPECT_EQ(journal_, (std::vector<std::string>{"loaded", "displayed"}));  // only the second
    EXPECT_EQ(Platform::headless().EventsOf(PlatformEvent::Kind::AdShown).at(0).number, 2);
    ad.reset();
    engine_.Frame(0.02);
    EXPECT_EQ(InterstitialAd::liveCount(), before);
    EXPECT_EQ(AdObjects(), 0);
    // Destroying the advert while it is showing records a close. The first advert was never shown
    // and adds none, so the count is one.
    EXPECT_EQ(Platform::headless().EventsOf(PlatformEvent::Kind::AdClosed).size(), 1u);
}

TEST_F(AdTest, ASceneSwitchEndsAPendingLoadSilently) {
    auto ad = MakeAd(5);
    ad->Load();
    engine_.scenes().Load(1);
    // 40 frames are 0.8 s, well past the load time, so a load that had survived the switch would
    // have reached the journal by now.
    engine_.RunFrames(40, 0.02);
    EXPECT_TRUE(journal_.empty());
    EXPECT_EQ(ad->state(), InterstitialAd::State::Idle);
    ad->Load();  // it can be loaded again in the new scene
    engine_.RunFrames(40, 0.02);
    EXPECT_EQ(journal_, (std::vector<std::string>{"loaded", "displayed"}));
}
