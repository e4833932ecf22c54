/*
 * Turns resource paths and WAVE bytes into shared clips. Load looks in the process-wide cache
 * first, then resolves the path to a file, parses its bytes with FromWave and caches the result,
 * even when that is only a fallback clip. Register writes to the same cache, so a registered clip
 * is found before a file of that path.
 */
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine::audio {
namespace {

// std::less<> lets find() take a string_view without building a string.
std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> c;
    return c;
}

std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// The resource file of a clip path: the path itself, else the path with ".wav"; "" for none.
std::string FileOf(const Resources& resources, std::string_view path) {
    if (resources.Exists(path)) return std::string(path);
    std::string wav = std::string(path) + ".wav";
    if (resources.Exists(wav)) return wav;
    return {};
}

}  // namespace

bool AudioClip::Available(std::string_view path) {
    if (Cache().find(path) != Cache().end()) return true;
    Engine* e = Engine::CurrentOrNull();
    return e && !FileOf(e->resources(), path).empty();
}

std::shared_ptr<const AudioClip> AudioClip::Silent(std::string name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name_ = std::move(name);
    c->length_ = seconds > 0.0f ? seconds : 0.0f;
    c->loaded_ = true;
    return c;
}

// Walks the chunks after the 12-byte header until it meets "data". The "fmt " chunk has to come
// before it, since the length is computed from its fields; other chunks are skipped.
std::shared_ptr<const AudioClip> AudioClip::FromWave(std::string name, const std::vector<unsigned char>& b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return nullptr;
    std::size_t pos = 12;
    int channels = 0, rate = 0, bits = 0;
    bool haveFmt = false;
    while (pos + 8 <= b.size()) {
        const std::uint32_t size = U32(b.data() + pos + 4);
        const std::size_t body = pos + 8;
        // The loop condition guarantees body <= b.size(), so this subtraction cannot wrap.
        if (size > b.size() - body) return nullptr;
        if (std::memcmp(b.data() + pos, "fmt ", 4) == 0 && size >= 16) {
            channels = U16(b.data() + body + 2);
            rate = static_cast<int>(U32(b.data() + body + 4));
            bits = U16(b.data() + body + 14);
            haveFmt = true;
        } else if (std::memcmp(b.data() + pos, "data", 4) == 0) {
            if (!haveFmt || channels <= 0 || rate <= 0 || bits <= 0) return nullptr;
            // For 16-bit stereo at 44100 Hz a frame is 2 * 2 = 4 bytes, so 176400 data bytes give
            // 176400 / 4 / 44100 = 1 second.
            const double frameBytes = static_cast<double>(channels) * (bits / 8.0);
            auto c = std::make_shared<AudioClip>();
            c->name_ = std::move(name);
            c->channels_ = channels;
            c->sampleRate_ = rate;
            c->length_ = static_cast<float>(size / frameBytes / rate);
            c->bits_ = bits;
            c->loaded_ = true;
            // Other formats keep their length but leave pcm_ empty. OpenAlBackend relies on this,
            // as it only tells 8 from 16 bits and mono from stereo.
            if ((bits == 8 || bits == 16) && (channels == 1 || channels == 2))
                c->pcm_.assign(b.begin() + static_cast<std::ptrdiff_t>(body),
                               b.begin() + static_cast<std::ptrdiff_t>(body + size));
            return c;
        }
        // RIFF pads chunks to an even size: a chunk of 5 bytes moves pos on by 6.
        pos = body + size + (size & 1u);
    }
    return nullptr;
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::shared_ptr<const AudioClip> clip;
    Engine* e = Engine::CurrentOrNull();
    std::optional<TextResource> res;
    if (e) {
        const std::string file = FileOf(e->resources(), path);
        if (!file.empty()) res = e->resources().LoadText(file);
    }
    if (res) {
        clip = FromWave(std::string(path), res->bytes);
        // The file was readable but is no usable WAVE, so the clip counts as loaded with length 0;
        // in the branch for unreadable paths loaded_ stays false.
        if (!clip) {
            auto c = std::make_shared<AudioClip>();
            c->name_ = std::string(path);
            c->loaded_ = true;
            clip = c;
        }
    } else {
        Log::Error("AudioClip: cannot load \"" + std::string(path) + "\"; a silent clip is used");
        auto c = std::make_shared<AudioClip>();
        c->name_ = std::string(path);
        clip = c;
    }
    // Fallback clips are cached too, so a bad path is logged once and not tried again until
    // ClearCache.
    cache.emplace(std::string(path), clip);
    return clip;
}

void AudioClip::Register(std::string path, std::shared_ptr<const AudioClip> clip) {
    Cache()[std::move(path)] = std::move(clip);
}

void AudioClip::ClearCache() { Cache().clear(); }

}  // namespace engine::audio
