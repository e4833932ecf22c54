/*
 * Plays parsed lines one after another by feeding scripted input to the engine and stepping it
 * frame by frame. Run() decides when the first scene starts and hands each line to Step(), which
 * acts or compares and reports a problem through `failure`. Input is queued first and takes effect
 * in the frames run after it, so most input lines run a frame themselves, while event and screen
 * lines leave that to a later line. Once the engine has a quit request the frame loops stop, and
 * Run() lets through just the lines that check.
 */
#include "game_shell/ScriptRunner.h"

#include <cmath>
#include <filesystem>
#include <ostream>
#include <sstream>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game_shell/GameManager.h"
#include "game_shell/Menu.h"

namespace game_shell {

namespace {

using Kind = ScriptLine::Kind;

// Stream formatting gives 0.5 where std::to_string would give 0.500000.
std::string Num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// The tolerance is 1e-6 for an expected value up to 1 and grows with it above that: 1e-4 for 100.
// A float 0.3 widened to double is about 1.2e-8 off 0.3, so it still matches.
bool Near(double a, double b) { return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b)); }

// The object a script names: an active one first, else any.
engine::SceneObject* Named(engine::Scene& scene, const std::string& name) {
    if (engine::SceneObject* o = scene.Find(name)) return o;
    return scene.FindIncludingInactive(name);
}

// Lines that run before the first scene starts when they lead the script.
bool SetsTheStage(Kind k) { return k == Kind::Screen || k == Kind::SetPref || k == Kind::ExpectPrefsEmpty; }

// Lines that only look at the game.
bool Checks(Kind k) {
    // These lines still run after the game has quit. A new Kind falls to the default and is
    // skipped then, so a new check must be added here.
    switch (k) {
        case Kind::ExpectPref:
        case Kind::ExpectScene:
        case Kind::ExpectText:
        case Kind::ExpectOpen:
        case Kind::ExpectClosed:
        case Kind::ExpectActive:
        case Kind::ExpectInactive:
        case Kind::ExpectLog:
        case Kind::ExpectNoLog:
        case Kind::ExpectFile:
        case Kind::ExpectTimeScale:
        case Kind::ExpectVolume:
        case Kind::ExpectQuality:
        case Kind::ExpectFlag:
        case Kind::ExpectNoFlag:
        case Kind::ExpectPrefsEmpty:
        case Kind::Print:
            return true;
        default:
            return false;
    }
}

// Returns a reference, so raise can set the flag through it and the expectations can read it. A
// name other than the first two gives GamePaused, so the caller must pass one of the three flag
// names.
bool& Flag(const std::string& name) {
    if (name == "GameOver") return GameManager::GameOver;
    if (name == "LevelCleared") return GameManager::LevelCleared;
    return GameManager::GamePaused;
}

// Matches the object's own name or the operation of one of its bindings, so several buttons can
// answer to one name. Press() chooses among them.
bool Bound(const engine::ui::Button& b, const std::string& name) {
    if (b.object().name() == name) return true;
    for (const auto& binding : b.bindings)
        if (binding.operation == name) return true;
    return false;
}

}  // namespace

ScriptRunner::ScriptRunner(engine::Engine& engine, engine::ScriptedInput& input, std::ostream& out)
    : engine_(engine), input_(input), out_(out) {}

// A quit during the run ends it early, so fewer than n frames may run. Zero or a negative n runs
// none.
void ScriptRunner::Frames(int n) {
    for (int i = 0; i < n && !engine_.quitRequested(); ++i) {
        engine_.Frame(kFrameTime);
        ++frames_;
    }
}

void ScriptRunner::RunFor(double seconds) {
    // The end is pulled in by a millionth of a frame. With 1/60 s added a frame, 0.5 s should take
    // 30 frames, but rounding can leave the clock just short of 0.5 after the 30th, and without
    // the slack a 31st would run. A part of a frame counts as a whole one: 0.02 s takes 2 frames.
    const double end = engine_.time().realTime() + seconds - kFrameTime * 1e-6;
    while (engine_.time().realTime() < end && !engine_.quitRequested()) {
        engine_.Frame(kFrameTime);
        ++frames_;
    }
}

