#pragma once
// ScriptRecorder: records a played session as a headless script that replays to the same end.
// Main thread only.
//
// It is the engine's input source in place of the window's: every frame it polls the wrapped
// source, which applies its events unchanged, and notes each as an `event` line stamped by the
// frames run before it (`frames N`). Moves of one pointer within a frame are kept as the last
// one, which leaves the same input state. A change of the screen size becomes `screen W H`.
// Finish() writes the script through a temporary file renamed into place:
//
//   # header: program, date, screen size, the scene the session started in
//   expect prefs empty          the replay starts from an empty store ...
//   screen W H
//   set pref KEY N              ... filled as the session's store was when it started
//   start N
//   frames N / event ...        what the player did, frame by frame
//   expect scene N              the end state: the scene, the level flags and every
//   expect [no] flag NAME       preference that changed
//   expect pref KEY == N
//   quit                        when the player closed the window
//
// The replay matches only when the game ran every frame at the headless frame time
// (kScriptFrameTime): the program gives that to Engine::Frame while recording.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace engine {
class Engine;
}

namespace game_shell {

class ScriptRecorder : public engine::InputSource {
public:
    // Wraps `source` for `engine`; notes the store and the screen size as they are now, so it is
    // made before the first scene starts. `program` names the game in the header.
    ScriptRecorder(engine::Engine& engine, engine::InputSource& source, std::filesystem::path file,
                   std::string program);

    void Poll(engine::Input& input) override;

    // The whole script as it would be written now: header, what happened, the end state.
    std::string Script() const;
    // Writes Script() to the file. False when it cannot be written (the old file stays whole)
    // or when it could not be replayed (longer or larger than a script may be); both logged.
    bool Finish();

    int frames() const { return frames_; }
    const std::filesystem::path& file() const { return file_; }

private:
    void FlushFrames();
    void Note(const engine::InputEvent& e);
    void NoteScreen();

    engine::Engine& engine_;
    engine::InputSource& source_;
    std::filesystem::path file_;
    std::string program_;
    std::string date_;
    std::map<std::string, std::int32_t, std::less<>> startPrefs_;
    int startWidth_ = 0, startHeight_ = 0;
    int width_ = 0, height_ = 0;  // the size last written
    int startScene_ = -1;
    int scene_ = -1;       // the scene last noted
    int frames_ = 0;       // frames polled
    int written_ = 0;      // frames the body's `frames` lines account for
    bool closed_ = false;  // the window was closed while polling
    std::string body_;
    std::vector<engine::InputEvent> frame_;  // this frame's events, mouse moves coalesced
};

}  // namespace game_shell
