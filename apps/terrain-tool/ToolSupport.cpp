#include "apps/terrain-tool/ToolSupport.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "apps/terrain-tool/DocumentJson.h"
#include "noise/NoiseLog.h"
#include "noise/TerrainModuleSerializer.h"

namespace terrain_tool {

namespace fs = std::filesystem;
using namespace noise;

namespace {

fs::path DefaultRoot(const fs::path& file) {
    const std::string s = file.generic_string();
    auto at = s.rfind("Resources/");
    if (at != std::string::npos) return fs::path(s.substr(0, at + 9));
    fs::path parent = file.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// Collects the noise log while it lives.
class LogCapture {
public:
    LogCapture() {
        NoiseLog::SetSink([this](LogLevel level, std::string_view line) {
            lines.emplace_back(level, std::string(line));
        });
    }
    ~LogCapture() { NoiseLog::SetSink({}); }
    std::vector<std::pair<LogLevel, std::string>> lines;
};

}  // namespace

TextAsset ReadAsset(const LoadOptions& o) {
    fs::path file(o.file);
    fs::path root = o.resources.empty() ? DefaultRoot(file) : fs::path(o.resources);
    TerrainResources::SetRoot(root);
    std::string why;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) throw ToolError(1, o.file + ": no such file");
    auto bytes = TerrainResources::ReadFile(file, why);
    if (!bytes) throw ToolError(1, why);
    TextAsset asset{o.file, std::move(*bytes)};
    // Inside the root, the file is known by its resource path (as macro nodes name it).
    fs::path realRoot = fs::weakly_canonical(root, ec), realFile = fs::weakly_canonical(file, ec);
    fs::path rel = realFile.lexically_relative(realRoot);
    if (!ec && !rel.empty() && *rel.begin() != "..") asset.path = rel.replace_extension().generic_string();
    return asset;
}

std::shared_ptr<TerrainModule> LoadDocument(const LoadOptions& o) {
    TextAsset asset = ReadAsset(o);
    std::shared_ptr<TerrainModule> doc;
    std::vector<std::pair<LogLevel, std::string>> lines;
    {
        LogCapture capture;
        doc = TerrainModule::LoadTextAsset(&asset, o.randomize, o.seed, o.frequencyScale);
        lines = std::move(capture.lines);
    }
    if (!doc) throw ToolError(1, o.file + ": " + (lines.empty() ? std::string("load failed") : lines.back().second));
    for (const auto& [level, line] : lines)
        std::fprintf(stderr, "terrain-tool: %s: %s\n", o.file.c_str(), line.c_str());
    return doc;
}

std::shared_ptr<TerrainModule> ReadDocument(const std::string& file) {
    LoadOptions o;
    o.file = file;
    TextAsset asset = ReadAsset(o);
    std::string error;
    auto doc = TerrainModuleSerializer::Read(asset.bytes, error);
    if (!doc) throw ToolError(1, file + ": Terrain Module file could not be loaded. " + asset.path + ": " + error);
    return doc;
}

void Release(const std::shared_ptr<TerrainModule>& doc) {
    if (!doc) return;
    for (const auto& n : AllNodes(*doc)) n->ClearInputs();
    for (const auto& n : doc->nodes)
        if (n) n->ClearInputs();
}

std::string FormatFloat(float f) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

}  // namespace terrain_tool
