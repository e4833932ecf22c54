/*
 * Maps a resource name to a file under one process-wide root and loads its bytes. LoadText chains
 * Resolve, which vets the name and finds the real file, and ReadFile, which checks the size and
 * then reads; the first step to fail fills `why` and ends the load. The root is the only shared
 * state. It is read and written under a mutex and handed out by copy, so a load already past
 * Resolve is unaffected by a later SetRoot.
 */
#include "noise/TerrainResources.h"

#include <fstream>
#include <mutex>
#include <system_error>

namespace noise {

namespace fs = std::filesystem;

namespace {
// Function-local statics are built on first use, so SetRoot and Root also work when called during
// another file's static initialisation.
std::mutex& RootMutex() {
    static std::mutex m;
    return m;
}
fs::path& RootPath() {
    static fs::path root = ".";
    return root;
}

// True when `inner` (canonical) is `outer` (canonical) or lies below it.
bool Inside(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    // Compares whole components, not characters: /data/res2 is not inside /data/res, although the
    // string is a prefix match.
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}
}  // namespace

void TerrainResources::SetRoot(fs::path root) {
    std::lock_guard<std::mutex> lock(RootMutex());
    RootPath() = std::move(root);
}

fs::path TerrainResources::Root() {
    std::lock_guard<std::mutex> lock(RootMutex());
    return RootPath();
}

std::optional<fs::path> TerrainResources::Resolve(std::string_view resourcePath, std::string& why) {
    const std::string name(resourcePath);
    if (name.empty()) {
        why = "empty resource path";
        return std::nullopt;
    }
    if (name.find('\0') != std::string::npos) {  // the system calls would stop at it
        why = "resource path holds a NUL byte";
        return std::nullopt;
    }
    fs::path rel(name);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
        why = "resource path is absolute: " + name;
        return std::nullopt;
    }
    // Refuses any "..", even one that would stay below the root, such as a/../b.
    for (const auto& part : rel) {
        if (part == "..") {
            why = "resource path leaves the resources root: " + name;
            return std::nullopt;
        }
    }
    std::error_code ec;
    // The root must be canonical too, because Inside compares it component by component with a
    // canonical file path.
    fs::path root = fs::canonical(Root(), ec);
    if (ec) {
        why = "resources root " + Root().string() + " is not readable: " + ec.message();
        return std::nullopt;
    }
    for (const char* ext : {".txt", ".bytes"}) {
        // The extension is appended to the name, not substituted, so "Hills.v2" looks for
        // Hills.v2.txt. When both files exist, .txt wins over .bytes.
        fs::path candidate = root / (name + ext);
        if (!fs::exists(candidate, ec)) continue;
        // Follows links, so the check below judges where the file really lies.
        fs::path real = fs::canonical(candidate, ec);
        if (ec) continue;
        if (!Inside(real, root)) {
            why = "resource path leaves the resources root: " + name;
            return std::nullopt;
        }
        if (!fs::is_regular_file(real, ec)) {
            why = "resource " + name + " is not a file";
            return std::nullopt;
        }
        return real;
    }
    why = "no text resource " + name;
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> TerrainResources::ReadFile(const fs::path& file, std::string& why) {
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    if (ec) {
        why = file.string() + ": " + ec.message();
        return std::nullopt;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (size > kMaxTextBytes) {
        why = file.string() + ": file of " + std::to_string(size) + " bytes exceeds the limit of " +
              std::to_string(kMaxTextBytes);
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = file.string() + ": cannot be opened";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank after its size was taken gives a short read, which is reported as a
    // failure, not returned as partial data.
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
        why = file.string() + ": read failed";
        return std::nullopt;
    }
    return bytes;
}

std::optional<TextAsset> TerrainResources::LoadText(std::string_view resourcePath, std::string& why) {
    auto file = Resolve(resourcePath, why);
    if (!file) return std::nullopt;
    auto bytes = ReadFile(*file, why);
    if (!bytes) return std::nullopt;
    return TextAsset{std::string(resourcePath), std::move(*bytes)};
}

}  // namespace noise
