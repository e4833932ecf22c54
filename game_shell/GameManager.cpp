/*
 * Polls process-wide flags each frame and turns the highest-ranking one into a frozen, muted game
 * with its panel open. Escape and gamepause only raise the pause flag and freeze time; OnFrame
 * does the rest. The Once latches limit adverts, canvas changes and preference writes to the first
 * frame of a state, and OnStarted must clear the flags and arm the latches before that works for a
 * new level.
 */
#include "game_shell/GameManager.h"

#include <cstdint>
#include <limits>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/InterstitialAd.h"
#include "engine/platform/Platform.h"
#include "game_shell/Menu.h"
#include "game_shell/PrefKeys.h"
#include "game_shell/gamplaymanager.h"
#include "game_shell/level_manager.h"

namespace game_shell {

namespace {
engine::Engine& E() { return engine::Engine::Current(); }
// For this build index both the lookup and the canvas call are skipped, so level_manager is not
// needed there.
constexpr int kSceneWithoutLevelManager = 25;
}  // namespace

// Buttons bind to these strings, so a renamed operation also needs its bindings changed.
GameManager::GameManager() {
    RegisterOperation("gamepause", [this] { gamepause(); });
    RegisterOperation("High_Quality", [this] { High_Quality(); });
    RegisterOperation("Med_Quality", [this] { Med_Quality(); });
    RegisterOperation("Low_Quality", [this] { Low_Quality(); });
    RegisterOperation("Load", [this] { Load(); });
}

// Defined here because the header only forward-declares InterstitialAd, and unique_ptr needs the
// complete type to delete it.
GameManager::~GameManager() = default;

void GameManager::OnStarted() {
    if (scene().buildIndex() != kSceneWithoutLevelManager) level_manager = scene().Find("Level manager");
    // Undoes a freeze that an earlier level may have left on the shared engine clock.
    E().time().SetTimeScale(1.0f);
    // The flags are static, so a value from the previous level would otherwise end or pause this
    // one on its first frame.
    GameOver = LevelCleared = GamePaused = false;
    auto& prefs = E().prefs();
    for (const char* k : {keys::Pause, keys::LevelClear, keys::GameOver, keys::RewardVideo, keys::Load})
        prefs.SetInt(k, 0);
    LevelClearedOnce = GameOverOnce = true;
    PauseOnce = true;
}

void GameManager::CanvasDisable() {
    if (scene().buildIndex() != kSceneWithoutLevelManager) level_manager::CallOn(level_manager.get(), false);
}

void GameManager::OnFrame() {
    auto& time = E().time();
    auto& prefs = E().prefs();
    gamplaymanager* manager = Manager.get();
    time.SetTargetFrameRate(80);
    // Tested before the flag chain, so the pause takes effect in this same frame unless game over
    // or level cleared outranks it.
    if (E().input().GetKeyDown("escape")) {
        time.SetTimeScale(kFrozen);
        GamePaused = true;
    }

    if (GameOver) {
        engine::audio::AudioListener::SetVolume(0.0f);
        time.SetTimeScale(kFrozen);
        // Muting and freezing repeat every frame of game over, while this block runs once, so only
        // one advert is requested.
        if (GameOverOnce) {
            CanvasDisable();
            if (manager) {
                manager->OtherMenuopen(GameOver_Menu.get());
                manager->OtherMenu(gameplaymenu.get());
            }
            InitAd();
            engine::Log::Info("gameisover");
            GameOverOnce = false;
            prefs.SetInt(keys::GameOver, 1);
        }
    } else if (LevelCleared) {
        engine::audio::AudioListener::SetVolume(0.0f);
        if (LevelClearedOnce) {
            engine::Log::Info("level is cleared");
            const int money = prefs.GetInt(keys::Money);
            // The limit is compared before adding because signed overflow is undefined. With a
            // reward of 200 the threshold is 2147483447: a balance of 2147483500 goes to
            // 2147483647, while 1000 goes to 1200.
            prefs.SetInt(keys::Money, money > std::numeric_limits<std::int32_t>::max() - kReward
                                          ? std::numeric_limits<std::int32_t>::max()
                                          : money + kReward);
            prefs.Save();
            CanvasDisable();
            InitAd();
            const int index = scene().buildIndex();
            // Progress only rises: replaying scene 5 with 8 stored changes neither preference.
            if (prefs.GetInt(keys::levelscleared) < index) {
                prefs.SetInt(keys::levelscleared, index);
                prefs.SetInt(keys::LevelClear, 1);
            }
            engine::platform::Platform::SetCursorVisible(true);
            if (manager) {
                manager->OtherMenuopen(Levelclear_menu.get());
                manager->OtherMenu(gameplaymenu.get());
            }
            time.SetTimeScale(kFrozen);
            LevelClearedOnce = false;
        }
    } else if (GamePaused) {
        engine::platform::Platform::SetCursorVisible(true);
        // The panel calls repeat on every paused frame; only the block under PauseOnce is limited
        // to one run.
        if (manager) {
            manager->OtherMenuopen(Pause_Menu.get());
            manager->OtherMenu(gameplaymenu.get());
        }
        time.SetTimeScale(kFrozen);
        engine::audio::AudioListener::SetVolume(0.0f);
        if (PauseOnce) {
            CanvasDisable();
            InitAd();
            engine::Log::Info("Pause");
            PauseOnce = false;
            prefs.SetInt(keys::Pause, 1);
        }
    }
}

// Starts a new advert on every call and keeps unfinished earlier ones alive, so their callbacks
// can still run.
void GameManager::InitAd() {
    using engine::platform::InterstitialAd;
    ++adRequests_;
    const auto busy = [](const std::unique_ptr<InterstitialAd>& ad) {
        const InterstitialAd::State s = ad->state();
        return s == InterstitialAd::State::Loading || s == InterstitialAd::State::Loaded ||
               s == InterstitialAd::State::Showing;
    };
    // Drops finished adverts first. The list holds no null entries, since only a checked pointer
    // is pushed, so busy can dereference each one.
    std::erase_if(replacedAds_, [&](const std::unique_ptr<InterstitialAd>& ad) { return !busy(ad); });
    // Without this move, the assignment below would destroy an advert that is still loading or on
    // screen.
    if (_interstitialAd && busy(_interstitialAd)) replacedAds_.push_back(std::move(_interstitialAd));
    _interstitialAd = std::make_unique<InterstitialAd>(engine::platform::Platform::settings().interstitialSlot);
    // The callback captures this advert's own pointer rather than the member, which may hold a
    // newer advert by the time loading completes.
    engine::platform::InterstitialAd* ad = _interstitialAd.get();
    ad->OnLoadCompleted = [ad] {
        engine::Log::Info("OnLoadCompleted");
        ad->Show();
    };
    ad->OnAdDisplayed = [] { engine::Log::Info("OnAdDisplayed"); };
    ad->OnAdDismissed = [] { engine::Log::Info("OnAdDismissed"); };
    ad->OnAdVideoCompleted = [] { engine::Log::Info("OnAdVideoCompleted"); };
    ad->OnAdClicked = [] { engine::Log::Info("OnAdClicked"); };
    ad->OnAdLoadFailed = [](const std::string& message) { engine::Log::Error("OnAdLoadFailed: " + message); };
    // Called last, so all handlers are in place before any load event can arrive.
    ad->Load();
}

// Sets the same state as the escape key; the panel and advert follow in the next OnFrame.
void GameManager::gamepause() {
    E().time().SetTimeScale(kFrozen);
    GamePaused = true;
}

void GameManager::High_Quality() { engine::platform::Platform::SetQualityLevel(2, true); }
void GameManager::Med_Quality() { engine::platform::Platform::SetQualityLevel(1, true); }
void GameManager::Low_Quality() { engine::platform::Platform::SetQualityLevel(0, true); }
// Only starts the activity indicator; no scene is loaded here.
void GameManager::Load() { engine::platform::Platform::StartActivityIndicator(); }

}  // namespace game_shell
