/*
 * Keeps named integers in memory and stores them as a text file with a header, one key=value line
 * per entry, and an end line holding the count and a checksum. SetFile loads an existing file
 * through ReadFile and Parse; Save writes Serialize's text through WriteReplacing. Changes only
 * set dirty_ until Save succeeds. When a loaded file is damaged or too large, keepFile_ stops Save
 * from overwriting it; for a damaged file the block ends once a copy has been put aside.
 */
#include "engine/core/PreferencesStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/ReplaceFile.h"

namespace engine {

namespace {

std::uint32_t Crc32(std::string_view data) {
    // Built once, on the first call: each entry is the outcome of eight bit steps for one byte
    // value, so the loop below needs one lookup per byte.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : data) c = table[(c ^ ch) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

constexpr std::string_view kHeader = "prefs 1\n";

// Escapes the characters that would break the line format, such as space, newline, '=' and '%'
// itself. The key "a b=c" becomes "a%20b%3Dc". Reading bytes as unsigned keeps the hex index
// within 0 to 15 for values above 127.
std::string EncodeKey(std::string_view key) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char ch : key) {
        if (ch > ' ' && ch <= '~' && ch != '%' && ch != '=') {
            out += static_cast<char>(ch);
        } else {
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
    return out;
}

// Reverses EncodeKey and rejects raw characters that EncodeKey would have escaped. An empty result
// also counts as failure, and `out` may hold a partial key when false is returned.
bool DecodeKey(std::string_view enc, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < enc.size(); ++i) {
        char ch = enc[i];
        if (ch == '%') {
            // Both hex digits must be present: in "a%4" the escape starts at index 1, and 1 + 2
            // reaches the size 3, so it is refused.
            if (i + 2 >= enc.size()) return false;
            auto hexval = [](char h) -> int {
                if (h >= '0' && h <= '9') return h - '0';
                if (h >= 'A' && h <= 'F') return h - 'A' + 10;
                if (h >= 'a' && h <= 'f') return h - 'a' + 10;
                return -1;
            };
            int hi = hexval(enc[i + 1]), lo = hexval(enc[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (ch > ' ' && ch <= '~' && ch != '=') {
            out += ch;
        } else {
            return false;
        }
    }
    return !out.empty();
}

// Reads at most `limit` bytes; `tooLarge` when the file holds more.
bool ReadFile(const std::filesystem::path& p, std::size_t limit, std::string& out, bool& tooLarge) {
    out.clear();
    tooLarge = false;
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[16384];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            // close may change errno, and Load reports the read error from it.
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return false;
        }
        if (n == 0) break;
        // Checked before appending, so `out` never grows past the limit; a file of exactly `limit`
        // bytes is still accepted.
        if (out.size() + static_cast<std::size_t>(n) > limit) {
            tooLarge = true;
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (tooLarge) out.clear();
    // Also true for a file that is too large, so callers have to look at `tooLarge` before using
    // `out`.
    return true;
}

}  // namespace

PreferencesStore::PreferencesStore(std::filesystem::path file) { SetFile(std::move(file)); }

void PreferencesStore::SetFile(std::filesystem::path file) {
    file_ = std::move(file);
    std::error_code ec;
    // A missing file is no error: nothing is loaded and the values in memory stay. An empty path
    // means there is no file at all.
    if (!file_.empty() && std::filesystem::exists(file_, ec)) Load();
}

std::int32_t PreferencesStore::GetInt(std::string_view key, std::int32_t fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

// Setting the value a key already has leaves dirty_ alone, so it does not cause a save.
void PreferencesStore::SetInt(std::string_view key, std::int32_t value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), value);
    else if (it->second == value)
        return;
    else
        it->second = value;
    dirty_ = true;
}

bool PreferencesStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PreferencesStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}

void PreferencesStore::DeleteAll() {
    if (!values_.empty()) dirty_ = true;
    values_.clear();
}

// The map is sorted, so equal contents give equal bytes. The checksum covers the entry lines only,
// not the header or the end line. One entry a=1 gives the header, "a=1", then "end 1" followed by
// the checksum in eight hex digits.
std::string PreferencesStore::Serialize(const std::map<std::string, std::int32_t, std::less<>>& values) {
    std::string body;
    for (const auto& [k, v] : values) {
        body += EncodeKey(k);
        body += '=';
        body += std::to_string(v);
        body += '\n';
    }
    char tail[64];
    std::snprintf(tail, sizeof tail, "end %zu %08x\n", values.size(), Crc32(body));
    return std::string(kHeader) + body + tail;
}

// Skips unreadable entry lines and goes on, so the result holds whatever could be recovered. An
// empty `problem` is the sign that the file was intact; a bad header gives up at once with no
// entries.
std::map<std::string, std::int32_t, std::less<>> PreferencesStore::Parse(std::string_view text, std::string& problem) {
    std::map<std::string, std::int32_t, std::less<>> out;
    problem.clear();
    // Keeps the first problem only; later ones are often its consequences.
    auto note = [&](std::string what) {
        if (problem.empty()) problem = std::move(what);
    };
    if (text.substr(0, kHeader.size()) != kHeader) {
        note("not a preferences file (bad header)");
        return out;
    }
    std::size_t pos = kHeader.size();
    std::size_t bodyStart = pos;
    bool ended = false;
    std::size_t line = 1;
    while (pos < text.size()) {
        ++line;
        std::size_t nl = text.find('\n', pos);
        bool complete = nl != std::string_view::npos;
        std::string_view l = text.substr(pos, complete ? nl - pos : std::string_view::npos);
        std::size_t lineStart = pos;
        pos = complete ? nl + 1 : text.size();
        // Cannot be mistaken for an entry, since encoded keys hold no space: a key named "end" is
        // written as "end=5".
        if (l.rfind("end ", 0) == 0) {
            ended = true;
            std::size_t count = 0;
            unsigned crc = 0;
            if (!complete || std::sscanf(std::string(l).c_str(), "end %zu %x", &count, &crc) != 2) {
                note("damaged end line");
            } else {
                // `out` holds distinct keys, so a skipped or repeated line shows up here as a
                // different count.
                if (count != out.size()) note("entry count does not match the end line");
                if (crc != Crc32(text.substr(bodyStart, lineStart - bodyStart))) note("checksum mismatch");
            }
            if (pos < text.size()) note("data after the end line");
            break;
        }
        auto eq = l.find('=');
        std::string key;
        std::int32_t value = 0;
        // A last line without its newline is refused even if it looks valid: "a=12" may be the
        // front part of "a=123".
        if (!complete || eq == std::string_view::npos || !DecodeKey(l.substr(0, eq), key)) {
            note("unreadable line " + std::to_string(line));
            continue;
        }
        std::string_view num = l.substr(eq + 1);
        auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), value);
        // The whole text has to be one number in range: "12x", an empty value and an overflowing
        // number are all refused.
        if (ec != std::errc() || p != num.data() + num.size() || num.empty()) {
            note("unreadable value on line " + std::to_string(line));
            continue;
        }
        // When a key is repeated, the last line wins.
        out[key] = value;
    }
    if (!ended) note("truncated (no end line)");
    return out;
}

