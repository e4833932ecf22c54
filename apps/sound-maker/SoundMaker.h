#pragma once
// SoundMaker: the game's sounds, synthesised: menu and level music (seamless loops of a chord
// progression with a melody), the interface click, the typing tick, the bus engine (a loop of
// whole cycles, so any playback pitch keeps it seamless) and the arrival chime. Every sound is
// fully determined by its name; 16-bit PCM at 44.1 kHz, mono. Any thread (no shared state).
//
//   Sound                       samples and format of one sound
//   Catalogue()                 the resource path of every sound the game plays, with its maker
//   Make(path)                  the sound for a catalogue path; empty samples for another path
//   WaveBytes(sound)            a RIFF/WAVE file's bytes
//   WriteWave(file, sound)      atomic write; false with the reason in `error`

#include <cstdint>
#include <string>
#include <vector>

namespace sound_maker {

inline constexpr int kSampleRate = 44100;

struct Sound {
    int sampleRate = kSampleRate;
    int channels = 1;
    std::vector<std::int16_t> samples;  // interleaved when channels > 1
    double seconds() const {
        return samples.empty() ? 0.0 : static_cast<double>(samples.size()) / channels / sampleRate;
    }
};

struct Entry {
    const char* path;  // resource path, without the ".wav" the file adds
    Sound (*make)();
    bool loops;  // played as a loop: its end runs on into its start
};

const std::vector<Entry>& Catalogue();
Sound Make(const std::string& path);
std::vector<std::uint8_t> WaveBytes(const Sound& sound);
bool WriteWave(const std::string& file, const Sound& sound, std::string& error);

}  // namespace sound_maker
