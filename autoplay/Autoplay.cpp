/*
 * Steps the engine one fixed frame at a time and takes it through menus and missions with queued
 * taps and a per-frame bot hook. Run alternates Play, which plays the mission scene already
 * loaded, with the taps that load the next one. Waiting goes through RunUntil, which polls a
 * condition between frames, so the rest reads as a plain sequence of blocking steps. A failed menu
 * step leaves its reason in failure_ for Run, while Play reports through its MissionResult.
 * Mission m is scene m + 2 throughout.
 */
#include "autoplay/Autoplay.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <ostream>

#include "autoplay/DriveBot.h"
#include "autoplay/Route.h"
#include "autoplay/WalkBot.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/PreferencesStore.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game_shell/GameManager.h"
#include "game_shell/Menu.h"
#include "scenes/GameScenes.h"
#include "scenes/MissionTable.h"

namespace autoplay {

namespace {

using game_shell::GameManager;

constexpr int kLevelsPerPage = 10;      // the level select's pages
constexpr int kClearedByBriefing = 23;  // its briefing's end clears it; nobody walks

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", s);
    return text;
}

}  // namespace

// The engine, the input and the stream are kept as references, so they must outlive this object;
// the options are copied.
Autoplay::Autoplay(engine::Engine& engine, engine::ScriptedInput& input, std::ostream& out, AutoplayOptions options)
    : engine_(engine), input_(input), out_(out), options_(options) {}

void Autoplay::RecordClearedBefore(engine::PreferencesStore& prefs, int mission) {
    // For mission 5 this covers missions 1 to 4: Money grows by 800 and levelscleared becomes at
    // least 6. For mission 25 the loop skips 24, which has no clear panel, so Money grows by 4600
    // and levelscleared ends at 25 or more.
    for (int m = 1; m < mission && m <= kMissions; ++m) {
        if (!ClearsByPanel(m)) continue;
        const int scene = m + 2;
        prefs.SetInt("Money", prefs.GetInt("Money") + 200);
        // Raised but not lowered, so a store with further progress keeps it.
        if (prefs.GetInt("levelscleared") < scene) prefs.SetInt("levelscleared", scene);
    }
    prefs.Save();
}

// Failed missions count too, with the time they ran; one that was not played adds 0. Time spent in
// the menus is left out.
double Autoplay::gameSeconds() const {
    double total = 0.0;
    for (const MissionResult& r : results_) total += r.seconds;
    return total;
}

void Autoplay::Frame() {
    // The bot acts before the engine steps, so it decides on the state the previous frame left.
    if (beforeFrame_) beforeFrame_();
    engine_.Frame(kFrameTime);
}

// The limit is turned into a frame count, so 10 s is 500 frames. The condition is tested before
// each frame and once more after the last, so one that already holds costs no frame, and one that
// holds wins over a quit request.
bool Autoplay::RunUntil(const std::function<bool()>& done, double seconds) {
    const int frames = static_cast<int>(seconds / kFrameTime);
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        if (engine_.quitRequested()) return false;
        Frame();
    }
    return done();
}

// The first button with the name wins. With `under` given, some ancestor at any depth must have
// that name; the button's own name does not count, as the walk starts at its parent.
engine::ui::Button* Autoplay::FindButton(const std::string& name, const std::string& under) const {
    engine::Scene& s = engine_.scene();
    for (engine::ui::Button* b : s.FindObjectsOfType<engine::ui::Button>(true)) {
        if (b->object().name() != name) continue;
        if (under.empty()) return b;
        for (const engine::SceneObject* p = b->object().parent(); p; p = p->parent())
            if (p->name() == under) return b;
    }
    return nullptr;
}

bool Autoplay::Tap(const std::string& name, const std::string& under, double patience) {
    const std::string what = under.empty() ? name : name + " on " + under;
    engine::ui::TapCheck check;
    // Starts as blocked, so nothing reads as tappable until CheckTap has answered.
    check.reason = engine::ui::TapBlock::Hidden;
    engine::ui::Button* button = nullptr;
    RunUntil(
        [&] {
            // Looked up again on each pass, because a frame may change the scene and leave an
            // earlier pointer dangling.
            button = FindButton(name, under);
            if (!button) return false;
            check = engine::ui::UiSystem::CheckTap(*button);
            return check.ok();
        },
        patience);
    // Tells the two failures apart by the last lookup: no such button, or a button that was found
    // but blocked, with the reason CheckTap gave.
    if (!button || !check.ok()) {
        failure_ = "the button " + what + " in scene " + std::to_string(engine_.scene().buildIndex()) +
                   (button ? " never took a tap: " + check.Describe() : " is not there");
        return false;
    }
    auto* rt = button->object().GetComponent<engine::ui::RectTransform>();
    const engine::Vec2 at = rt->ScreenRect().center();
    const int before = button->clickCount();
    // The frames below may destroy the button, so afterwards it is reached through this handle and
    // not through the raw pointer.
    engine::Handle<engine::ui::Button> tapped(button);
    // Press and release get a frame each, so the engine steps once with the pointer down before it
    // comes up.
    input_.PointerDown(at);
    Frame();
    input_.PointerUp(at);
    Frame();
    // A button whose scene went away with the click clicked.
    if (tapped && tapped->clickCount() == before) {
        failure_ = "a tap on " + what + " did not click it";
        return false;
    }
    return true;
}