// Returns true only for an intact file. After damage it returns false although the recovered
// entries are already in use; after a read error the earlier values stay.
bool PreferencesStore::Load() {
    if (file_.empty()) return false;
    std::string text;
    bool tooLarge = false;
    if (!ReadFile(file_, kMaxFileBytes, text, tooLarge)) {
        Log::Error("preferences store: cannot read " + file_.string() + ": " + std::strerror(errno));
        return false;
    }
    keepFile_ = false;
    damagedBytes_.clear();
    if (tooLarge) {
        values_.clear();
        dirty_ = false;
        // With values_ now empty, a later Save would otherwise replace the large file with an
        // almost empty one.
        keepFile_ = true;
        keepReason_ = "it is larger than " + std::to_string(kMaxFileBytes) + " bytes";
        Log::Error("preferences store: " + file_.string() + " is larger than " + std::to_string(kMaxFileBytes) +
                   " bytes; not read, and left as it is");
        return false;
    }
    std::string problem;
    values_ = Parse(text, problem);
    dirty_ = false;
    if (problem.empty()) return true;
    Log::Error("preferences store: " + file_.string() + " is damaged (" + problem + "); recovered " +
               std::to_string(values_.size()) + " entries");
    // Kept in memory so that Save can try the copy again if the attempt below fails.
    damagedBytes_ = std::move(text);
    keepFile_ = true;
    KeepDamagedCopy();
    // Marks the recovered entries as unsaved, since the file on disk still has the damaged form.
    dirty_ = true;
    return false;
}

