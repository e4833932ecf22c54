#pragma once
// ReplaceFile: writes a whole file so that readers see either the old contents or the new ones:
// a temporary file beside the target (created anew, never through an existing name or link),
// written, flushed to disk, then renamed over the target. A failure removes the temporary file
// and leaves the old target whole. Any thread (distinct targets).

#include <filesystem>
#include <functional>
#include <string_view>

namespace engine {

// The steps of a replacing write, in order (for fault-injection tests).
enum class ReplaceStep { OpenTemp, Write, Flush, Close, Rename };

// Writes `data` to `target`; false with `failedStep` ("open", "write", "flush", "close",
// "rename") and errno set. `failAt`, when given, is asked before each step and fails it by
// returning true (a write made to fail is left half done, as an interrupted one would be).
bool ReplaceFile(const std::filesystem::path& target, std::string_view data, const char*& failedStep,
                 const std::function<bool(ReplaceStep)>& failAt = {});

}  // namespace engine
