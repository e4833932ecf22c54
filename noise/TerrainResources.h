#pragma once
// TextAsset and TerrainResources: text resources of the noise library, found by path relative
// to one resources root (noise/ has no engine, so it resolves its own resource paths).
//
// A resource path names a file without its extension ("Terrains/Hills" is
// <root>/Terrains/Hills.txt, or .bytes). A path that is empty, absolute, holds a ".." component
// or a NUL byte, or resolves (through links) outside the root loads nothing; the reason says why.
// Threads: set the root before loading; loading may run on any thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace noise {

// A text resource: its resource path and raw bytes.
struct TextAsset {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

class TerrainResources {
public:
    // Largest text resource that is read (bigger files are refused, not truncated).
    static constexpr std::uintmax_t kMaxTextBytes = 8u << 20;

    // The resources root; the current directory until set.
    static void SetRoot(std::filesystem::path root);
    static std::filesystem::path Root();

    // The text resource at `resourcePath`, or nothing with `why` set ("no text resource
    // Terrains/Hills", "resource path leaves the resources root: ../x", ...).
    static std::optional<TextAsset> LoadText(std::string_view resourcePath, std::string& why);

    // The file a resource path names inside the root, or nothing with `why` set. The file
    // exists and is a regular file inside the root.
    static std::optional<std::filesystem::path> Resolve(std::string_view resourcePath, std::string& why);

    // Reads a whole file of at most kMaxTextBytes; nothing with `why` set on failure.
    static std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& file, std::string& why);
};

}  // namespace noise
