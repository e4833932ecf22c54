#pragma once
// ScriptLine: one parsed action of a headless game script, and the parser of whole scripts.
// A script is one action a line; blank lines and lines starting with '#' are skipped.
// Parsing checks every line before anything runs, the game time the whole script takes among
// them. Pure functions; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Input.h"

namespace game_shell {

// Frame time of a headless run, seconds.
inline constexpr double kScriptFrameTime = 1.0 / 60.0;
// Most game time a whole script may take, seconds.
inline constexpr double kMaxScriptSeconds = 3600.0;

struct ScriptLine {
    enum class Kind {
        Start,             // start N
        Wait,              // wait SECONDS
        Frames,            // frames N
        Press,             // press NAME
        Tap,               // tap X Y
        KeyDown,           // key NAME down
        KeyUp,             // key NAME up
        KeyHold,           // key NAME hold SECONDS
        PointerDown,       // pointer down X Y
        PointerMove,       // pointer move X Y
        PointerUp,         // pointer up X Y
        Event,             // event key|mouse|touch|axis ... (one input event for the next frame)
        Screen,            // screen W H
        Quit,              // quit
        Raise,             // raise GameOver|LevelCleared|GamePaused
        Call,              // call OBJECT OPERATION
        SetPref,           // set pref KEY N
        ExpectPref,        // expect pref KEY == N
        ExpectScene,       // expect scene N
        ExpectText,        // expect text NAME == "..."
        ExpectOpen,        // expect open NAME
        ExpectClosed,      // expect closed NAME
        ExpectActive,      // expect active NAME
        ExpectInactive,    // expect inactive NAME
        ExpectLog,         // expect log "..."
        ExpectNoLog,       // expect no log "..."
        ExpectFile,        // expect file NAME
        ExpectTimeScale,   // expect timescale X
        ExpectVolume,      // expect volume X
        ExpectQuality,     // expect quality N
        ExpectFlag,        // expect flag GameOver|LevelCleared|GamePaused
        ExpectNoFlag,      // expect no flag GameOver|LevelCleared|GamePaused
        ExpectPrefsEmpty,  // expect prefs empty
        Print,             // print
    };
    Kind kind = Kind::Print;
    int line = 0;                                                     // 1-based line number in the script
    std::string source;                                               // the line as written
    std::string name;                                                 // button, key, flag, pref key, object name
    std::string text;                                                 // quoted text
    double number = 0.0;                                              // seconds, scene index, value
    double number2 = 0.0;                                             // tap and pointer y, screen height
    engine::InputEvent event{engine::InputEvent::Kind::KeyDown, {}};  // Event: what is delivered
};

struct ScriptParse {
    std::vector<ScriptLine> lines;
    std::string error;  // "line N: <line>: <problem>", empty when the script is sound
};

// Parses every line, then bounds the game time of the whole script by kMaxScriptSeconds.
ScriptParse ParseScript(std::string_view text);
// Game time the line takes when run, seconds (whole frames of kScriptFrameTime).
double ScriptLineSeconds(const ScriptLine& line);
// The actions a script may use, one a line with what each does (for --help).
std::string_view ScriptActionsHelp();
// One line (without its newline); nothing for blank and comment lines, `error` set when wrong.
std::optional<ScriptLine> ParseScriptLine(std::string_view line, int number, std::string& error);
// The text with \t, \n, \" and \\ written as escapes, in double quotes (for messages).
std::string QuoteText(std::string_view text);
// The `event ...` line that delivers `e` (parses back to the same event exactly).
std::string EventLine(const engine::InputEvent& e);

}  // namespace game_shell
