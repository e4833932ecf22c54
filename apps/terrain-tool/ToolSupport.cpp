/*
 * Loads terrain documents for the subcommands and holds their common helpers for options, number
 * formatting and output. LoadDocument goes through ReadAsset, which checks the file, chooses the
 * resources root and names the asset; the root has to be set before the load because macro nodes
 * look up their files under it. Log lines captured during the load become the error message or are
 * passed on to standard error. ReadDocument is the plainer route that only deserialises. Failures
 * are thrown as ToolError, and documents that are dropped go through Release first.
 */
#include "apps/terrain-tool/ToolSupport.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <vector>

#include "apps/terrain-tool/DocumentJson.h"
#include "apps/terrain-tool/OutputFile.h"
#include "noise/MacroNode.h"
#include "noise/NoiseLog.h"
#include "noise/TerrainModuleSerializer.h"

namespace terrain_tool {

namespace fs = std::filesystem;
using namespace noise;

namespace {

// Has to match the start of the logged message exactly. LoadDocument cuts it off to get the
// missing path; if the texts drifted apart, a missing macro would be printed as an ordinary log
// line and the load would pass.
constexpr std::string_view kMacroFailure = "MacroNode: Terrain module could not be loaded from ";

// Collects the noise log while it lives.
class LogCapture {
public:
    // The sink holds this object's address, so the object must stay where it is for as long as it
    // captures.
    LogCapture() {
        NoiseLog::SetSink(
            [this](LogLevel level, std::string_view line) { lines.emplace_back(level, std::string(line)); });
    }
    // Installs an empty sink; a sink set before the capture is not brought back.
    ~LogCapture() { NoiseLog::SetSink({}); }
    std::vector<std::pair<LogLevel, std::string>> lines;
};

// The resource paths ("terrains/Continents") the macro nodes of a stored document name.
std::vector<std::string> MacroResources(const std::vector<std::uint8_t>& bytes) {
    std::string error;
    auto doc = TerrainModuleSerializer::Read(bytes, error);
    std::vector<std::string> out;
    // An unreadable document yields no names. The caller goes on, and the real load reports the
    // error.
    if (!doc) return out;
    for (const auto& n : AllNodes(*doc))
        if (auto* m = dynamic_cast<const MacroNode*>(n.get())) {
            std::string why;
            if (auto r = TerrainModule::ResourcePathOf(m->path, why)) out.push_back(*r);
        }
    Release(doc);
    return out;
}

// Whether every resource of `names` is a file under `root`.
bool HoldsAll(const fs::path& root, const std::vector<std::string>& names) {
    // Changes the global resources root and leaves it changed, even on a mismatch. ReadAsset sets
    // the final root once DefaultRoot has returned.
    TerrainResources::SetRoot(root);
    for (const auto& n : names) {
        std::string why;
        if (!TerrainResources::Resolve(n, why)) return false;
    }
    return true;
}

// Picks a root when --resources is absent: first the nearest folder, going upwards, that holds all
// the macro files, then the path up to its last Resources folder, then the file's own folder. For
// /a/b/c.bytes naming macro terrains/X, it tries /a/b, then /a, then /.
fs::path DefaultRoot(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    fs::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    // Where a user keeps the files the macros name: the file's folder or one above it.
    const std::vector<std::string> macros = MacroResources(bytes);
    if (!macros.empty()) {
        fs::path at = fs::absolute(folder, ec);
        for (int depth = 0; !ec && depth < 64; ++depth) {
            if (HoldsAll(at, macros)) return at;
            // The top folder is its own parent, so the climb stops there after testing it.
            if (!at.has_relative_path()) break;
            at = at.parent_path();
        }
    }
    const std::string s = file.generic_string();
    auto at = s.rfind("Resources/");
    // Keeps the folder name without its slash: in Assets/Resources/terrains/a.bytes the match is
    // at 7, and the first 16 characters are Assets/Resources.
    if (at != std::string::npos) return fs::path(s.substr(0, at + 9));
    return folder;
}

// FILE as a regular file, or the reason why not.
void CheckInputFile(const std::string& file) {
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    // Tested before ec, because ec may be set for a missing file as well and would give a less
    // clear message.
    if (st.type() == fs::file_type::not_found) throw ToolError(1, file + ": no such file");
    if (ec) throw ToolError(1, file + ": " + ec.message());
    if (st.type() == fs::file_type::directory) throw ToolError(1, file + ": is a directory, not a terrain module file");
    if (st.type() != fs::file_type::regular) throw ToolError(1, file + ": not a regular file");
}

}  // namespace

TextAsset ReadAsset(const LoadOptions& o) {
    CheckInputFile(o.file);
    fs::path file(o.file);
    std::string why;
    auto bytes = TerrainResources::ReadFile(file, why);
    if (!bytes) throw ToolError(1, why);
    const fs::path root = o.resources.empty() ? DefaultRoot(file, *bytes) : fs::path(o.resources);
    TerrainResources::SetRoot(root);
    TextAsset asset{o.file, std::move(*bytes)};
    // Inside the root, the file is known by its resource path (as macro nodes name it).
    std::error_code ec;
    fs::path realRoot = fs::weakly_canonical(root, ec), realFile = fs::weakly_canonical(file, ec);
    fs::path rel = realFile.lexically_relative(realRoot);
    // With root /a/Resources, the file /a/Resources/terrains/x.bytes becomes terrains/x. A file
    // outside the root gives a relative path starting with .. and keeps the path the user typed.
    if (!ec && !rel.empty() && *rel.begin() != "..") asset.path = rel.replace_extension().generic_string();
    return asset;
}

// Returns a loaded document or throws; a document with missing macro files counts as a failure
// even though the load itself returned one.
std::shared_ptr<TerrainModule> LoadDocument(const LoadOptions& o) {
    TextAsset asset = ReadAsset(o);
    float seed = 0.0f;
    if (o.seed) {
        seed = *o.seed;
    } else {
        std::string error;
        // A first read just to learn the stored seed, since LoadTextAsset takes the seed as an
        // argument. If it fails, the seed stays 0 and the load below reports the problem.
        if (auto stored = TerrainModuleSerializer::Read(asset.bytes, error)) {
            seed = stored->seed;  // the document's own
            Release(stored);
        }
    }
    std::shared_ptr<TerrainModule> doc;
    std::vector<std::pair<LogLevel, std::string>> lines;
    {
        // The inner scope ends the capture before the lines are examined, so later log output is
        // not collected.
        LogCapture capture;
        doc = TerrainModule::LoadTextAsset(&asset, o.randomize, seed, o.frequencyScale);
        lines = std::move(capture.lines);
    }
    if (!doc) throw ToolError(1, o.file + ": " + (lines.empty() ? std::string("load failed") : lines.back().second));
    std::vector<std::string> missing;
    for (const auto& entry : lines) {
        const std::string& line = entry.second;
        // Keeps only lines that start with the prefix. A path named by several macro nodes is
        // listed once.
        if (line.rfind(kMacroFailure, 0) != 0) continue;
        const std::string path = line.substr(kMacroFailure.size());
        if (std::find(missing.begin(), missing.end(), path) == missing.end()) missing.push_back(path);
    }
    if (!missing.empty()) {
        Release(doc);
        std::string names;
        for (const auto& m : missing) names += (names.empty() ? "" : ", ") + m;
        throw ToolError(1, o.file + ": " + std::to_string(missing.size()) + " macro file" +
                               (missing.size() == 1 ? "" : "s") + " not found under the resources root " +
                               TerrainResources::Root().string() + ": " + names +
                               " (give --resources the folder that holds them)");
    }
    for (const auto& [level, line] : lines)
        std::fprintf(stderr, "terrain-tool: %s: %s\n", o.file.c_str(), line.c_str());
    return doc;
}

// Reads the stored document as it is: no resources root is chosen, and no seed or frequency scale
// is applied.
std::shared_ptr<TerrainModule> ReadDocument(const std::string& file) {
    CheckInputFile(file);
    std::string why;
    auto bytes = TerrainResources::ReadFile(file, why);
    if (!bytes) throw ToolError(1, why);
    std::string error;
    auto doc = TerrainModuleSerializer::Read(*bytes, error);
    if (!doc) throw ToolError(1, file + ": Terrain Module file could not be loaded. " + file + ": " + error);
    return doc;
}

// Unlinks the nodes so that references among them cannot keep them alive. AllNodes builds its full
// list before the first ClearInputs, so nodes reached only through inputs are still found; the
// second loop covers doc->nodes as well. The document cannot be evaluated afterwards. Null is
// accepted.
void Release(const std::shared_ptr<TerrainModule>& doc) {
    if (!doc) return;
    for (const auto& n : AllNodes(*doc)) n->ClearInputs();
    for (const auto& n : doc->nodes)
        if (n) n->ClearInputs();
}

std::string FormatFloat(float f) {
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back to the same float,
    // independent of locale: 0.1f gives 0.1.
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

// Accepts a number within the bounds, both included. The whole text must be consumed, so 1.5x is
// refused, and so are inf and 1e999, which strtod turns into infinity. An empty result string
// means valid to CLI11.
CLI::Validator FiniteRange(double lo, double hi) {
    std::ostringstream desc;
    desc << "FLOAT from " << lo << " to " << hi;
    return CLI::Validator(
        [lo, hi](std::string& text) -> std::string {
            const char* begin = text.c_str();
            char* end = nullptr;
            const double v = std::strtod(begin, &end);
            if (end == begin || *end != '\0') return "not a number: " + text;
            if (!std::isfinite(v)) return "not a finite number: " + text;
            if (v < lo || v > hi) {
                std::ostringstream o;
                o << "must be from " << lo << " to " << hi << ": " << text;
                return o.str();
            }
            return {};
        },
        desc.str());
}

// CLI11 keeps references to the fields of o, so o must outlive the parsing. With randomize false
// the --randomize flag is not offered at all.
void AddSeedOptions(CLI::App* sub, LoadOptions& o, bool randomize) {
    sub->add_option("--seed", o.seed, "Seed given to every generator (default: the document's own)")
        ->check(FiniteRange(-1e9, 1e9));
    if (randomize) sub->add_flag("--randomize", o.randomize, "Draw a random seed instead");
    sub->add_option("--frequency-scale", o.frequencyScale, "Factor applied to every generator frequency")
        ->default_val(1)
        ->check(FiniteRange(1e-6, 1e6));
}

// Turns ReplaceFile's false into a ToolError with code 1, so callers need no check of their own.
void WriteOutput(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::string why;
    if (!ReplaceFile(path, bytes, why)) throw ToolError(1, why);
}

}  // namespace terrain_tool
