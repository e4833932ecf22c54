#pragma once
// ReplaceFile: how terrain-tool writes every output. The bytes go to a new temporary file beside
// the target (created exclusively, never through a link), are flushed to disk and renamed over
// the target, so a failed write leaves the old file whole. A target that exists and is not a
// regular file (a directory, a device, a link) is never replaced, truncated or unlinked.
// Any thread (separate targets).

#include <cstdint>
#include <string>
#include <vector>

namespace terrain_tool {

// Writes `bytes` to `path`; false with `why` ("PATH: REASON") when any step fails.
bool ReplaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& why);

}  // namespace terrain_tool
