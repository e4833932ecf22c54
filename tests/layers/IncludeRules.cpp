/*
 * Decides whether one source file may include another, from a table that gives each folder the
 * folders it may use. FolderOf turns a path into a table folder, and Check looks up that folder's
 * rule and compares it with the folder of the included header. An empty result means the include
 * is allowed; otherwise the text says what was included and why it is refused. A project path
 * outside the table is refused as well, so a new folder needs a rule before its files pass.
 */
#include "tests/layers/IncludeRules.h"

#include <algorithm>
#include <array>

namespace layers {

namespace {

// A folder added here gets the default core-and-math rule in Rules() and becomes usable by each
// folder whose rule is built with EngineAnd. The array size has to grow with it.
constexpr std::array<std::string_view, 10> kEngine{
    "engine/core",  "engine/math",   "engine/physics", "engine/navigation", "engine/animation",
    "engine/audio", "engine/render", "engine/ui",      "engine/platform",   "engine/controls"};

std::vector<std::string_view> EngineAnd(std::initializer_list<std::string_view> more) {
    std::vector<std::string_view> out(kEngine.begin(), kEngine.end());
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

// Folders that may use nothing outside the standard library but what their rule names.
bool StandardOnly(std::string_view folder) { return folder == "noise" || folder == "noise/nrbf"; }

// An empty list still has to read well in a message: "noise/nrbf may use only the standard library
// and nothing but itself".
std::string Join(const std::vector<std::string_view>& parts) {
    if (parts.empty()) return "nothing but itself";
    std::string out;
    for (std::string_view p : parts) {
        if (!out.empty()) out += ", ";
        out += p;
    }
    return out;
}

}  // namespace

const std::vector<FolderRule>& Rules() {
    // The table is built on the first call and lives until the program ends, so callers may keep
    // references to its rules.
    static const std::vector<FolderRule> rules = [] {
        std::vector<FolderRule> r;
        r.push_back({"engine/math", {}});
        r.push_back({"engine/core", {"engine/math"}});
        // Core, math and platform have rules of their own. A second entry for them would be
        // ignored, since Check takes the first rule with a matching name.
        for (std::string_view f : kEngine)
            if (f != "engine/core" && f != "engine/math" && f != "engine/platform")
                r.push_back({f, {"engine/core", "engine/math"}});
        // The device layer sits on top of the engine: its advert stand-in draws in the GUI pass.
        r.push_back({"engine/platform", {"engine/core", "engine/math", "engine/ui"}});
        r.push_back({"noise/nrbf", {}});
        r.push_back({"noise", {"noise/nrbf"}});
        r.push_back({"planet", EngineAnd({"noise", "noise/nrbf"})});
        r.push_back({"vehicle", EngineAnd({})});
        r.push_back({"game_shell", EngineAnd({})});
        r.push_back({"gameplay", EngineAnd({"game_shell", "vehicle"})});
        // Permissions are not passed on: scenes may use gameplay, yet it must also name game_shell
        // and vehicle to include them directly.
        r.push_back({"scenes", EngineAnd({"gameplay", "game_shell", "vehicle"})});
        r.push_back({"autoplay", EngineAnd({"scenes", "gameplay", "game_shell", "vehicle"})});
        // The final `true` lets these folders include any folder in the table, so their lists stay
        // empty.
        for (std::string_view f : {"apps/gltf", "apps/terrain-tool", "apps/tourist-guide", "apps/planet-viewer",
                                   "apps/texture-maker", "apps/sound-maker", "tests", "tests/support", "bench", "fuzz"})
            r.push_back({f, {}, true});
        return r;
    }();
    return rules;
}

const std::vector<KnownEdge>& KnownPlatformEdgesToRemove() {
    // With no entries, no include is excused. An entry would excuse one exact pair of file and
    // header, not a folder.
    static const std::vector<KnownEdge> edges{};
    return edges;
}

std::optional<std::string_view> FolderOf(std::string_view path) {
    std::optional<std::string_view> best;
    for (const FolderRule& rule : Rules()) {
        const std::string_view f = rule.folder;
        // The slash after the prefix keeps "noisy/a.h" out of "noise", and the size test makes
        // reading that character valid. "noise/nrbf/a.h" matches both "noise" and "noise/nrbf";
        // the longer one wins, whatever the table order.
        const bool inside = path.size() > f.size() && path.substr(0, f.size()) == f && path[f.size()] == '/';
        if (inside && (!best || f.size() > best->size())) best = f;
    }
    return best;
}

bool IsStandardHeader(std::string_view name) {
    static constexpr std::array<std::string_view, 12> kCHeaders{"assert.h", "float.h",  "limits.h", "math.h",
                                                                "stddef.h", "stdint.h", "stdio.h",  "stdlib.h",
                                                                "string.h", "errno.h",  "stdarg.h", "time.h"};
    // A name with a slash is never standard here, so <sys/types.h> is refused for the folders
    // limited to the standard library.
    if (name.empty() || name.find('/') != std::string_view::npos) return false;
    if (name.find('.') == std::string_view::npos) return true;                       // <vector>, <cstdint>
    if (name.size() > 8 && name.substr(name.size() - 8) == "intrin.h") return true;  // <immintrin.h>
    return std::find(kCHeaders.begin(), kCHeaders.end(), name) != kCHeaders.end();
}

std::string Check(const Edge& edge) {
    const std::string shown =
        edge.file + " includes " + (edge.angled ? "<" : "\"") + edge.written + (edge.angled ? ">" : "\"") + ": ";
    const auto from = FolderOf(edge.file);
    if (!from) return shown + "the file is in no folder of the include table (a new folder joins the table)";
    // The search always finds a rule, because FolderOf returns only folders taken from this same
    // table.
    const auto rule =
        std::find_if(Rules().begin(), Rules().end(), [&](const FolderRule& r) { return r.folder == *from; });

    // With no header path there is only the written name to judge, and just the StandardOnly
    // folders are limited in that case.
    if (edge.header.empty()) {
        if (StandardOnly(*from) && !IsStandardHeader(edge.written))
            return shown + std::string(*from) + " may use only the standard library and " + Join(rule->mayUse);
        return {};
    }
    const auto to = FolderOf(edge.header);
    if (!to) return shown + "the header is in no folder of the include table";
    if (*to == *from || rule->anything) return {};
    if (std::find(rule->mayUse.begin(), rule->mayUse.end(), *to) != rule->mayUse.end()) return {};
    for (const KnownEdge& k : KnownPlatformEdgesToRemove())
        if (k.file == edge.file && k.include == edge.header) return {};
    return shown + std::string(*from) + " may not use " + std::string(*to) + " (" + std::string(*from) + " may use " +
           Join(rule->mayUse) + ")";
}

}  // namespace layers
