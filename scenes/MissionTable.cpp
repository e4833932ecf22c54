/*
 * Turns the text of the mission table into a list of mission parameters sorted by scene. The text
 * is read line by line: a "[scene N]" header opens a block, the key lines after it fill that
 * block, and the next header or the end of the text closes it. Closing checks the block as a whole
 * and either stores it or leaves it out. A bad line is logged, counted and skipped without ending
 * its block, so one mistake does not stop the rest from being read. Lookups by scene and the list
 * of absent scenes work on the stored result.
 */
#include "scenes/MissionTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "gameplay/destination.h"

namespace scenes {

namespace {

// The town's ground spans this far from its centre on x and z.
constexpr float kTownHalfSize = 300.0f;

// The words are views into the line, not copies, so they are valid only as long as the text behind
// them. A carriage return counts as a blank, which lets files with Windows line ends parse the
// same way. A blank line gives an empty list.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        // After trailing blanks both indexes stand at the end of the line, and this test keeps an
        // empty word out of the list. Parse relies on that when it looks at the first character of
        // a word.
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole word has to be used up, so "12m" is refused although it begins with a number. The
// finite test is needed because from_chars also accepts "inf" and "nan". The output may already be
// changed when the answer is false, as "12m" leaves 12 behind.
bool Number(std::string_view w, float& out) {
    const char* end = w.data() + w.size();
    auto [p, ec] = std::from_chars(w.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// A fraction such as "3.5" fails because reading stops at the point, and a value too large for an
// int fails through the error code.
bool Integer(std::string_view w, int& out) {
    const char* end = w.data() + w.size();
    auto [p, ec] = std::from_chars(w.data(), end, out);
    return ec == std::errc() && p == end;
}

bool YesNo(std::string_view w, bool& out) {
    // The comma makes this two steps: the flag is set first and then true is returned. The return
    // value says whether the word was understood, not what it said, so "no" also returns true.
    if (w == "yes") return out = true, true;
    if (w == "no") return out = false, true;
    return false;
}

// This translates the game's own classification of a scene. It supplies the default kind of a new
// block and is the yardstick its written kind is checked against on closing.
MissionKind KindOfScene(int scene) {
    switch (gameplay::destination::KindOf(scene)) {
        case gameplay::LevelKind::Walking:
            return MissionKind::Walking;
        case gameplay::LevelKind::Driving:
            return MissionKind::Driving;
        default:
            return MissionKind::Other;
    }
}

// The block being read. The parameters start with usable defaults, so the three flags are what
// tells a value that was written from one that was left out. The line is that of the header and is
// used when the whole block is refused.
struct Block {
    MissionParams params;
    bool hasKind = false, hasStart = false, hasGoal = false;
    int line = 0;
};

// Reads one "key values..." line into `b`; the reason when it cannot.
std::string ReadLine(const std::vector<std::string_view>& w, Block& b) {
    MissionParams& m = b.params;
    const std::string_view key = w[0];
    // The key itself is not counted. The caller guarantees at least one word, since blank lines
    // never get here.
    const std::size_t n = w.size() - 1;
    // Throughout these helpers an empty string means success and anything else is the reason for
    // the log. "start 10 20" gives: "start" takes 3 values, not 2.
    auto need = [&](std::size_t count) -> std::string {
        if (n == count) return {};
        std::ostringstream s;
        s << "\"" << key << "\" takes " << count << " value" << (count == 1 ? "" : "s") << ", not " << n;
        return s.str();
    };
    // Values are written one by one until a bad one turns up, so callers pass a local array and
    // copy it into the block only after the whole line has been accepted.
    auto numbers = [&](float* out, std::size_t count) -> std::string {
        if (std::string e = need(count); !e.empty()) return e;
        for (std::size_t i = 0; i < count; ++i)
            if (!Number(w[i + 1], out[i])) return "\"" + std::string(w[i + 1]) + "\" is not a number";
        return {};
    };
    auto flag = [&](bool& out) -> std::string {
        if (std::string e = need(1); !e.empty()) return e;
        if (!YesNo(w[1], out)) return "\"" + std::string(key) + "\" is yes or no, not \"" + std::string(w[1]) + "\"";
        return {};
    };
    auto count = [&](int& out) -> std::string {
        if (std::string e = need(1); !e.empty()) return e;
        int v = 0;
        if (!Integer(w[1], v) || v < 0 || v > 64) return "\"" + std::string(w[1]) + "\" is not a count from 0 to 64";
        out = v;
        return {};
    };
    if (key == "kind") {
        if (std::string e = need(1); !e.empty()) return e;
        if (w[1] == "walking")
            m.kind = MissionKind::Walking;
        else if (w[1] == "driving")
            m.kind = MissionKind::Driving;
        else if (w[1] == "other")
            m.kind = MissionKind::Other;
        else
            return "unknown kind \"" + std::string(w[1]) + "\"";
        // The flag is set only for a recognised word. A misspelt kind is therefore refused here,
        // and if no valid kind line stands in the block, the block is refused again on closing.
        b.hasKind = true;
        return {};
    }
    if (key == "area") {
        if (std::string e = need(1); !e.empty()) return e;
        m.area = std::string(w[1]);
        return {};
    }
    if (key == "player") {
        if (std::string e = need(1); !e.empty()) return e;
        if (w[1] != "guide" && w[1] != "bus") return "the player is guide or bus, not \"" + std::string(w[1]) + "\"";
        m.guideIsPlayer = w[1] == "guide";
        return {};
    }
    if (key == "start") {
        float v[3];
        if (std::string e = numbers(v, 3); !e.empty()) return e;
        // The first two values are the ground position and the third is the heading: "start 10 -4
        // 90" starts at (10, -4) with heading 90. A second start line replaces the first.
        m.start = {v[0], v[1]};
        m.heading = v[2];
        b.hasStart = true;
        return {};
    }
    if (key == "parked") {
        float v[3];
        if (std::string e = numbers(v, 3); !e.empty()) return e;
        m.parkedAt = {v[0], v[1]};
        m.parkedHeading = v[2];
        // A parked place is optional, so its flag lives in the parameters for later readers and
        // closing the block does not ask for it.
        m.hasParked = true;
        return {};
    }
    if (key == "goal") {
        // The word and the two numbers are counted together, which is why the numbers are read by
        // hand from the third word on.
        if (std::string e = need(3); !e.empty()) return e;
        if (w[1] == "volume")
            m.goal = GoalKind::Volume;
        else if (w[1] == "bay")
            m.goal = GoalKind::Bay;
        else if (w[1] == "ring")
            m.goal = GoalKind::Ring;
        else
            return "unknown goal \"" + std::string(w[1]) + "\"";
        float v[2];
        for (int i = 0; i < 2; ++i)
            if (!Number(w[i + 2], v[i])) return "\"" + std::string(w[i + 2]) + "\" is not a number";
        m.goalAt = {v[0], v[1]};
        b.hasGoal = true;
        return {};
    }
    // Both keys may be repeated, and each line adds one more point to its list.
    if (key == "obstacle" || key == "prop") {
        float v[2];
        if (std::string e = numbers(v, 2); !e.empty()) return e;
        (key == "obstacle" ? m.obstacles : m.props).push_back({v[0], v[1]});
        return {};
    }
    if (key == "water") {
        float v[4];
        if (std::string e = numbers(v, 4); !e.empty()) return e;
        if (v[2] <= 0.0f || v[3] <= 0.0f) return "a water area needs a positive width and depth";
        m.water.push_back({{v[0], v[1]}, {v[2], v[3]}});
        return {};
    }
    if (key == "route") {
        // Pairs of ground coordinates; further route lines continue the route.
        const std::string where = "scene " + std::to_string(m.scene) + " \"route\": ";
        // Zero needs its own test because it is even and would otherwise pass as a complete set of
        // pairs.
        if (n == 0 || n % 2 != 0) return where + "takes pairs of x z values, not " + std::to_string(n) + " values";
        // The points are collected on the side and joined to the route only when the whole line is
        // good, so a bad pair drops its line and never leaves half of it behind.
        std::vector<engine::Vec2> points;
        for (std::size_t i = 0; i < n; i += 2) {
            float v[2];
            for (std::size_t k = 0; k < 2; ++k)
                if (!Number(w[i + k + 1], v[k])) return where + "\"" + std::string(w[i + k + 1]) + "\" is not a number";
            // The limit itself is allowed: 300 passes on either axis and 301 is refused.
            if (std::abs(v[0]) > kTownHalfSize || std::abs(v[1]) > kTownHalfSize)
                return where + "the point " + std::to_string(static_cast<int>(v[0])) + " " +
                       std::to_string(static_cast<int>(v[1])) + " lies outside the town";
            points.push_back({v[0], v[1]});
        }
        m.route.insert(m.route.end(), points.begin(), points.end());
        return {};
    }
    if (key == "traffic") return count(m.traffic);
    // This key takes a number of logs from 0 to 64, not yes or no.
    if (key == "trailer") return count(m.trailerLogs);
    if (key == "lights") return flag(m.lights);
    if (key == "tourists") return flag(m.tourists);
    if (key == "doors") return flag(m.doors);
    if (key == "zoo") return flag(m.zoo);
    if (key == "airliner") return flag(m.airliner);
    return "unknown key \"" + std::string(key) + "\"";
}

}  // namespace

// These are the same words the "kind" key accepts, so a message can be compared directly with the
// file.
const char* KindName(MissionKind kind) {
    switch (kind) {
        case MissionKind::Walking:
            return "walking";
        case MissionKind::Driving:
            return "driving";
        default:
            return "other";
    }
}

MissionTable MissionTable::Parse(std::string_view text, std::string_view source) {
    MissionTable table;
    const std::string where(source);
    // Every refusal goes through here, so the count and the log agree. It counts reasons, not
    // lines: one block can add several.
    auto refuse = [&](int line, const std::string& why) {
        ++table.refused_;
        engine::Log::Error(where + " line " + std::to_string(line) + ": " + why);
    };
    std::optional<Block> block;
    // Ends the open block and does nothing when there is none. Only the first failed check is
    // reported. The search for a repeat sees stored blocks only, so the first good block of a
    // scene wins, and a block that follows a refused one for the same scene can still be accepted.
    auto close = [&] {
        if (!block) return;
        Block& b = *block;
        const MissionParams& m = b.params;
        std::string why;
        if (!b.hasKind)
            why = "has no kind";
        else if (!b.hasStart)
            why = "has no start";
        else if (!b.hasGoal)
            why = "has no goal";
        else if (m.kind != KindOfScene(m.scene))
            why = std::string("is ") + KindName(m.kind) + " but scene " + std::to_string(m.scene) + " is a " +
                  KindName(KindOfScene(m.scene)) + " scene";
        else if (m.kind == MissionKind::Walking && !m.guideIsPlayer)
            why = "is a walking scene with the bus as its player";
        else if (m.kind == MissionKind::Driving && m.guideIsPlayer)
            why = "is a driving scene with the guide as its player";
        else if (table.Find(m.scene))
            why = "repeats an earlier block";
        if (why.empty())
            table.missions_.push_back(m);
        else
            refuse(b.line, "scene " + std::to_string(m.scene) + " " + why + "; the block is left out");
        // The references above point into the block, so it can be cleared only after their last
        // use. Clearing it also after a refusal keeps a second close from handling it again.
        block.reset();
    };
    int lineNo = 0;
    std::size_t pos = 0;
    // Running up to and including the size lets the last line be read without a newline after it.
    // For "a\nb" the position goes 0, 2, 4 and the loop stops at 4, past the size of 3. A final
    // newline only yields one more empty line, which is skipped.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string_view> w = Words(line);
        if (w.empty()) continue;
        if (w[0].front() == '[') {
            int scene = 0;
            // "[scene 7]" splits into "[scene" and "7]", and the bracket is cut off before the
            // number is read. A blank before the bracket makes three words and is refused, and so
            // is a missing number.
            const bool ok = w.size() == 2 && w[0] == "[scene" && w[1].size() > 1 && w[1].back() == ']' &&
                            Integer(w[1].substr(0, w[1].size() - 1), scene);
            // The earlier block is closed before the new header is judged. After a bad header no
            // block is open, so the lines below it are refused as standing outside and cannot slip
            // into the previous scene.
            close();
            if (!ok) {
                refuse(lineNo, "a block opens with \"[scene N]\"");
                continue;
            }
            if (scene < GameScenes::kFirstMission || scene > GameScenes::kLastMission) {
                refuse(lineNo, "scene " + std::to_string(scene) + " is not a mission scene (3 to 27)");
                continue;
            }
            block = Block{};
            block->params.scene = scene;
            block->params.kind = KindOfScene(scene);
            // Without a player line the bus is the player in driving scenes and the guide in the
            // others, which already agrees with the checks made on closing.
            block->params.guideIsPlayer = block->params.kind != MissionKind::Driving;
            block->line = lineNo;
            continue;
        }
        if (!block) {
            refuse(lineNo, "\"" + std::string(w[0]) + "\" stands outside a \"[scene N]\" block");
            continue;
        }
        if (std::string why = ReadLine(w, *block); !why.empty()) refuse(lineNo, why);
    }
    // No header follows the last block, so it has to be closed here or it would be lost.
    close();
    // Blocks may stand in the file in whatever order they like. Scenes are unique by now, so the
    // sorted order is fully determined.
    std::sort(table.missions_.begin(), table.missions_.end(),
              [](const MissionParams& a, const MissionParams& b) { return a.scene < b.scene; });
    return table;
}

// A file that cannot be read gives an empty table and an error in the log, so callers get a usable
// result for which Find returns null. The file object stays alive until Parse is done, as the
// words being read are views into its text.
MissionTable MissionTable::Load(const engine::Resources& resources) {
    std::optional<engine::TextResource> file = resources.LoadText(kPath);
    if (!file) {
        engine::Log::Error(std::string("The mission table ") + kPath +
                           " could not be read; the missions have no world");
        return {};
    }
    return Parse(file->text(), kPath);
}

// Parse also uses this while the list is still unsorted, so it searches from the front and does
// not rely on order. The pointer leads into the table's own list and is valid only while that
// table lives unchanged.
const MissionParams* MissionTable::Find(int scene) const {
    for (const MissionParams& m : missions_)
        if (m.scene == scene) return &m;
    return nullptr;
}

// Both ends of the range are included. An empty result means that every mission scene has a stored
// block; a refused block counts as absent.
std::vector<int> MissionTable::Missing() const {
    std::vector<int> out;
    for (int s = GameScenes::kFirstMission; s <= GameScenes::kLastMission; ++s)
        if (!Find(s)) out.push_back(s);
    return out;
}

}  // namespace scenes