int ScriptRunner::Run(const std::vector<ScriptLine>& lines) {
    // Counts the leading lines that prepare the screen and the preferences. For "screen, set pref,
    // start 2" first is 2 and lines[2] is a start, so scene 0 is not loaded. For "screen, wait 1"
    // first is 1, and scene 0 starts just before the wait.
    std::size_t first = 0;
    while (first < lines.size() && SetsTheStage(lines[first].kind)) ++first;
    bool started = first < lines.size() && lines[first].kind == Kind::Start;
    bool toldQuit = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ScriptLine& line = lines[i];
        if (i == first && !started) {
            engine_.StartScene(0);
            started = true;
        }
        // After the game quit nothing plays any more; what it left can still be checked.
        if (engine_.quitRequested() && !Checks(line.kind)) {
            // Told once for the whole script. Skipped lines are no failure, so the result can
            // still be 0.
            if (!toldQuit)
                out_ << "line " << line.line << ": " << line.source
                     << ": the game has quit; the lines that play are skipped\n";
            toldQuit = true;
            continue;
        }
        std::string failure;
        // The first failure ends the run, and the lines after it are not tried.
        if (!Step(line, failure)) {
            out_ << "line " << line.line << ": " << line.source << ": FAILED: " << failure << "\n";
            return 1;
        }
    }
    // Reached with started still false when the script is empty or holds nothing but stage-setting
    // lines, as the loop then has no line at index first.
    if (!started) engine_.StartScene(0);
    return 0;
}

// Fails only when no button answers to the name. A button that exists but cannot be tapped is
// reported on out_ and the script goes on, so a script that depends on the press has to check its
// effect with an expect line.
bool ScriptRunner::Press(const ScriptLine& line, std::string& failure) {
    using engine::ui::Button;
    engine::Scene& scene = engine_.scene();
    std::vector<Button*> candidates;
    for (Button* b : scene.FindObjectsOfType<Button>(true))
        if (Bound(*b, line.name)) candidates.push_back(b);
    if (candidates.empty()) {
        failure = "no button named or bound to " + line.name + " in scene " + std::to_string(scene.buildIndex());
        return false;
    }
    Button* chosen = nullptr;
    std::string why;
    // Takes the first candidate that can be tapped. The reasons of those before it are collected
    // in `why`, which is printed only if none qualifies.
    for (Button* b : candidates) {
        engine::ui::TapCheck check = engine::ui::UiSystem::CheckTap(*b);
        if (check.ok()) {
            chosen = b;
            break;
        }
        if (!why.empty()) why += "; ";
        why += b->object().name() + " " + check.Describe();
    }
    if (!chosen) {
        out_ << "line " << line.line << ": press " << line.name << ": nothing happens: " << why << "\n";
        return true;
    }
    // Taps the centre of the button's screen rectangle, or (0, 0) when it has no RectTransform.
    auto* rt = chosen->object().GetComponent<engine::ui::RectTransform>();
    const engine::Vec2 at = rt ? rt->ScreenRect().center() : engine::Vec2(0.0f);
    const int before = chosen->clickCount();
    // The click may destroy the button, for instance by changing the scene, so it is held by a
    // handle. If the handle is empty afterwards, the click count is not compared.
    engine::Handle<Button> pressed(chosen);
    // Press and release go into separate frames, so the game sees the pointer down for one frame
    // before it goes up. A press takes two frames in all.
    input_.PointerDown(at);
    Frames(1);
    input_.PointerUp(at);
    Frames(1);
    if (pressed && pressed->clickCount() == before)
        out_ << "line " << line.line << ": press " << line.name << ": the tap did not click the button\n";
    return true;
}

