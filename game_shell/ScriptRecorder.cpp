/*
 * Turns a live session into the text of a replayable script. Poll() runs once a frame and appends
 * to body_, with frames_ (polled so far) and written_ (already in body_) deciding where each line
 * falls in time. Script() puts a header and the end state round body_ without changing it, and
 * Finish() parses that text and writes it out.
 */
#include "game_shell/ScriptRecorder.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ReplaceFile.h"
#include "engine/core/Screen.h"
#include "game_shell/GameManager.h"
#include "game_shell/ScriptLine.h"

namespace game_shell {

namespace {

using EventKind = engine::InputEvent::Kind;

// gmtime_r fills the local tm instead of shared static storage. The result is 23 characters, so it
// fits buf with its terminator.
std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return buf;
}

}  // namespace

ScriptRecorder::ScriptRecorder(engine::Engine& engine, engine::InputSource& source, std::filesystem::path file,
                               std::string program)
    : engine_(engine),
      source_(source),
      file_(std::move(file)),
      program_(std::move(program)),
      date_(UtcNow()),
      startPrefs_(engine.prefs().entries()),
      startWidth_(engine::Screen::width()),
      startHeight_(engine::Screen::height()),
      width_(startWidth_),
      height_(startHeight_) {}

// Writes the frames run since the last flush: with frames_ 10 and written_ 4 it adds "frames 6",
// and with both equal it adds nothing. It must run before a line is added to body_, or that line
// would replay too early.
void ScriptRecorder::FlushFrames() {
    if (frames_ > written_) body_ += "frames " + std::to_string(frames_ - written_) + "\n";
    written_ = frames_;
}

void ScriptRecorder::NoteScreen() {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    if ((w == width_ && h == height_) || w < 1 || h < 1) return;
    // Events noted earlier in this frame go out before the screen line, which keeps the order they
    // came in. A size below 1 was turned away above, and width_ and height_ keep the last written
    // size.
    FlushFrames();
    for (const engine::InputEvent& e : frame_) body_ += EventLine(e) + "\n";
    frame_.clear();
    body_ += "screen " + std::to_string(w) + " " + std::to_string(h) + "\n";
    width_ = w;
    height_ = h;
}

void ScriptRecorder::Note(const engine::InputEvent& e) {
    NoteScreen();  // a resize polled before this event is delivered before it
    // A mouse move only places the pointer: of several in a frame with no button change between
    // them the last one leaves the same state. (Touch moves add up their deltas: all are kept.)
    if (e.kind == EventKind::PointerMove) {
        // Searches back to the nearest button change. Move A, down, move B, move C becomes move A,
        // down, move C: A has to stay because it places the press.
        for (auto it = frame_.rbegin(); it != frame_.rend(); ++it) {
            if (it->kind == EventKind::PointerMove) {
                *it = e;
                return;
            }
            if (it->kind == EventKind::MouseDown || it->kind == EventKind::MouseUp) break;
        }
    }
    frame_.push_back(e);
}

void ScriptRecorder::Poll(engine::Input& input) {
    // The start scene is latched on the first poll, as the recorder is made before a scene runs.
    if (startScene_ < 0) startScene_ = scene_ = engine_.scene().buildIndex();
    if (engine_.scene().buildIndex() != scene_) {
        scene_ = engine_.scene().buildIndex();
        FlushFrames();
        body_ += "# frame " + std::to_string(frames_) + ": scene " + std::to_string(scene_) + " (" +
                 engine_.scenes().NameOf(scene_) + ")\n";
    }
    const bool quitBefore = engine_.quitRequested();
    // The observer captures this and stays set just for the source's poll, so input fed at other
    // times is not recorded.
    input.SetObserver([this](const engine::InputEvent& e) { Note(e); });
    source_.Poll(input);
    input.SetObserver({});
    // Catches a resize that no later event in this poll has noted.
    NoteScreen();
    if (!frame_.empty()) {
        // frames_ does not count the current frame yet, so these events replay just before it
        // runs.
        FlushFrames();
        for (const engine::InputEvent& e : frame_) body_ += EventLine(e) + "\n";
        frame_.clear();
    }
    // A quit raised outside the poll leaves closed_ false and writes no quit line.
    if (!quitBefore && engine_.quitRequested()) closed_ = true;
    ++frames_;
}

std::string ScriptRecorder::Script() const {
    const int start = startScene_ < 0 ? engine_.scene().buildIndex() : startScene_;
    std::string s = "# " + program_ + ": a played session, recorded " + date_ + " on a " + std::to_string(startWidth_) +
                    "x" + std::to_string(startHeight_) + " screen from scene " + std::to_string(start) + " (" +
                    engine_.scenes().NameOf(start) + ").\n" + "# Replay: " + program_ +
                    " --headless --prefs EMPTY_FOLDER --script FILE\n" + "expect prefs empty\n";
    if (startWidth_ > 0 && startHeight_ > 0)
        s += "screen " + std::to_string(startWidth_) + " " + std::to_string(startHeight_) + "\n";
    for (const auto& [key, value] : startPrefs_) s += "set pref " + key + " " + std::to_string(value) + "\n";
    s += "start " + std::to_string(start) + "\n";
    s += body_;
    // The trailing frames go to s and not to body_, so Script() can be called in mid-session and
    // again later.
    if (frames_ > written_) s += "frames " + std::to_string(frames_ - written_) + "\n";
    s += "# the end, after " + std::to_string(frames_) + " frames\n";
    s += "expect scene " + std::to_string(engine_.scene().buildIndex()) + "\n";
    for (const auto& [name, set] : {std::pair<const char*, bool>{"GameOver", GameManager::GameOver},
                                    {"LevelCleared", GameManager::LevelCleared},
                                    {"GamePaused", GameManager::GamePaused}})
        s += std::string(set ? "expect flag " : "expect no flag ") + name + "\n";
    const auto& now = engine_.prefs().entries();
    for (const auto& [key, value] : now) {
        auto it = startPrefs_.find(key);
        if (it == startPrefs_.end() || it->second != value)
            s += "expect pref " + key + " == " + std::to_string(value) + "\n";
    }
    // A key removed during the session is expected to read as 0.
    for (const auto& [key, value] : startPrefs_)
        if (now.find(key) == now.end()) s += "expect pref " + key + " == 0\n";
    if (closed_) s += "quit\n";
    return s;
}

bool ScriptRecorder::Finish() {
    const std::string text = Script();
    const ScriptParse parsed = ParseScript(text);
    const char* step = "";
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    if (!engine::ReplaceFile(file_, text, step)) {
        engine::Log::Error("recording: could not write " + file_.string() + " (" + step + ": " + std::strerror(errno) +
                           ")");
        return false;
    }
    // The file is kept even when it does not parse. The limit of 3600 s at 1/60 s a frame is
    // 216000 frames, so a longer session ends here.
    if (!parsed.error.empty()) {
        engine::Log::Error("recording: " + file_.string() + " was written but cannot be replayed: " + parsed.error);
        return false;
    }
    engine::Log::Info("recording: " + std::to_string(frames_) + " frames written to " + file_.string());
    return true;
}

}  // namespace game_shell
