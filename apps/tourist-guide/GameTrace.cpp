/*
 * Remembers what was on screen after the last frame and prints a line only where the present frame
 * differs, and also times scene switches. The engine's scene callbacks start the clock and clear
 * what was remembered; FrameEnded, which the main loop has to call once after each shown frame,
 * stops the clock and does the comparing. Buttons, the joystick and adverts go through Watch,
 * which keeps one entry per key, while panels, the gameplay canvas and the level flags are
 * compared in place.
 */
#include "apps/tourist-guide/GameTrace.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/platform/InterstitialAd.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game_shell/GameManager.h"
#include "game_shell/Menu.h"
#include "gameplay/SimpleJoystick.h"

namespace tourist_guide {

namespace {
using Clock = std::chrono::steady_clock;

// Window pixels from the top-left corner, as X input addresses them.
std::string WindowPoint(engine::Vec2 p) {
    const int x = static_cast<int>(std::lround(p.x));
    // The engine measures y upwards from the bottom edge and the window downwards from the top:
    // with a height of 720, y = 700 becomes 20.
    const int y = static_cast<int>(std::lround(engine::Screen::height() - p.y));
    return std::to_string(x) + " " + std::to_string(y);
}
}  // namespace

// The engine holds this object as a module until the destructor takes it out again, so the engine
// must outlive it.
GameTrace::GameTrace(engine::Engine& engine, bool print) : engine_(engine), print_(print) { engine_.AddModule(*this); }

GameTrace::~GameTrace() { engine_.RemoveModule(*this); }

void GameTrace::Print(const std::string& line) const {
    if (print_) std::fprintf(stdout, "trace: %s\n", line.c_str());
}

void GameTrace::OnSceneUnloading(engine::Scene&) {
    // Taken before the old scene goes, so that its teardown counts in the load time. `loading_`
    // also tells OnSceneLoaded that this is a switch and not the first scene.
    unloadStart_ = Clock::now();
    loading_ = true;
}

void GameTrace::OnSceneLoaded(engine::Scene& scene) {
    // A switch happens at the end of a frame: its first frame is the next one. The first scene
    // is built before the first frame.
    framesToGo_ = loading_ ? 2 : 1;
    // No unloading comes before the first scene, so its clock starts only here, when it is already
    // built.
    if (!loading_) unloadStart_ = Clock::now();
    loading_ = true;
    // With the memory cleared, controls of the new scene are announced even if they share a name
    // and place with old ones, and the old ones get no "gone" line. `flags_` is kept, so a flag
    // that stays raised across the switch is not printed twice.
    seen_.clear();
    panels_.clear();
    gameplay_ = false;
    Print("scene " + std::to_string(scene.buildIndex()));
}

// Prints only on a change: when the thing appears, when it is more than 2 pixels from its last
// visible centre on either axis, or when it vanishes. A key seen for the first time starts as not
// visible, so something hidden from the start prints nothing.
void GameTrace::Watch(const std::string& key, bool visible, engine::Vec2 centre, const std::string& what) {
    Seen& s = seen_[key];
    s.touched = true;
    const bool moved = visible && (std::abs(centre.x - s.centre.x) > 2.0f || std::abs(centre.y - s.centre.y) > 2.0f);
    if (visible && (!s.visible || moved))
        Print(what + " at " + WindowPoint(centre));
    else if (!visible && s.visible)
        Print(what + " gone");
    s.visible = visible;
    if (visible) s.centre = centre;
}

void GameTrace::FrameEnded() {
    // After a switch the count goes from 2 to 1 at the end of the frame that switched and to 0 at
    // the end of the new scene's first frame. This stands before the `print_` test because loads
    // are measured even when nothing is printed.
    if (loading_ && framesToGo_ > 0 && --framesToGo_ == 0) {
        loads_.push_back(
            {engine_.scene().buildIndex(), std::chrono::duration<double>(Clock::now() - unloadStart_).count()});
        loading_ = false;
    }
    if (!print_) return;
    engine::Scene& scene = engine_.scene();
    const engine::Input& in = engine_.input();
    if (in.GetMouseButtonDown(0)) Print("press " + WindowPoint(in.mousePressPosition()));
    if (in.GetMouseButtonUp(0)) Print("release " + WindowPoint(in.mousePosition()));
    // Watch sets the mark again for each key it is given this frame; the sweep further down looks
    // for those left unmarked.
    for (auto& [key, s] : seen_) s.touched = false;
    // Buttons by name: where several share one, the first a person could tap now.
    std::map<std::string, std::pair<bool, engine::Vec2>> buttons;
    for (engine::ui::Button* b : scene.FindObjectsOfType<engine::ui::Button>(true)) {
        auto& [ok, centre] = buttons[b->object().name()];
        // Once a tappable button of this name is found, later ones are skipped. If none can be
        // tapped the entry stays false, and Watch reports the name as gone.
        if (ok || !engine::ui::UiSystem::CheckTap(*b).ok()) continue;
        ok = true;
        centre = b->object().GetComponent<engine::ui::RectTransform>()->ScreenRect().center();
    }
    for (const auto& [name, b] : buttons) Watch("button " + name, b.first, b.second, "button " + name);
    for (gameplay::SimpleJoystick* j : scene.FindObjectsOfType<gameplay::SimpleJoystick>(true)) {
        bool ok = false;
        engine::Vec2 c(0.0f);
        if (j->isActiveAndEnabled())
            if (const auto* rt = j->object().GetComponent<engine::ui::RectTransform>()) {
                // The joystick counts as visible only if a raycast at its own centre hits it, so a
                // panel lying over it makes it "gone" although it is still active.
                c = rt->ScreenRect().center();
                ok = engine::ui::UiSystem::Raycast(scene, c).object == &j->object();
            }
        Watch("joystick", ok, c, "joystick");
    }
    const auto adverts = engine::platform::InterstitialAd::Showing();
    // With several adverts showing, the last in the list is the one reported. The zero centre is
    // only a filler, as Watch ignores the centre of something not visible.
    Watch("advert close", !adverts.empty(), adverts.empty() ? engine::Vec2(0.0f) : adverts.back()->closeRect().center(),
          "advert close");
    // Catches keys that did not reach Watch this frame because their object is no longer in the
    // scene, such as a destroyed button.
    for (auto& [key, s] : seen_)
        if (!s.touched && s.visible) {
            Print(key + " gone");
            s.visible = false;
        }
    for (game_shell::Menu* m : scene.FindObjectsOfType<game_shell::Menu>(true)) {
        const auto* g = m->object().GetComponent<engine::ui::CanvasGroup>();
        // A panel that is open but whose CanvasGroup is not interactable still counts as closed,
        // so a driver waiting for "open" can tap at once. A menu without a CanvasGroup never
        // counts as open.
        const bool open = m->isActiveAndEnabled() && m->isOpen() && g && g->interactable;
        // A name not met before is created as false, so a panel that starts closed prints nothing.
        bool& was = panels_[m->object().name()];
        if (open != was) Print("panel " + m->object().name() + (open ? " open" : " closed"));
        was = open;
    }
    const engine::SceneObject* ui = scene.Find("GamePlayUI");
    // A scene without this object counts as gameplay off.
    const bool gameplay = ui && ui->activeInHierarchy();
    if (gameplay != gameplay_) Print(std::string("gameplay ") + (gameplay ? "on" : "off"));
    gameplay_ = gameplay;
    const bool flags[3] = {game_shell::GameManager::GameOver, game_shell::GameManager::LevelCleared,
                           game_shell::GameManager::GamePaused};
    const char* names[3] = {"GameOver", "LevelCleared", "GamePaused"};
    for (int i = 0; i < 3; ++i) {
        // Only the raising of a flag is printed. Its fall is stored silently, which lets the next
        // raising print again.
        if (flags[i] && !flags_[i]) Print(std::string("flag ") + names[i]);
        flags_[i] = flags[i];
    }
}

}  // namespace tourist_guide
