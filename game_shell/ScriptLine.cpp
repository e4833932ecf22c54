/*
 * Turns script text into ScriptLine records, and input events back into script lines. ParseScript
 * splits the text, hands each line to ParseScriptLine and adds up ScriptLineSeconds, so a script
 * is refused as a whole at its first bad line or once it would run too long. ParseScriptLine walks
 * one line with a Cursor and reports problems through `error`. EventLine writes the form that the
 * `event` branch reads, and QuoteText writes the escapes that Cursor::Quoted decodes, so a change
 * on one side needs the matching change on the other.
 */
#include "game_shell/ScriptLine.h"

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace game_shell {

namespace {

using Kind = ScriptLine::Kind;
using EventKind = engine::InputEvent::Kind;

// A reading position in one line. It does not own the text, so the line must outlive the cursor.
// `pos` is the next unread character and stays within 0..s.size(); the readers skip leading blanks
// themselves, so calls can follow each other directly.
struct Cursor {
    std::string_view s;
    std::size_t pos = 0;

    // A carriage return counts as a blank because ParseScript splits only at \n, which leaves a \r
    // at the end of each line of a CRLF text.
    void SkipSpace() {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\r')) ++pos;
    }
    // Moves past blanks as a side effect, so after a false result `pos` is on the next visible
    // character. ParseScriptLine relies on this for its # test and its message about leftover
    // text.
    bool AtEnd() {
        SkipSpace();
        return pos >= s.size();
    }
    // Returns an empty string at the end of the line, which callers take as a missing argument.
    // Quotes have no meaning here, so a quoted name with a space would come back in pieces.
    std::string Word() {
        SkipSpace();
        std::size_t b = pos;
        while (pos < s.size() && s[pos] != ' ' && s[pos] != '\t' && s[pos] != '\r') ++pos;
        return std::string(s.substr(b, pos - b));
    }
    // A name: a double-quoted text, or the words up to the end of the line (or up to `stop`).
    bool Name(std::string& out, std::string& problem, std::string_view stop = {}) {
        SkipSpace();
        // Only a quote at the very start selects the quoted form; one further on is an ordinary
        // character of an unquoted name.
        if (pos < s.size() && s[pos] == '"') return Quoted(out, problem);
        std::size_t end = s.size();
        if (!stop.empty()) {
            // The stop counts only at the start of the name or after a blank. In `A==B == "x"` the
            // first == follows a letter and is passed over, so the name is `A==B`.
            std::size_t at = s.find(stop, pos);
            while (at != std::string_view::npos && at > pos && s[at - 1] != ' ' && s[at - 1] != '\t')
                at = s.find(stop, at + 1);
            if (at != std::string_view::npos) end = at;
        }
        // Trims the blanks between the name and the stop, or at the end of the line, while keeping
        // those inside the name.
        std::size_t e = end;
        while (e > pos && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
        out = std::string(s.substr(pos, e - pos));
        // Leaves the cursor on the stop itself, so that equals() can read the == as the next word.
        pos = end;
        // An empty name is not an error here; the callers test for it so that they can say what is
        // missing.
        return true;
    }
    // A double-quoted text with escapes \t \n \" \\; false (and `problem`) when malformed.
    bool Quoted(std::string& out, std::string& problem) {
        SkipSpace();
        if (pos >= s.size() || s[pos] != '"') {
            problem = "expected a text in double quotes";
            return false;
        }
        ++pos;
        // The text is built up character by character, so whatever `out` held before must go
        // first. An empty pair of quotes is valid and gives an empty text.
        out.clear();
        while (pos < s.size()) {
            char c = s[pos++];
            if (c == '"') return true;
            if (c == '\\') {
                // A backslash as the last character has nothing to escape, so it ends in the
                // message about the missing closing quote.
                if (pos >= s.size()) break;
                char e = s[pos++];
                switch (e) {
                    case 't':
                        out += '\t';
                        break;
                    case 'n':
                        out += '\n';
                        break;
                    case '"':
                        out += '"';
                        break;
                    case '\\':
                        out += '\\';
                        break;
                    default:
                        // An unknown escape is refused instead of being kept as written, so a
                        // mistyped one shows up when the script is parsed.
                        problem = std::string("unknown escape \\") + e;
                        return false;
                }
                continue;
            }
            out += c;
        }
        problem = "the text has no closing double quote";
        return false;
    }
};

// Accepts the word only if strtod used all of it: `12` passes and `12x` fails because `end` stops
// at the x. strtod reports a value out of range through errno, which it never resets, hence the
// clearing beforehand. The isfinite test is needed because strtod also reads `inf` and `nan`.
bool ToNumber(const std::string& w, double& out) {
    if (w.empty()) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtod(w.c_str(), &end);
    return errno == 0 && end == w.c_str() + w.size() && std::isfinite(out);
}

// A whole number in the range of a 32-bit integer (the preference store's values).
bool ToInt(const std::string& w, double& out) {
    if (!ToNumber(w, out)) return false;
    // The value stays a double, which holds every 32-bit integer exactly. `3.0` and `1e3`
    // therefore pass as whole numbers, while `2.5` and `2147483648` do not.
    return out == std::floor(out) && out >= -2147483648.0 && out <= 2147483647.0;
}

// The flag names that `raise`, `expect flag` and `expect no flag` accept; the comparison is
// case-sensitive.
bool IsFlag(const std::string& name) { return name == "GameOver" || name == "LevelCleared" || name == "GamePaused"; }

// The shortest text that reads back as the same float.
std::string FloatText(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the length has to come from the returned pointer.
    return std::string(buf, r.ptr);
}

// A name that may hold spaces or quotes, written so that Cursor::Name reads it back.
std::string NameText(const std::string& name) {
    // A name stays unquoted only if Name would return it unchanged. Outer spaces would be trimmed
    // and a leading quote would start the quoted form, so these go through QuoteText, as does an
    // empty name. `left shift` stays as it is, since inner spaces survive.
    const bool plain = !name.empty() && name.front() != '"' && name.find_first_of("\t\n\r\"\\") == std::string::npos &&
                       name.front() != ' ' && name.back() != ' ';
    return plain ? name : QuoteText(name);
}

// Keeps at most six significant digits and drops trailing zeros, so a limit of 3600 prints as
// `3600`. Meant for messages, not for values that are read back.
std::string Seconds(double s) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", s);
    return buf;
}

}  // namespace

// Escapes just the four characters that Cursor::Quoted decodes. An escaped newline also keeps the
// text on one script line, which matters because ParseScript splits at each real one.
std::string QuoteText(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

// Builds the line that ParseScriptLine turns back into the same event. Floats use their shortest
// exact form, and names come last because an unquoted name runs to the end of the line. An axis at
// 0.5 named Horizontal gives `event axis 0.5 Horizontal`.
std::string EventLine(const engine::InputEvent& e) {
    auto at = [&] { return FloatText(e.position.x) + " " + FloatText(e.position.y); };
    switch (e.kind) {
        case EventKind::KeyDown:
            return "event key down " + NameText(e.name);
        case EventKind::KeyUp:
            return "event key up " + NameText(e.name);
        case EventKind::MouseDown:
            return "event mouse down " + std::to_string(e.button) + " " + at();
        case EventKind::MouseUp:
            return "event mouse up " + std::to_string(e.button) + " " + at();
        case EventKind::PointerMove:
            return "event mouse move " + at();
        case EventKind::TouchDown:
            return "event touch down " + std::to_string(e.button) + " " + at();
        case EventKind::TouchMove:
            return "event touch move " + std::to_string(e.button) + " " + at();
        case EventKind::TouchUp:
            return "event touch up " + std::to_string(e.button) + " " + at();
        case EventKind::Axis:
            return "event axis " + FloatText(e.value) + " " + NameText(e.name);
    }
    // Reached only for a kind that the switch does not list; the caller then gets an empty string,
    // which parses as a blank line.
    return {};
}

// There are three outcomes: a ScriptLine on success, nullopt with an empty `error` for a blank or
// comment line, and nullopt with a message for a malformed one. Callers must look at `error` to
// tell the last two apart. `number` is used only for the message and the stored line number.
std::optional<ScriptLine> ParseScriptLine(std::string_view line, int number, std::string& error) {
    error.clear();
    Cursor c{line};
    // AtEnd has already skipped the indentation, so an indented # also starts a comment. A # after
    // an action does not, and is read as part of its arguments or refused as leftover text.
    if (c.AtEnd() || c.s[c.pos] == '#') return std::nullopt;
    ScriptLine out;
    out.line = number;
    // A copy of the line, since the view may not outlive the call; it is also quoted in error
    // messages.
    out.source = std::string(line);
    while (!out.source.empty() && (out.source.back() == '\r' || out.source.back() == ' ')) out.source.pop_back();

    std::string problem;
    // Returns false so that a reader can record its problem and fail in one statement. Readers are
    // chained with &&, so the first failure stops the rest and its message is the one kept.
    auto fail = [&](std::string p) {
        problem = std::move(p);
        return false;
    };
    // Reads one word into `dest`; `what` names the argument in the message. Integers are stored as
    // doubles too, because `number` and `number2` serve both kinds of argument.
    auto number1 = [&](double& dest, bool integer, const char* what) {
        std::string w = c.Word();
        if (w.empty()) return fail(std::string("missing ") + what);
        if (integer ? !ToInt(w, dest) : !ToNumber(w, dest))
            return fail("\"" + w + "\" is not " + (integer ? "an integer" : "a number"));
        return true;
    };
    // Takes a single word, for preference keys, flags and the names of the `key` action, where
    // another argument can follow directly.
    auto name1 = [&](const char* what) {
        out.name = c.Word();
        if (out.name.empty()) return fail(std::string("missing ") + what);
        return true;
    };
    // Object and button names may hold spaces: the rest of the line (or up to ==), or quoted.
    auto longName = [&](const char* what, std::string_view stop = {}) {
        if (!c.Name(out.name, problem, stop)) return false;
        if (out.name.empty()) return fail(std::string("missing ") + what);
        return true;
    };
    // The == must stand alone between blanks: `== 5` is accepted, while `==5` is one word and
    // fails.
    auto equals = [&]() {
        std::string w = c.Word();
        if (w != "==") return fail("expected == but found \"" + w + "\"");
        return true;
    };

    // Each branch sets the kind and reads its arguments in written order. Setting the kind early
    // does no harm, because `out` is dropped whenever `ok` ends up false.
    const std::string verb = c.Word();
    bool ok = true;
    if (verb == "start") {
        out.kind = Kind::Start;
        ok = number1(out.number, true, "scene index");
    } else if (verb == "wait") {
        out.kind = Kind::Wait;
        ok = number1(out.number, false, "seconds");
        if (ok && out.number < 0) ok = fail("seconds must not be negative");
    } else if (verb == "frames") {
        out.kind = Kind::Frames;
        ok = number1(out.number, true, "frame count");
        if (ok && out.number < 0) ok = fail("the frame count must not be negative");
    } else if (verb == "press") {
        out.kind = Kind::Press;
        ok = longName("button name");
    } else if (verb == "tap") {
        out.kind = Kind::Tap;
        ok = number1(out.number, false, "x") && number1(out.number2, false, "y");
    } else if (verb == "pointer") {
        const std::string how = c.Word();
        // Any word other than down or move gives PointerUp for the moment; the test below refuses
        // everything but a real `up`.
        out.kind = how == "down" ? Kind::PointerDown : how == "move" ? Kind::PointerMove : Kind::PointerUp;
        if (how != "down" && how != "move" && how != "up")
            ok = fail("expected down, move or up after pointer");
        else
            ok = number1(out.number, false, "x") && number1(out.number2, false, "y");
    } else if (verb == "event") {
        out.kind = Kind::Event;
        engine::InputEvent& e = out.event;
        const std::string device = c.Word();
        // Both words are read before the form is known. For key, mouse and touch the second is the
        // direction; for axis it is already the value.
        const std::string how = c.Word();
        double button = 0;
        // Read straight as floats: what the recorder wrote comes back bit for bit.
        auto float1 = [&](float& dest, const char* what) {
            // Unlike strtod in ToNumber, from_chars takes no leading plus sign, so `+1` is refused
            // here although `tap` would accept it. The end pointer must reach the end of the word,
            // which rules out `1.5x`.
            const std::string w = c.Word();
            if (w.empty()) return fail(std::string("missing ") + what);
            const auto r = std::from_chars(w.data(), w.data() + w.size(), dest);
            if (r.ec != std::errc() || r.ptr != w.data() + w.size() || !std::isfinite(dest))
                return fail("\"" + w + "\" is not a number");
            return true;
        };
        auto position = [&] { return float1(e.position.x, "x") && float1(e.position.y, "y"); };
        if (device == "key" && (how == "down" || how == "up")) {
            e.kind = how == "down" ? EventKind::KeyDown : EventKind::KeyUp;
            // Uses Name rather than a single word, so key names with spaces or quotes, as NameText
            // writes them, come back whole.
            ok = c.Name(e.name, problem);
            if (ok && e.name.empty()) ok = fail("missing key name");
        } else if (device == "mouse" && (how == "down" || how == "up")) {
            e.kind = how == "down" ? EventKind::MouseDown : EventKind::MouseUp;
            ok = number1(button, true, "button") && position();
            e.button = static_cast<int>(button);
        } else if (device == "mouse" && how == "move") {
            e.kind = EventKind::PointerMove;
            ok = position();
        } else if (device == "touch" && (how == "down" || how == "move" || how == "up")) {
            e.kind = how == "down" ? EventKind::TouchDown : how == "move" ? EventKind::TouchMove : EventKind::TouchUp;
            ok = number1(button, true, "touch id") && position();
            e.button = static_cast<int>(button);
        } else if (device == "axis") {
            e.kind = EventKind::Axis;
            // Word stops right behind the word it read, so stepping back by its length puts the
            // cursor on its first character. With no value given the length is 0, and float1
            // reports the missing value.
            c.pos -= how.size();  // the word read after "axis" is the value
            ok = float1(e.value, "axis value") && c.Name(e.name, problem);
            if (ok && e.name.empty()) ok = fail("missing axis name");
        } else {
            ok = fail(
                "expected key down|up NAME, mouse down|up B X Y, mouse move X Y, touch down|move|up ID X Y "
                "or axis VALUE NAME after event");
        }
    } else if (verb == "screen") {
        out.kind = Kind::Screen;
        ok = number1(out.number, true, "width") && number1(out.number2, true, "height");
        // Both limits are inclusive, so 1 x 1 and 8192 x 8192 are accepted.
        if (ok && (out.number < 1 || out.number > 8192 || out.number2 < 1 || out.number2 > 8192))
            ok = fail("the screen size must be 1..8192 on each side");
    } else if (verb == "quit") {
        out.kind = Kind::Quit;
    } else if (verb == "key") {
        // The name is one word because the direction follows it. `key left shift down` would read
        // `shift` as the direction and fail; a key with a space in its name needs `event key`.
        ok = name1("key name");
        if (ok) {
            std::string how = c.Word();
            if (how == "down") {
                out.kind = Kind::KeyDown;
            } else if (how == "up") {
                out.kind = Kind::KeyUp;
            } else if (how == "hold") {
                out.kind = Kind::KeyHold;
                ok = number1(out.number, false, "seconds");
                if (ok && out.number < 0) ok = fail("seconds must not be negative");
            } else {
                ok = fail("expected down, up or hold after the key name");
            }
        }
    } else if (verb == "raise") {
        out.kind = Kind::Raise;
        ok = name1("flag");
        if (ok && !IsFlag(out.name)) ok = fail("the flag must be GameOver, LevelCleared or GamePaused");
    } else if (verb == "call") {
        // call OBJECT OPERATION: the last word is the operation.
        out.kind = Kind::Call;
        // Without this the blank after `call` would stay at the front of `rest` and be taken for
        // the gap between object and operation, even with only one word given.
        c.SkipSpace();
        std::string rest(c.s.substr(c.pos));
        // The rest of the line is taken apart by hand, so the cursor moves to the end to satisfy
        // the check for leftover text below.
        c.pos = c.s.size();
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.pop_back();
        // Splitting at the last blank lets the object name hold spaces without quotes: `call Main
        // Menu Open` gives the object `Main Menu` and the operation `Open`.
        const std::size_t cut = rest.find_last_of(" \t");
        if (cut == std::string::npos) {
            ok = fail("expected an object name and an operation");
        } else {
            out.text = rest.substr(cut + 1);
            std::string objectPart = rest.substr(0, cut);
            while (!objectPart.empty() && (objectPart.back() == ' ' || objectPart.back() == '\t'))
                objectPart.pop_back();
            // Quotes around the object name are optional and are removed as a pair; the size test
            // keeps a lone quote from counting as both ends.
            if (objectPart.size() >= 2 && objectPart.front() == '"' && objectPart.back() == '"')
                objectPart = objectPart.substr(1, objectPart.size() - 2);
            out.name = objectPart;
        }
    } else if (verb == "set") {
        out.kind = Kind::SetPref;
        if (c.Word() != "pref") ok = fail("expected \"set pref KEY N\"");
        // The leading `ok &&` skips the readers after a wrong word, so their messages cannot
        // replace the first one.
        ok = ok && name1("key") && number1(out.number, true, "value");
    } else if (verb == "print") {
        out.kind = Kind::Print;
    } else if (verb == "expect") {
        const std::string what = c.Word();
        if (what == "pref") {
            out.kind = Kind::ExpectPref;
            ok = name1("key") && equals() && number1(out.number, true, "value");
        } else if (what == "scene") {
            out.kind = Kind::ExpectScene;
            ok = number1(out.number, true, "scene index");
        } else if (what == "text") {
            out.kind = Kind::ExpectText;
            // The name has to stop at the ==, otherwise it would swallow the rest of the line.
            // `expect text Coin Label == "5"` gives the name `Coin Label` and the text `5`.
            ok = longName("object name", "==") && equals() && c.Quoted(out.text, problem);
        } else if (what == "open" || what == "closed" || what == "active" || what == "inactive") {
            out.kind = what == "open"     ? Kind::ExpectOpen
                       : what == "closed" ? Kind::ExpectClosed
                       : what == "active" ? Kind::ExpectActive
                                          : Kind::ExpectInactive;
            ok = longName("object name");
        } else if (what == "log") {
            out.kind = Kind::ExpectLog;
            ok = c.Quoted(out.text, problem);
        } else if (what == "flag") {
            out.kind = Kind::ExpectFlag;
            ok = name1("flag");
            if (ok && !IsFlag(out.name)) ok = fail("the flag must be GameOver, LevelCleared or GamePaused");
        } else if (what == "prefs") {
            out.kind = Kind::ExpectPrefsEmpty;
            if (c.Word() != "empty") ok = fail("expected \"expect prefs empty\"");
        } else if (what == "no") {
            const std::string which = c.Word();
            if (which == "flag") {
                out.kind = Kind::ExpectNoFlag;
                ok = name1("flag");
                if (ok && !IsFlag(out.name)) ok = fail("the flag must be GameOver, LevelCleared or GamePaused");
            } else {
                // Set for any word other than `flag`; the next check refuses it unless the word is
                // `log`.
                out.kind = Kind::ExpectNoLog;
                if (which != "log") ok = fail("expected \"expect no log \\\"...\\\"\" or \"expect no flag NAME\"");
                ok = ok && c.Quoted(out.text, problem);
            }
        } else if (what == "file") {
            out.kind = Kind::ExpectFile;
            ok = longName("file name");
        } else if (what == "quality") {
            out.kind = Kind::ExpectQuality;
            ok = number1(out.number, true, "quality level");
        } else if (what == "timescale" || what == "volume") {
            out.kind = what == "timescale" ? Kind::ExpectTimeScale : Kind::ExpectVolume;
            ok = number1(out.number, false, "value");
        } else {
            ok = fail(what.empty() ? "expect what?" : "unknown expectation \"" + what + "\"");
        }
    } else {
        ok = fail("unknown action \"" + verb + "\"");
    }
    // Every action must use up its line, so `quit now` fails instead of silently ignoring `now`.
    // An earlier failure is left alone, since its message is the more precise one.
    if (ok && !c.AtEnd()) ok = fail("unexpected \"" + std::string(c.s.substr(c.pos)) + "\" at the end");
    if (!ok) {
        error = "line " + std::to_string(number) + ": " + out.source + ": " + problem;
        return std::nullopt;
    }
    return out;
}

// Game time that a line takes, which ParseScript adds up against the limit. The frame counts here
// must match what ScriptActionsHelp promises for each action. Kinds not listed, such as events,
// expectations and `start`, take no time.
double ScriptLineSeconds(const ScriptLine& line) {
    switch (line.kind) {
        case Kind::Wait:
            // Waits are rounded up to whole frames: at 1/60 s a frame, 0.01 s is 0.6 frames and
            // costs one. Subtracting 1e-6 keeps a quotient that lands just above a whole number
            // through rounding from costing an extra frame.
            return std::ceil(line.number / kScriptFrameTime - 1e-6) * kScriptFrameTime;
        case Kind::Frames:
            return line.number * kScriptFrameTime;
        case Kind::Press:
        case Kind::Tap:
            return 2 * kScriptFrameTime;
        case Kind::KeyDown:
        case Kind::KeyUp:
        case Kind::PointerDown:
        case Kind::PointerMove:
        case Kind::PointerUp:
            return kScriptFrameTime;
        case Kind::KeyHold:
            // The hold is rounded up like a wait, plus one frame for the release: at 1/60 s a
            // frame, 0.5 s takes 30 + 1 frames.
            return std::ceil(line.number / kScriptFrameTime - 1e-6) * kScriptFrameTime + kScriptFrameTime;
        default:
            return 0.0;
    }
}

// The text is fixed, including the 1/60 s frame and the 3600 s limit, so it does not follow
// changes to kScriptFrameTime, kMaxScriptSeconds or the grammar in ParseScriptLine; those need an
// edit here as well.
std::string_view ScriptActionsHelp() {
    return "Script actions (one a line; blank lines and lines starting with # are skipped):\n"
           "  start N                     switch to scene N now\n"
           "  wait SECONDS                advance that much real time, in frames of 1/60 s\n"
           "  frames N                    run N frames\n"
           "  press NAME                  tap a UI button (its name or an operation it is bound to); two frames\n"
           "  tap X Y                     press and release at screen pixel (X, Y), origin bottom-left; two frames\n"
           "  key NAME down               press a key (escape, f, space ...); one frame\n"
           "  key NAME up                 release a key; one frame\n"
           "  key NAME hold SECONDS       hold the key that long, then release it\n"
           "  pointer down X Y            press at screen pixel (X, Y) (mouse button 0 and touch 0); one frame\n"
           "  pointer move X Y            move the pressed pointer there (a drag: joystick, wheel); one frame\n"
           "  pointer up X Y              release the pointer there; one frame\n"
           "  event key down NAME         one input event for the next frame; takes no time (frames N says when):\n"
           "  event key up NAME             a key by name,\n"
           "  event mouse down B X Y        mouse button B (0 left, 1 right, 2 middle) at pixel (X, Y),\n"
           "  event mouse up B X Y\n"
           "  event mouse move X Y\n"
           "  event touch down ID X Y       touch ID at pixel (X, Y),\n"
           "  event touch move ID X Y\n"
           "  event touch up ID X Y\n"
           "  event axis VALUE NAME         a named axis (these are what --record writes)\n"
           "  screen W H                  the screen is W x H pixels from now on (a recording's size, a resize)\n"
           "  quit                        the player closes the game; later lines that play are skipped\n"
           "  raise GameOver              set the level flag (also raise LevelCleared, raise GamePaused)\n"
           "  call OBJECT OPERATION       run a named operation on the components of an object\n"
           "  set pref KEY N              write a preference (a 32-bit integer)\n"
           "  expect pref KEY == N        the preference reads N (an absent key reads 0)\n"
           "  expect scene N              the current scene index is N\n"
           "  expect text NAME == \"...\"   the text element of the object NAME holds exactly this text\n"
           "  expect open NAME            the Menu panel NAME is open (expect closed NAME: closed)\n"
           "  expect active NAME          the object NAME is active (expect inactive NAME: inactive)\n"
           "  expect log \"...\"          a log line with exactly this text was written (expect no log \"...\": was "
           "not)\n"
           "  expect file NAME            the capture folder holds the file NAME\n"
           "  expect timescale X          the time scale is X (expect volume X: the listener volume)\n"
           "  expect quality N            the quality preset in use is N (0 low, 1 medium, 2 high)\n"
           "  expect flag GameOver        the level flag is set (also LevelCleared, GamePaused)\n"
           "  expect no flag GameOver     the level flag is not set\n"
           "  expect prefs empty          the preferences store holds no key (a recording starts from an empty one)\n"
           "  print                       scene, level flags, time scale and volume, open panels, texts, preferences\n"
           "Names may contain spaces or be written in double quotes; texts take the escapes \\t \\n \\\" \\\\.\n"
           "A script takes at most 3600 s of game time in all; longer ones are refused before they run.\n";
}

// Gives either all parsed lines or an error with no lines, so a caller never gets half a script.
// An empty text counts as one blank line and gives no lines and no error.
ScriptParse ParseScript(std::string_view text) {
    ScriptParse result;
    double seconds = 0.0;
    int number = 0;
    std::size_t b = 0;
    while (b <= text.size()) {
        std::size_t e = text.find('\n', b);
        if (e == std::string_view::npos) e = text.size();
        // Blank and comment lines count too, so the numbers in messages match the lines of the
        // text.
        ++number;
        std::string error;
        auto line = ParseScriptLine(text.substr(b, e - b), number, error);
        if (!error.empty()) {
            result.error = error;
            result.lines.clear();
            return result;
        }
        if (line) {
            seconds += ScriptLineSeconds(*line);
            // Checked after each line, so the message names the line that crosses the limit and
            // gives the total up to and including it. A total equal to the limit is still
            // accepted.
            if (seconds > kMaxScriptSeconds) {
                result.error = "line " + std::to_string(number) + ": " + line->source + ": the script would take " +
                               Seconds(seconds) + " s of game time, more than the " + Seconds(kMaxScriptSeconds) +
                               " s a script may take";
                result.lines.clear();
                return result;
            }
            result.lines.push_back(std::move(*line));
        }
        // The last line may lack a newline. If the text does end in one, a final empty line is
        // parsed, which adds nothing.
        if (e == text.size()) break;
        b = e + 1;
    }
    return result;
}

}  // namespace game_shell
