#pragma once
// GameTrace: what a player could see change, one line each on stdout, so that a driver outside
// the process (a test sending real X input) can wait on states instead of on the clock.
// Main thread only; an engine module (declare it after the engine).
//
//   trace: scene N                      a scene was built (N its build index)
//   trace: panel NAME open|closed       a Menu panel takes input / has closed
//   trace: button NAME at X Y           a button became tappable (or moved), centre in window
//   trace: button NAME gone             pixels from the top-left corner; no longer tappable
//   trace: joystick at X Y | gone       the walking joystick's touch area
//   trace: advert close at X Y | gone   the close control of a full-screen advert showing
//   trace: gameplay on|off              the gameplay canvas "GamePlayUI" shown / hidden
//   trace: flag GameOver|LevelCleared|GamePaused   a level flag was raised
//   trace: press X Y | release X Y      the left mouse button went down / up this frame
//
// It also measures scene switches: the wall time from the old scene's teardown to the new
// one's first frame end (FrameEnded), kept per build index.

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/math/Math.h"

namespace engine {
class Engine;
}

namespace tourist_guide {

class GameTrace : public engine::EngineModule {
public:
    GameTrace(engine::Engine& engine, bool print);
    ~GameTrace() override;
    GameTrace(const GameTrace&) = delete;
    GameTrace& operator=(const GameTrace&) = delete;

    void OnSceneUnloading(engine::Scene&) override;
    void OnSceneLoaded(engine::Scene& scene) override;
    // After every frame (drawn and shown): compares what is on screen with the last frame.
    void FrameEnded();

    struct SceneLoad {
        int scene = 0;
        double seconds = 0.0;  // teardown of the old scene to the end of the new one's first frame
    };
    const std::vector<SceneLoad>& loads() const { return loads_; }

private:
    void Print(const std::string& line) const;
    void Watch(const std::string& key, bool visible, engine::Vec2 centre, const std::string& what);

    engine::Engine& engine_;
    bool print_;
    std::chrono::steady_clock::time_point unloadStart_{};
    bool loading_ = false;
    int framesToGo_ = 0;
    std::vector<SceneLoad> loads_;
    struct Seen {
        bool visible = false;
        engine::Vec2 centre{0.0f};
        bool touched = false;
    };
    std::map<std::string, Seen> seen_;
    std::map<std::string, bool> panels_;
    bool gameplay_ = false;
    bool flags_[3] = {false, false, false};
};

}  // namespace tourist_guide
