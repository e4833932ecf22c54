#pragma once
// Resources: files loaded by path relative to one resources root, and templates registered by
// path. A path that would leave the root (a ".." part, an absolute path, a link pointing
// outside) loads nothing and logs why. Main thread only (Resolve and LoadText are also safe
// from other threads once the root is set).

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Template.h"

namespace engine {

// A text resource: its raw bytes, unchanged.
struct TextResource {
    std::string path;
    std::vector<std::uint8_t> bytes;
    std::string_view text() const { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }
};

class Resources {
public:
    Resources() = default;
    explicit Resources(std::filesystem::path root) { SetRoot(std::move(root)); }

    void SetRoot(std::filesystem::path root);
    const std::filesystem::path& root() const { return root_; }

    // The file inside the root for `relative`, or nothing (logged) when it would leave the root.
    // The file need not exist.
    std::optional<std::filesystem::path> Resolve(std::string_view relative) const;
    // The file's bytes, or nothing (logged) when refused or unreadable. Files larger than
    // maxBytes are refused.
    std::optional<TextResource> LoadText(std::string_view relative, std::size_t maxBytes = 256u * 1024u * 1024u) const;
    bool Exists(std::string_view relative) const;

    void RegisterTemplate(std::string path, Template t);
    // The template registered under `path`, or an empty template (logged).
    Template LoadTemplate(std::string_view path) const;
    bool HasTemplate(std::string_view path) const;

private:
    std::filesystem::path root_;
    std::filesystem::path canonicalRoot_;
    // Resolve without logging: the path, or nothing with the reason in `why`.
    std::optional<std::filesystem::path> Check(std::string_view relative, const char*& why) const;

    std::map<std::string, Template, std::less<>> templates_;
};

}  // namespace engine