// A panel that is not found, or has no Menu component, counts as closed.
bool Autoplay::PanelOpen(const char* name) const {
    engine::SceneObject* o = engine_.scene().Find(name);
    auto* menu = o ? o->GetComponent<game_shell::Menu>() : nullptr;
    return menu && menu->isOpen();
}

// Goes past the title: on success the main menu is loaded, which is where PickMission has to
// start.
bool Autoplay::ToTitle() {
    engine_.StartScene(scenes::GameScenes::kSplash);
    if (!RunUntil([&] { return engine_.scene().buildIndex() == scenes::GameScenes::kTitle; }, 10.0)) {
        failure_ = "the splash did not lead to the title";
        return false;
    }
    if (!Tap("Tap To Continue")) return false;
    if (!RunUntil([&] { return engine_.scene().buildIndex() == scenes::GameScenes::kMainMenu; }, 30.0)) {
        failure_ = "the title did not lead to the main menu";
        return false;
    }
    return true;
}

bool Autoplay::PickMission(int mission) {
    // Play opens the bus showroom; each Select moves on: the van showroom, the level select.
    if (!Tap("Play Button") || !Tap("Select Bus") || !Tap("Select Van")) return false;
    // Missions 1 to 10 need no page turn, 11 to 20 need one, and 25 needs (25 - 1) / 10 = 2.
    for (int page = 0; page < (mission - 1) / kLevelsPerPage; ++page)
        if (!Tap("Next Page")) return false;
    if (!Tap("Level " + std::to_string(mission)) || !Tap("Start Button", "Accept Menu")) return false;
    const int scene = mission + 2;
    if (!RunUntil([&] { return engine_.scene().buildIndex() == scene; }, 30.0)) {
        failure_ = "the main menu did not load scene " + std::to_string(scene);
        return false;
    }
    return true;
}

// Missions 24 and 25 read "destination reached" instead of "cleared", since no clear panel
// confirms them.
std::string Autoplay::Line(const MissionResult& r) const {
    std::string line =
        "mission " + std::to_string(r.mission) + " (scene " + std::to_string(r.scene) + ", " + r.kind + "): ";
    if (r.cleared)
        line += std::string(ClearsByPanel(r.mission) ? "cleared" : "destination reached") + " in " +
                Seconds(r.seconds) + " game s, money " + std::to_string(r.money);
    else
        line += r.why;
    return line;
}

