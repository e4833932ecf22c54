#pragma once
// Shared pieces of the terrain-tool commands: failures with exit codes, reading and loading
// documents with the resources root, bounded numeric flags, writing outputs, formatting floats.
// Main thread only (the resources root of the noise library is process-wide).

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "noise/TerrainModule.h"

namespace terrain_tool {

// A failure that ends the program: the line for standard error and the exit code
// (1 a load or write failure, 2 bad usage).
class ToolError : public std::runtime_error {
public:
    ToolError(int code, const std::string& line) : std::runtime_error(line), code_(code) {}
    int Code() const { return code_; }

private:
    int code_;
};

struct LoadOptions {
    std::string file;
    // Empty: the nearest folder at or above FILE's that holds the files FILE's macro nodes name,
    // else FILE's path up to its last "Resources/", else FILE's folder.
    std::string resources;
    bool randomize = false;
    std::optional<float> seed;  // none: the document's own seed
    float frequencyScale = 1.0f;
};

// The help text of --resources.
inline constexpr const char* kResourcesHelp =
    "Resources root for macro files (default: the nearest folder at or above FILE's that holds "
    "the files its macro nodes name, else FILE's path up to its last Resources/, else FILE's folder)";

// Sets the resources root for `options` and reads FILE as a text resource (its path inside the
// root when it lies there). Throws ToolError(1) when FILE is missing, a directory or unreadable.
noise::TextAsset ReadAsset(const LoadOptions& options);
// LoadTextAsset with the options; the log lines of the load go to standard error. Throws
// ToolError(1) with the failure line, and with one summary line naming the missing files and
// --resources when macro files could not be found.
std::shared_ptr<noise::TerrainModule> LoadDocument(const LoadOptions& options);
// The document as the file holds it, without rebuilding (no seeds or scales applied).
std::shared_ptr<noise::TerrainModule> ReadDocument(const std::string& file);
// Drops the port arrays of every node of a document, so a graph with a cycle is freed.
void Release(const std::shared_ptr<noise::TerrainModule>& doc);
// The shortest decimal that reads back to the same float.
std::string FormatFloat(float f);

// A check for a finite number from `lo` to `hi` (NaN and infinities refused); the limits show in
// --help.
CLI::Validator FiniteRange(double lo, double hi);
// --seed and --frequency-scale of a command that loads a document (--randomize when asked).
void AddSeedOptions(CLI::App* sub, LoadOptions& options, bool randomize);

// Writes `bytes` to `path` through a temporary file beside it; throws ToolError(1) with the
// reason on failure.
void WriteOutput(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace terrain_tool
