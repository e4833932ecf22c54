#pragma once
// AudioClip: a sound by resource path, shared by the sources that play it. Immutable after
// loading; main thread only.
//
// Load(path) reads the resource through the current engine's resources root (the file `path`,
// else `path` + ".wav"): a RIFF/WAVE file
// gives its length from its header; any other readable file is a clip of unknown length (0).
// A path that cannot be read gives a silent clip of length 0 (logged). Silent(name, seconds)
// makes a named silent clip of a given length (headless content, tests).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

class AudioClip {
public:
    const std::string& name() const { return name_; }
    // Seconds; 0 when unknown.
    float length() const { return length_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    bool loaded() const { return loaded_; }
    // PCM samples of a WAVE clip with 8- or 16-bit samples (interleaved, little-endian as in the
    // file); empty for other clips, which a device plays as silence of their length.
    const std::vector<unsigned char>& pcm() const { return pcm_; }
    int bitsPerSample() const { return bits_; }

    static std::shared_ptr<const AudioClip> Silent(std::string name, float seconds);
    // Cached per path for the lifetime of the process (see ClearCache).
    static std::shared_ptr<const AudioClip> Load(std::string_view path);
    // Whether Load(path) finds a file or a registered clip (it logs nothing).
    static bool Available(std::string_view path);
    // Registers a clip under a path, so Load(path) returns it (headless content, tests).
    static void Register(std::string path, std::shared_ptr<const AudioClip> clip);
    static void ClearCache();
    // Reads the length of a RIFF/WAVE file's bytes; nothing on malformed data.
    static std::shared_ptr<const AudioClip> FromWave(std::string name, const std::vector<unsigned char>& bytes);

private:
    std::string name_;
    float length_ = 0.0f;
    int channels_ = 0;
    int sampleRate_ = 0;
    int bits_ = 0;
    bool loaded_ = false;
    std::vector<unsigned char> pcm_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine::audio