// Returns true for a line that was carried out, whatever the game made of it. Besides the
// expectations, start, press and call can fail, when what they name is not there. `scene` is taken
// before the line acts and must not be used after a frame has run, since that frame may have
// changed the scene.
bool ScriptRunner::Step(const ScriptLine& line, std::string& failure) {
    auto& prefs = engine_.prefs();
    engine::Scene& scene = engine_.scene();
    switch (line.kind) {
        case Kind::Start:
            if (!engine_.scenes().Has(static_cast<int>(line.number))) {
                failure = "the game has no scene " + Num(line.number);
                return false;
            }
            engine_.StartScene(static_cast<int>(line.number));
            return true;
        case Kind::Wait:
            RunFor(line.number);
            return true;
        case Kind::Frames:
            Frames(static_cast<int>(line.number));
            return true;
        case Kind::Press:
            return Press(line, failure);
        // Two frames, as in Press(), but at a bare position: nothing checks whether something was
        // hit.
        case Kind::Tap: {
            const engine::Vec2 at(static_cast<float>(line.number), static_cast<float>(line.number2));
            input_.PointerDown(at);
            Frames(1);
            input_.PointerUp(at);
            Frames(1);
            return true;
        }
        // Runs one frame with the key down and leaves it held until a key up line names it.
        case Kind::KeyDown:
            input_.KeyDown(line.name);
            Frames(1);
            return true;
        case Kind::KeyUp:
            input_.KeyUp(line.name);
            Frames(1);
            return true;
        // The release gets a frame of its own after the hold: a hold of 0.5 s is 30 frames down
        // and 1 for the release.
        case Kind::KeyHold:
            input_.KeyDown(line.name);
            RunFor(line.number);
            input_.KeyUp(line.name);
            Frames(1);
            return true;
        case Kind::PointerDown:
        case Kind::PointerMove:
        case Kind::PointerUp: {
            const engine::Vec2 at(static_cast<float>(line.number), static_cast<float>(line.number2));
            if (line.kind == Kind::PointerDown)
                input_.PointerDown(at);
            else if (line.kind == Kind::PointerMove)
                input_.PointerMove(at);
            else
                input_.PointerUp(at);
            Frames(1);
            return true;
        }
        // Queues without running a frame, so several event lines in a row reach the game together
        // in the next one. Recorded scripts rely on this: running a frame here would shift
        // everything after it.
        case Kind::Event:
            input_.Queue(line.event);
            return true;
        // Takes no game time either, so a recorded resize does not move the frames that follow.
        case Kind::Screen:
            engine::platform::Platform::SetScreenSize(static_cast<int>(line.number), static_cast<int>(line.number2));
            return true;
        case Kind::Quit:
            engine_.RequestQuit();
            return true;
        // Sets the flag directly and runs no frame. The game can react once a later line plays
        // one.
        case Kind::Raise:
            Flag(line.name) = true;
            return true;
        case Kind::ExpectFlag:
        case Kind::ExpectNoFlag: {
            const bool want = line.kind == Kind::ExpectFlag;
            if (Flag(line.name) == want) return true;
            failure = line.name + (want ? " is not set" : " is set");
            return false;
        }
        // Guards a replay against leftover keys, which set pref lines would not remove. The first
        // key is named in the message to show whose store it is.
        case Kind::ExpectPrefsEmpty: {
            const auto& entries = prefs.entries();
            if (entries.empty()) return true;
            failure = "the preferences store holds " + std::to_string(entries.size()) + " key(s) (" +
                      entries.begin()->first + " ...); run with --prefs of an empty folder";
            return false;
        }
        case Kind::Call: {
            engine::SceneObject* o = Named(scene, line.name);
            if (!o) {
                failure = "no object named " + line.name;
                return false;
            }
            // A result of 0 means that nothing on the object took the operation, which is how a
            // misspelt one is caught.
            if (o->SendMessage(line.text) == 0) {
                failure = line.name + " has no operation " + line.text;
                return false;
            }
            return true;
        }
        case Kind::SetPref:
            prefs.SetInt(line.name, static_cast<std::int32_t>(line.number));
            return true;
        // Recorded scripts write "== 0" for a key that was deleted, so this check must also hold
        // for a key that is not in the store.
        case Kind::ExpectPref: {
            const int v = prefs.GetInt(line.name);
            if (v == static_cast<int>(line.number)) return true;
            failure = line.name + " is " + std::to_string(v);
            return false;
        }
        case Kind::ExpectScene:
            if (scene.buildIndex() == static_cast<int>(line.number)) return true;
            failure = "the scene is " + std::to_string(scene.buildIndex());
            return false;
        case Kind::ExpectText: {
            engine::SceneObject* o = Named(scene, line.name);
            auto* t = o ? o->GetComponent<engine::ui::Text>() : nullptr;
            if (!t) {
                failure = "no text object named " + line.name;
                return false;
            }
            // The whole text must match exactly. The message quotes it with escapes, so that line
            // breaks and tabs in it can be seen.
            if (t->text() == line.text) return true;
            failure = line.name + " shows " + QuoteText(t->text());
            return false;
        }
        case Kind::ExpectOpen:
        case Kind::ExpectClosed: {
            engine::SceneObject* o = Named(scene, line.name);
            Menu* m = o ? o->GetComponent<Menu>() : nullptr;
            // A missing object or one without a Menu fails for both kinds, so a misspelt name
            // cannot pass as closed.
            if (!m) {
                failure = "no panel named " + line.name;
                return false;
            }
            const bool want = line.kind == Kind::ExpectOpen;
            if (m->isOpen() == want) return true;
            failure = line.name + (want ? " is closed" : " is open");
            return false;
        }
        case Kind::ExpectActive:
        case Kind::ExpectInactive: {
            engine::SceneObject* o = Named(scene, line.name);
            // A missing object fails for expect inactive too: it has to exist and be inactive.
            if (!o) {
                failure = "no object named " + line.name;
                return false;
            }
            const bool want = line.kind == Kind::ExpectActive;
            if (o->activeInHierarchy() == want) return true;
            failure = line.name + (want ? " is inactive" : " is active");
            return false;
        }
        // log_ is not cleared between lines, so text logged during an earlier line counts here and
        // in expect no log.
        case Kind::ExpectLog:
            if (log_.Contains(line.text)) return true;
            failure = "no log line " + QuoteText(line.text);
            return false;
        case Kind::ExpectNoLog:
            if (!log_.Contains(line.text)) return true;
            failure = "the log has " + QuoteText(line.text) + " " + std::to_string(log_.Count(line.text)) + " time(s)";
            return false;
        // The name is taken relative to the capture directory. With the error code overload a path
        // that cannot be examined gives false instead of throwing, and a directory of that name
        // does not count.
        case Kind::ExpectFile: {
            std::filesystem::path p = engine::platform::Platform::CaptureDirectory() / line.name;
            std::error_code ec;
            if (std::filesystem::is_regular_file(p, ec)) return true;
            failure = "no file " + p.string();
            return false;
        }
        case Kind::ExpectTimeScale:
            if (Near(engine_.time().timeScale(), line.number)) return true;
            failure = "the time scale is " + Num(engine_.time().timeScale());
            return false;
        case Kind::ExpectVolume:
            if (Near(engine::audio::AudioListener::volume(), line.number)) return true;
            failure = "the listener volume is " + Num(engine::audio::AudioListener::volume());
            return false;
        case Kind::ExpectQuality: {
            const int level = engine::platform::Platform::QualityLevel();
            if (level == static_cast<int>(line.number)) return true;
            failure = "the quality level is " + std::to_string(level);
            return false;
        }
        case Kind::Print:
            Print();
            return true;
    }
    // Every Kind returns inside the switch. One added without a case would end up here and pass
    // without doing anything.
    return true;
}

