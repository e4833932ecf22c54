/*
 * Turns relative names into paths under one root and reads files through them, and keeps a
 * separate in-memory table of templates. Check makes the decision for both Resolve, which logs a
 * refusal, and Exists, which stays silent; LoadText builds on Resolve. SetRoot must come first,
 * since Check compares against the canonical root stored there.
 */
#include "engine/core/Resources.h"

#include <fstream>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

void Resources::SetRoot(fs::path root) {
    root_ = std::move(root);
    std::error_code ec;
    canonicalRoot_ = fs::weakly_canonical(root_, ec);
    // Check needs a root to compare with even when resolving fails, so the purely lexical form
    // stands in.
    if (ec) canonicalRoot_ = root_.lexically_normal();
}

std::optional<fs::path> Resources::Check(std::string_view relative, const char*& why) const {
    why = nullptr;
    auto refuse = [&](const char* reason) -> std::optional<fs::path> {
        why = reason;
        return std::nullopt;
    };
    if (relative.empty()) return refuse("(empty)");
    if (relative.find('\0') != std::string_view::npos) return refuse("(contains a NUL byte)");
    fs::path rel{std::string(relative)};
    // Joining a rooted path with operator/ would discard root_ and yield the rooted path itself.
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return refuse("(absolute path)");
    for (const auto& part : rel)
        if (part == "..") return refuse("(leaves the resources root)");
    fs::path full = root_ / rel;
    // Links may point anywhere: the resolved target must still lie inside the root.
    std::error_code ec;
    fs::path real = fs::weakly_canonical(full, ec);
    if (ec) return refuse("(cannot be resolved)");
    // The comparison goes part by part, not by characters: with root /srv/res, the path
    // /srv/res2/a fails at "res2" although the text begins alike. An empty part comes from a
    // trailing slash on the root and matches nothing in the resolved path, so it is passed over.
    auto r = canonicalRoot_.begin();
    auto p = real.begin();
    for (; r != canonicalRoot_.end(); ++r, ++p) {
        if (r->empty()) continue;
        if (p == real.end() || *p != *r) return refuse("(a link leads outside the resources root)");
    }
    // The unresolved path is returned; the canonical one serves only for the comparison.
    return full;
}

std::optional<fs::path> Resources::Resolve(std::string_view relative) const {
    const char* why = nullptr;
    auto path = Check(relative, why);
    if (!path) Log::Error("resource path refused: \"" + std::string(relative) + "\" " + why);
    return path;
}

std::optional<TextResource> Resources::LoadText(std::string_view relative, std::size_t maxBytes) const {
    auto path = Resolve(relative);
    if (!path) return std::nullopt;
    std::error_code ec;
    if (!fs::is_regular_file(*path, ec)) {
        Log::Error("resource not found: \"" + std::string(relative) + "\"");
        return std::nullopt;
    }
    auto size = fs::file_size(*path, ec);
    // The size is checked before the buffer is allocated, so an oversized file costs no memory.
    if (ec || size > maxBytes) {
        Log::Error("resource too large or unreadable: \"" + std::string(relative) + "\"");
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    TextResource res;
    res.path = std::string(relative);
    res.bytes.resize(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(res.bytes.data()), static_cast<std::streamsize>(size))) {
        Log::Error("resource could not be read: \"" + std::string(relative) + "\"");
        return std::nullopt;
    }
    return res;
}

bool Resources::Exists(std::string_view relative) const {
    const char* why = nullptr;
    auto path = Check(relative, why);
    std::error_code ec;
    return path && fs::exists(*path, ec);
}

// Registering a path again replaces the earlier template.
void Resources::RegisterTemplate(std::string path, Template t) { templates_[std::move(path)] = std::move(t); }

bool Resources::HasTemplate(std::string_view path) const { return templates_.find(path) != templates_.end(); }

Template Resources::LoadTemplate(std::string_view path) const {
    auto it = templates_.find(path);
    if (it == templates_.end()) {
        Log::Error("template not found: \"" + std::string(path) + "\"");
        return {};
    }
    return it->second;
}

}  // namespace engine
