#pragma once
// InterstitialAd: the full-screen advert for one integer slot, our stand-in for an advert SDK.
// Main thread only.
//
//   InterstitialAd ad(slot);  set the handlers;  ad.Load();
//   ... OnLoadCompleted (or OnAdLoadFailed(message)) after GameSettings::interstitialLoadSeconds
//   of REAL time, so a frozen game still gets its advert;  ad.IsLoaded();  ad.Show();
//   ... OnAdDisplayed; the placeholder covers the screen until its close control is pressed
//   (a tap in closeRect(), or Close()) -> OnAdVideoCompleted, OnAdDismissed; Click() -> OnAdClicked.
// The placeholder is recorded by the headless platform (AdShown / AdClosed) and draws itself in
// the GUI pass (its driver's OnGui) as a full-screen box with a "Close" button; it does not take the
// game's UI taps away (only its close control reacts).
//
// Events: OnLoadCompleted, OnAdLoadFailed(message), OnAdDisplayed, OnAdDismissed,
// OnAdVideoCompleted, OnAdClicked. Handlers run on the main thread during the frame.
// The advert is timed by a small driver object it creates in the current scene ("Interstitial
// Ad"); a scene switch ends a pending load silently. Destroying the advert (explicitly; the
// owner keeps it in a unique_ptr) cancels its load and removes its placeholder.
// GameSettings::interstitialFail non-empty: every load fails with that message.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Rect.h"

namespace engine {
class SceneObject;
}

namespace engine::platform {

class InterstitialAdDriver;

class InterstitialAd {
public:
    enum class State { Idle, Loading, Loaded, Failed, Showing, Closed };

    explicit InterstitialAd(int slot);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    std::function<void()> OnLoadCompleted;
    std::function<void(const std::string& message)> OnAdLoadFailed;
    std::function<void()> OnAdDisplayed;
    std::function<void()> OnAdDismissed;
    std::function<void()> OnAdVideoCompleted;
    std::function<void()> OnAdClicked;

    int slot() const { return slot_; }
    State state() const { return state_; }
    // Begins loading; ignored (logged) unless idle. Without a current engine the load fails.
    void Load();
    bool IsLoaded() const { return state_ == State::Loaded; }
    // Shows the loaded advert; false when not loaded.
    bool Show();
    bool isShowing() const { return state_ == State::Showing; }
    // The placeholder's close control: dismisses a showing advert.
    void Close();
    // A press on the placeholder (outside the close control).
    void Click();
    // Screen rectangle (pixels, origin bottom-left) of the close control while showing.
    Rect closeRect() const;
    // Text of the full-screen placeholder.
    std::string placeholderText() const;

    // Count of adverts alive right now (leak check in tests).
    static int liveCount();
    // The adverts showing right now, in the order they were shown.
    static std::vector<const InterstitialAd*> Showing();

private:
    friend class InterstitialAdDriver;
    void Tick(double realNow);
    void Finish();
    void DropDriver();

    int slot_;
    State state_ = State::Idle;
    double dueAt_ = 0.0;
    bool fail_ = false;
    std::string failMessage_;
    Handle<SceneObject> driverObject_;
    InterstitialAdDriver* driver_ = nullptr;
};

}  // namespace engine::platform
