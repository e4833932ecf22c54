#pragma once
// Autoplay: plays the missions in order as a player would, headless, at the engine's fixed
// step (0.02 s of game time a frame). From the splash it taps through the title and the main
// menu (Play, Select, Select, the level's page and button, Start) into the first mission;
// each mission it waits out the briefing, walks the guide (WalkBot) or drives the bus (the
// driving bot) to the destination, waits for the level-clear panel and taps Next. Mission 24
// clears nothing (its arrival only marks the destination as reached), so after it the bot
// pauses, taps Main Menu and picks mission 25 from the level select.
//
// It taps only buttons a tap at their centre would click (UiSystem::CheckTap), moves the
// guide and the bus only through their on-screen controls and keys, and reads what a player
// sees (panels, the gameplay canvas) or what the scene's components expose (the destination's
// `done`, the level flags); it sets no flag and moves no object.
//
// Prints one line per mission (mission, scene, kind, game seconds to clear, money after) and
// a summary line. A lost mission (the game-over panel), a mission past its game-time limit, a
// stuck bot or a button that never became tappable stops the run with a line saying why.
//
// Starting later than mission 1 (`from` > 1): RecordClearedBefore writes into the store what
// clearing missions 1..from-1 would have written there ("Money" + 200 for each cleared level,
// "levelscleared" = the highest cleared scene), before the game starts.
//
// Main thread only; one run per object.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace engine {
class Engine;
class ScriptedInput;
class PreferencesStore;
namespace ui {
class Button;
}
}  // namespace engine

namespace autoplay {

struct AutoplayOptions {
    int from = 1;                 // first mission played, 1..25
    int to = 25;                  // last mission played, from..25
    double missionLimit = 240.0;  // game seconds a mission may take, briefing included
};

struct MissionResult {
    int mission = 0;
    int scene = 0;
    std::string kind;      // "walking", "driving", "other"
    bool cleared = false;  // cleared (or, for 24 and 25, the destination reached)
    double seconds = 0.0;  // game seconds from the scene's start to the clear
    int money = 0;         // "Money" after it
    std::string why;       // why it failed, empty when cleared
};

class Autoplay {
public:
    static constexpr double kFrameTime = 0.02;  // game seconds a frame: the fixed physics step
    static constexpr int kMissions = 25;

    Autoplay(engine::Engine& engine, engine::ScriptedInput& input, std::ostream& out, AutoplayOptions options = {});

    // Plays options.from..options.to; 0 when every mission was cleared, 1 when one was not.
    int Run();
    const std::vector<MissionResult>& results() const { return results_; }
    double gameSeconds() const;

    // Writes what the level clears of missions 1..mission-1 would have written.
    static void RecordClearedBefore(engine::PreferencesStore& prefs, int mission);
    // A scene's level clear pays and records progress (missions 1..23); 24 and 25 end on arrival.
    static bool ClearsByPanel(int mission) { return mission <= 23; }

private:
    void Frame();
    // Frames until `done` holds, at most `seconds` of frames; whether it held.
    bool RunUntil(const std::function<bool()>& done, double seconds);
    // Waits until the button `name` (under the object `under`, when given) would take a tap
    // at its centre, then taps it; false with `failure_` set when it never did.
    bool Tap(const std::string& name, const std::string& under = {}, double patience = 15.0);
    engine::ui::Button* FindButton(const std::string& name, const std::string& under) const;
    bool ToTitle();
    bool PickMission(int mission);
    MissionResult Play(int mission);
    bool PanelOpen(const char* name) const;
    std::string Line(const MissionResult& r) const;

    engine::Engine& engine_;
    engine::ScriptedInput& input_;
    std::ostream& out_;
    AutoplayOptions options_;
    std::function<void()> beforeFrame_;  // the bot playing now
    std::vector<MissionResult> results_;
    std::string failure_;
};

}  // namespace autoplay
