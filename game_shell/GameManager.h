#pragma once
// GameManager: the level state manager of a mission scene. Reads the static flags every frame
// (game over before level cleared before paused), freezes the game, opens the matching panel,
// requests an interstitial advert, pays the level-clear reward and records progress.
// Money is added with saturation at the largest 32-bit value.
// Main thread only.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace engine::platform {
class InterstitialAd;
}

namespace game_shell {

class Menu;
class gamplaymanager;

class GameManager : public engine::Component {
public:
    // Shared by the whole process; survive scene loads.
    static inline bool GameOver = false;
    static inline bool LevelCleared = false;
    static inline bool GamePaused = false;
    static inline bool PauseOnce = false;

    // The frozen time scale (practically stopped, not zero).
    static constexpr float kFrozen = 0.00001f;
    static constexpr int kReward = 200;

    engine::Handle<Menu> Levelclear_menu;
    engine::Handle<Menu> Pause_Menu;
    engine::Handle<Menu> GameOver_Menu;
    engine::Handle<Menu> gameplaymenu;
    engine::Handle<gamplaymanager> Manager;
    bool LevelClearedOnce = false;
    bool GameOverOnce = false;
    engine::Handle<engine::SceneObject> level_manager;
    std::unique_ptr<engine::platform::InterstitialAd> _interstitialAd;

    GameManager();
    ~GameManager() override;

    void OnStarted() override;
    void OnFrame() override;

    void gamepause();
    void High_Quality();
    void Med_Quality();
    void Low_Quality();
    void Load();

    // Number of advert requests made by this component (diagnostics and tests).
    int advertRequests() const { return adRequests_; }

private:
    void InitAd();
    void CanvasDisable();
    int adRequests_ = 0;
    // Adverts replaced while still loading or showing: kept until they are done, so each request
    // still shows its advert; finished ones are released at the next request.
    std::vector<std::unique_ptr<engine::platform::InterstitialAd>> replacedAds_;
};

}  // namespace game_shell