// Reads the state and runs no frame, so a print line can go anywhere without changing the outcome.
void ScriptRunner::Print() {
    engine::Scene& scene = engine_.scene();
    out_ << "scene " << scene.buildIndex() << " (" << scene.name() << ") at " << Num(engine_.time().realTime())
         << " s\n";
    out_ << "  flags: GameOver=" << GameManager::GameOver << " LevelCleared=" << GameManager::LevelCleared
         << " GamePaused=" << GameManager::GamePaused << " PauseOnce=" << GameManager::PauseOnce << "\n";
    out_ << "  time scale " << Num(engine_.time().timeScale()) << ", listener volume "
         << Num(engine::audio::AudioListener::volume()) << ", quality " << engine::platform::Platform::QualityLevel()
         << "\n";
    out_ << "  open panels:";
    for (Menu* m : scene.FindObjectsOfType<Menu>(true))
        if (m->isOpen()) out_ << " [" << m->object().name() << "]";
    out_ << "\n  texts on screen:\n";
    // Lists enabled, non-empty texts with an alpha above 0 and leaves out objects named "Label".
    // Quoting keeps a text of several lines on one line of output.
    for (auto* t : scene.FindObjectsOfType<engine::ui::Text>())
        if (t->enabled() && !t->text().empty() && t->object().name() != "Label" &&
            engine::ui::CanvasGroup::AlphaAt(t->object()) > 0.0f)
            out_ << "    " << t->object().name() << ": " << QuoteText(t->text()) << "\n";
    out_ << "  preferences:";
    for (const auto& [k, v] : engine_.prefs().entries()) out_ << " " << k << "=" << v;
    out_ << "\n";
}

}  // namespace game_shell
