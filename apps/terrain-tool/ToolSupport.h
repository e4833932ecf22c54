#pragma once
// Shared pieces of the terrain-tool commands: failures with exit codes, reading and loading
// documents with the resources root, formatting floats.

#include <memory>
#include <stdexcept>
#include <string>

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
    std::string resources;  // empty: FILE's path up to its last "Resources/", else FILE's folder
    bool randomize = false;
    float seed = 0.0f;
    float frequencyScale = 1.0f;
};

// Sets the resources root for `options` and reads FILE as a text resource (its path inside the
// root when it lies there). Throws ToolError(1).
noise::TextAsset ReadAsset(const LoadOptions& options);
// LoadTextAsset with the options; the log lines of the load go to standard error. Throws
// ToolError(1) with the failure line.
std::shared_ptr<noise::TerrainModule> LoadDocument(const LoadOptions& options);
// The document as the file holds it, without rebuilding (no seeds or scales applied).
std::shared_ptr<noise::TerrainModule> ReadDocument(const std::string& file);
// Drops the port arrays of every node of a document, so a graph with a cycle is freed.
void Release(const std::shared_ptr<noise::TerrainModule>& doc);
// The shortest decimal that reads back to the same float.
std::string FormatFloat(float f);

}  // namespace terrain_tool
