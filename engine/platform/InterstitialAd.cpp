/*
 * Plays the part of a full-screen advert with a timed load, a placeholder picture and a close
 * button. An ad goes from Idle to Loading, then to Loaded or Failed, and from Loaded through
 * Showing to Closed. Load creates a scene object whose driver ticks the load each frame, draws the
 * placeholder and watches for the closing click. Ad and driver point at each other, so whichever
 * goes first has to clear the other's pointer.
 */
#include "engine/platform/InterstitialAd.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/InterstitialAdDriver.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Gui.h"

namespace engine::platform {
namespace {
// Holds plain pointers without owning them: the constructor adds an ad and the destructor removes
// it. Being a local static, the list exists as soon as the first ad needs it.
std::vector<InterstitialAd*>& Live() {
    static std::vector<InterstitialAd*> v;
    return v;
}
}  // namespace

InterstitialAdDriver::~InterstitialAdDriver() {
    if (ad_) ad_->DropDriver();
}

void InterstitialAdDriver::OnFrame() {
    if (!ad_) return;
    Engine& e = Engine::Current();
    InterstitialAd* ad = ad_;
    if (ad->isShowing() && e.input().GetMouseButtonDown(0) && ad->closeRect().Contains(e.input().mousePosition())) {
        ad->Close();
        // Close has unlinked this driver through Finish, so there is nothing left to tick.
        return;
    }
    ad->Tick(e.time().realTime());
}

void InterstitialAdDriver::OnGui() {
    if (!ad_ || !ad_->isShowing()) return;
    using ui::Gui;
    // Colour and depth are shared GUI state, put back at the end so that later drawing is
    // unaffected.
    const Color color = Gui::color();
    const int depth = Gui::depth();
    Gui::SetColor(Color::White());
    Gui::SetDepth(std::numeric_limits<int>::min());  // over every other draw of the pass
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    Gui::Box(Rect(0, 0, w, h), ad_->placeholderText(), ui::TextAnchor::MiddleCenter);
    const Rect c = ad_->closeRect();  // bottom-left origin; the GUI counts y from the top
    // The button is only drawn; its result is unused because OnFrame handles the click. In an 800
    // pixel high window, a yMax of 784 becomes a top edge of 16.
    Gui::Button(Rect(c.x, h - c.yMax(), c.width, c.height), "Close");
    Gui::SetColor(color);
    Gui::SetDepth(depth);
}

InterstitialAd::InterstitialAd(int slot) : slot_(slot) { Live().push_back(this); }

InterstitialAd::~InterstitialAd() {
    std::erase(Live(), this);
    if (driver_) {
        // Unlinked before the object is destroyed, so that the driver's destructor does not call
        // back into this ad.
        driver_->ad_ = nullptr;
        driver_ = nullptr;
    }
    if (SceneObject* o = driverObject_.get()) o->scene().Destroy(*o);
    // An ad destroyed while showing still records its closing event, but no callbacks run.
    if (state_ == State::Showing)
        Platform::headless().Record({PlatformEvent::Kind::AdClosed, placeholderText(), slot_});
}

int InterstitialAd::liveCount() { return static_cast<int>(Live().size()); }

std::vector<const InterstitialAd*> InterstitialAd::Showing() {
    std::vector<const InterstitialAd*> out;
    for (const InterstitialAd* a : Live())
        if (a->isShowing()) out.push_back(a);
    return out;
}

void InterstitialAd::DropDriver() {
    driver_ = nullptr;
    driverObject_.reset();
    if (state_ == State::Loading) {
        // The scene that timed the load is gone: the load ends without an event.
        state_ = State::Idle;
    }
}

void InterstitialAd::Load() {
    if (state_ != State::Idle) {
        Log::Error("InterstitialAd: Load ignored, the advert is not idle");
        return;
    }
    const GameSettings& g = Platform::settings();
    Engine* e = Engine::CurrentOrNull();
    if (!e) {
        state_ = State::Failed;
        if (OnAdLoadFailed) OnAdLoadFailed("no engine");
        return;
    }
    // The outcome is fixed now and reported when the load falls due: a non-empty setting means
    // failure, with that text as the message.
    fail_ = !g.interstitialFail.empty();
    failMessage_ = g.interstitialFail;
    dueAt_ = e->time().realTime() + static_cast<double>(g.interstitialLoadSeconds);
    state_ = State::Loading;
    SceneObject& obj = e->scene().CreateObject("Interstitial Ad");
    driverObject_ = Handle<SceneObject>(obj);
    driver_ = &obj.AddComponent<InterstitialAdDriver>(this);
}

void InterstitialAd::Tick(double realNow) {
    // The small tolerance absorbs rounding: with dueAt_ at 0.30000000000000004 and realNow at 0.3,
    // the load counts as due.
    if (state_ != State::Loading || realNow + 1e-9 < dueAt_) return;
    if (fail_) {
        state_ = State::Failed;
        Finish();
        if (OnAdLoadFailed) OnAdLoadFailed(failMessage_);
        return;
    }
    state_ = State::Loaded;
    if (OnLoadCompleted) OnLoadCompleted();  // may Show() or even destroy nothing else
}

bool InterstitialAd::Show() {
    if (state_ != State::Loaded) return false;
    // Set before the callback, so a handler that calls Close finds the ad showing.
    state_ = State::Showing;
    Platform::headless().Record({PlatformEvent::Kind::AdShown, placeholderText(), slot_});
    if (OnAdDisplayed) OnAdDisplayed();
    return true;
}

void InterstitialAd::Close() {
    if (state_ != State::Showing) return;
    state_ = State::Closed;
    Platform::headless().Record({PlatformEvent::Kind::AdClosed, placeholderText(), slot_});
    Finish();
    if (OnAdVideoCompleted) OnAdVideoCompleted();
    if (OnAdDismissed) OnAdDismissed();
}

void InterstitialAd::Click() {
    if (state_ != State::Showing) return;
    if (OnAdClicked) OnAdClicked();
}

void InterstitialAd::Finish() {
    if (driver_) {
        driver_->ad_ = nullptr;
        driver_ = nullptr;
    }
    if (SceneObject* o = driverObject_.get()) o->scene().Destroy(*o);
    driverObject_.reset();
}

Rect InterstitialAd::closeRect() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // The side is 8% of the shorter screen edge, but at least 32. A 1000 by 800 screen gives 64
    // and a square at (920, 720), leaving a margin of 16 to the top and right edges.
    const float side = std::max(32.0f, std::min(w, h) * 0.08f);
    return Rect(w - side * 1.25f, h - side * 1.25f, side, side);
}

std::string InterstitialAd::placeholderText() const { return "Advert " + std::to_string(slot_); }

}  // namespace engine::platform