// Writes the original bytes to a file with ".damaged" added to its name. Success lifts the block
// on saving and frees the bytes; failure keeps both for the next try.
bool PreferencesStore::KeepDamagedCopy() {
    std::filesystem::path aside = file_;
    aside += ".damaged";
    const char* what = "";
    if (!WriteReplacing(aside, damagedBytes_, what)) {
        keepReason_ = "no copy of the damaged file could be made";
        Log::Error("preferences store: could not copy the damaged " + file_.string() + " to " + aside.string() + " (" +
                   what + ": " + std::strerror(errno) + "); the damaged file is left in place");
        return false;
    }
    keepFile_ = false;
    damagedBytes_.clear();
    return true;
}

bool PreferencesStore::WriteReplacing(const std::filesystem::path& target, std::string_view data, const char*& what) {
    // The cast below relies on both enums numbering their steps alike; this pins the value of
    // Rename at compile time.
    static_assert(static_cast<int>(SaveStep::Rename) == static_cast<int>(ReplaceStep::Rename));
    return ReplaceFile(target, data, what, [this](ReplaceStep s) { return Fail(static_cast<SaveStep>(s)); });
}

bool PreferencesStore::Save() {
    // A store without a file counts as saved, so callers need no special case.
    if (file_.empty()) return true;
    // Tries the copy again before refusing. A file that was too large has no bytes kept, so it
    // goes straight to the refusal below.
    if (keepFile_ && !damagedBytes_.empty()) KeepDamagedCopy();
    if (keepFile_) {
        ++failedSaves_;
        Log::Error("preferences store: not saved to " + file_.string() + ": " + keepReason_ +
                   "; the file on disk is kept as it is");
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    const char* what = "";
    if (!WriteReplacing(file_, Serialize(values_), what)) {
        // dirty_ stays set on this path, so the changes still count as unsaved.
        ++failedSaves_;
        Log::Error("preferences store: save to " + file_.string() + " failed at " + what + " (" + std::strerror(errno) +
                   "); the previous file is kept");
        return false;
    }
    // The new file is in place; flushing the folder makes the rename itself durable.
    errno = EIO;
    if (!Fail(SaveStep::FlushFolder)) {
        // A bare file name has an empty parent path, which open could not use, so the current
        // folder stands in.
        std::filesystem::path dir = file_.parent_path().empty() ? "." : file_.parent_path();
        int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    } else {
        // Only logged and not counted in failedSaves_, because the new file is already in place.
        Log::Error("preferences store: could not flush the folder of " + file_.string());
    }
    dirty_ = false;
    return true;
}

// The first source that is set wins: `dir`, ENGINE_PREFS_DIR, XDG_DATA_HOME, HOME, then the
// current folder. Only the XDG and HOME paths add the app name: HOME=/home/u with app "demo" gives
// /home/u/.local/share/demo/preferences.txt.
std::filesystem::path PreferencesStore::DefaultFile(std::string_view app,
                                                    const std::optional<std::filesystem::path>& dir) {
    const char* fileName = "preferences.txt";
    if (dir) return *dir / fileName;
    if (const char* env = std::getenv("ENGINE_PREFS_DIR"); env && *env) return std::filesystem::path(env) / fileName;
    // A relative path here is ignored and the search moves on to HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / std::string(app) / fileName;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / std::string(app) / fileName;
    return std::filesystem::path(".") / fileName;
}

}  // namespace engine