// Needs the mission's scene to be loaded already. It waits out the briefing, sets up a bot, plays
// to an end and then judges the outcome. The early returns leave cleared false, and seconds and
// money at 0.
MissionResult Autoplay::Play(int mission) {
    MissionResult r;
    r.mission = mission;
    r.scene = mission + 2;
    const scenes::MissionScene* info = scenes::GameScenes::Mission(r.scene);
    r.kind = info ? scenes::KindName(info->kind) : "?";
    // Taken before the briefing, so elapsed() and the limit include it.
    const double start = engine_.time().gameTime();
    const auto elapsed = [&] { return engine_.time().gameTime() - start; };
    const double limit = options_.missionLimit;
    if (engine_.scene().buildIndex() != r.scene) {
        r.why = "not played: the game is in scene " + std::to_string(engine_.scene().buildIndex());
        return r;
    }
    const scenes::MissionTable table = scenes::MissionTable::Load(engine_.resources());
    const scenes::MissionParams* params = table.Find(r.scene);
    if (!params) {
        r.why = "not played: the mission table has no scene " + std::to_string(r.scene);
        return r;
    }
    // Either sign is enough: the flag or the open panel.
    const auto lost = [&] { return GameManager::GameOver || PanelOpen("Game Over Menu"); };
    const auto cleared = [&] { return PanelOpen("Level Clear Menu"); };

    // The briefing: typed while the gameplay canvas is hidden.
    if (!RunUntil(
            [&] {
                // The canvas is inactive during the briefing, hence the lookup that includes
                // inactive objects. A loss ends this wait too and is reported with the other
                // outcomes below.
                engine::SceneObject* ui = engine_.scene().FindIncludingInactive("GamePlayUI");
                return (ui && ui->activeInHierarchy()) || lost();
            },
            limit)) {
        r.why = "not cleared: the briefing did not end within " + Seconds(limit) + " game s";
        return r;
    }

    // These own the bot for this call, while the callbacks below hold raw pointers to it.
    std::unique_ptr<WalkBot> walker;
    std::unique_ptr<DriveBot> driver;
    std::function<const std::string&()> trouble;
    std::function<void()> release;
    std::function<bool()> arrived = [] { return false; };
    // Mission 23 with the guide as player gets no bot: trouble and release stay empty, arrived
    // stays false, and the wait ends on the clear panel, a loss or the limit.
    if (mission != kClearedByBriefing && params->guideIsPlayer) {
        walker = std::make_unique<WalkBot>(engine_, input_);
        beforeFrame_ = [w = walker.get()] { w->Update(); };
        trouble = [w = walker.get()]() -> const std::string& { return w->trouble(); };
        release = [w = walker.get()] { w->Release(); };
        arrived = [w = walker.get()] { return w->arrived(); };
    } else if (!params->guideIsPlayer) {
        std::vector<engine::Vec2> points = params->route;
        // DriveBot needs at least two points, so a mission without a route gets a straight line
        // from start to goal.
        if (points.empty()) points = {params->start, params->goalAt};
        driver = std::make_unique<DriveBot>(engine_, input_, Route(std::move(points)));
        beforeFrame_ = [d = driver.get()] { d->Update(); };
        trouble = [d = driver.get()]() -> const std::string& { return d->trouble(); };
        release = [d = driver.get()] { d->Release(); };
        arrived = [d = driver.get()] { return d->arrived(); };
    }

    // Playing: until the destination is reached (or the level clears by itself: mission 23).
    const bool goalIsEnough = !ClearsByPanel(mission);
    // Elapsed game time normally ends an overlong mission first. The frame budget, one second
    // longer (12050 frames for 240 s), still ends the wait if game time stands still.
    const bool played = RunUntil(
        [&] { return lost() || cleared() || arrived() || (trouble && !trouble().empty()) || elapsed() > limit; },
        limit + 1.0);
    // Then the finish: the success text or the camera sweep, and the level-clear panel.
    if (played && !goalIsEnough && !lost() && !(trouble && !trouble().empty()))
        RunUntil([&] { return lost() || cleared() || elapsed() > limit; }, limit + 1.0);
    if (release) release();
    Frame();
    // The hook points into a bot that is destroyed on return, and Frame would call it again during
    // the menu taps that follow.
    beforeFrame_ = nullptr;

    r.seconds = elapsed();
    r.money = engine_.prefs().GetInt("Money");
    // The order matters: a loss outranks a stuck bot, and both outrank success. For missions up to
    // 23 arrival is not enough; without the open clear panel they count as not cleared.
    if (lost()) {
        r.why = "lost (the game-over panel opened) after " + Seconds(r.seconds) + " game s";
    } else if (trouble && !trouble().empty()) {
        r.why = "not cleared: the bot is stuck after " + Seconds(r.seconds) + " game s: " + trouble();
    } else if (goalIsEnough ? arrived() : cleared()) {
        r.cleared = true;
    } else {
        r.why = "not cleared within the limit of " + Seconds(limit) + " game s";
    }
    return r;
}

int Autoplay::Run() {
    const auto wallStart = std::chrono::steady_clock::now();
    // Out-of-range options are pulled in: 0 and 99 become 1 and 25, while from 10 with to 5 plays
    // mission 10 alone.
    const int from = std::clamp(options_.from, 1, kMissions), to = std::clamp(options_.to, from, kMissions);
    if (from > 1) RecordClearedBefore(engine_.prefs(), from);
    std::string stop;
    // A non-empty stop keeps the loop from starting, but the summary is still printed.
    if (!ToTitle() || !PickMission(from)) stop = failure_;
    for (int m = from; stop.empty() && m <= to; ++m) {
        MissionResult r = Play(m);
        // Stored before the outcome is checked, so a failed mission is the last entry in
        // results().
        results_.push_back(r);
        out_ << Line(r) << std::endl;
        if (!r.cleared) {
            stop = "mission " + std::to_string(m) + " " + r.why;
            break;
        }
        if (m == to) break;
        // On to the next mission: Next on the level-clear panel, or (after 24) through the menu.
        if (ClearsByPanel(m)) {
            // The next mission's scene is (m + 1) + 2, so Next after mission 23 must load scene
            // 26.
            if (!Tap("Next Button", "Level Clear Menu") ||
                !RunUntil([&] { return engine_.scene().buildIndex() == m + 3; }, 10.0))
                stop = failure_.empty() ? "Next did not load scene " + std::to_string(m + 3) : failure_;
        } else if (!Tap("Pause Button", "Gameplay Menu") || !Tap("Main Menu Button", "Pause Menu") ||
                   !RunUntil([&] { return engine_.scene().buildIndex() == scenes::GameScenes::kMainMenu; }, 10.0) ||
                   !PickMission(m + 1)) {
            stop = failure_.empty() ? "the way back to the main menu failed" : failure_;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    int cleared = 0;
    for (const MissionResult& r : results_) cleared += r.cleared;
    if (!stop.empty()) out_ << "autoplay stopped: " << stop << std::endl;
    out_ << "autoplay: " << cleared << " of " << (to - from + 1) << " missions cleared, " << Seconds(gameSeconds())
         << " game s, " << Seconds(wall) << " wall s" << std::endl;
    // Exit code 0 needs both no stop reason and a clear for each mission in the clamped range.
    return stop.empty() && cleared == to - from + 1 ? 0 : 1;
}

}  // namespace autoplay
