#include "apps/sound-maker/SoundMaker.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/ReplaceFile.h"

namespace sound_maker {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kSampleRate;

using Buffer = std::vector<double>;

double MidiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }
std::size_t At(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

// A small linear congruential generator: the same noise on every run and machine.
class Noise {
public:
    double Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }

private:
    std::uint32_t state_ = 12345u;
};

// Adds a tone at `hz` from `start` for `length` seconds: harmonics with the given weights, an
// attack and a release (linear), and an exponential decay (0: none). Wraps round the end of the
// buffer when `wrap` (loops).
void AddTone(Buffer& out, double start, double length, double hz, double gain, std::initializer_list<double> partials,
             double attack, double release, double decay, bool wrap = false) {
    const std::size_t first = At(start), count = At(length);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t index = first + i;
        if (index >= out.size()) {
            if (!wrap) break;
            index %= out.size();
        }
        const double t = static_cast<double>(i) / kRate;
        double env = std::min(1.0, t / attack) * std::min(1.0, (length - t) / release);
        if (decay > 0.0) env *= std::exp(-t / decay);
        double v = 0.0;
        int k = 1;
        for (double w : partials) v += w * std::sin(2.0 * kPi * hz * k++ * t);
        out[index] += gain * env * v;
    }
}

// A circular echo: each sample also sounds `delay` and 2 x `delay` later, wrapping round the
// end, so a loop stays seamless.
Buffer Echo(const Buffer& dry, double delay, double feedback) {
    const std::size_t d = At(delay), n = dry.size();
    Buffer wet(dry);
    for (std::size_t i = 0; i < n; ++i)
        wet[i] += feedback * dry[(i + n - d % n) % n] + feedback * feedback * dry[(i + n - (2 * d) % n) % n];
    return wet;
}

Sound ToPcm(const Buffer& b, double peak) {
    double top = 0.0;
    for (double v : b) top = std::max(top, std::fabs(v));
    const double scale = top > 0.0 ? peak * 32767.0 / top : 0.0;
    Sound s;
    s.samples.reserve(b.size());
    for (double v : b) s.samples.push_back(static_cast<std::int16_t>(std::lround(v * scale)));
    return s;
}

// One bar per chord: a pad of the chord's three notes, the root an octave down as the bass, and
// a melody of `notes` per bar (0 = rest). Loops seamlessly.
struct Progression {
    double barSeconds;
    std::vector<std::array<int, 3>> chords;  // MIDI notes
    std::vector<std::vector<int>> melody;    // one list per bar
    bool beat;                               // a soft off-beat tick
};

Buffer Play(const Progression& p) {
    Buffer out(At(p.barSeconds * static_cast<double>(p.chords.size())), 0.0);
    Noise noise;
    for (std::size_t bar = 0; bar < p.chords.size(); ++bar) {
        const double t0 = p.barSeconds * static_cast<double>(bar);
        for (int note : p.chords[bar])
            AddTone(out, t0, p.barSeconds, MidiHz(note), 0.16, {1.0, 0.25, 0.08}, 0.08, 0.12, 0.0);
        AddTone(out, t0, p.barSeconds, MidiHz(p.chords[bar][0] - 12), 0.35, {1.0, 0.15}, 0.02, 0.1, 1.2);
        const auto& line = p.melody[bar];
        const double step = p.barSeconds / static_cast<double>(line.size());
        for (std::size_t k = 0; k < line.size(); ++k)
            if (line[k] > 0)
                AddTone(out, t0 + step * static_cast<double>(k), step * 1.6, MidiHz(line[k]), 0.3, {1.0, 0.4, 0.1},
                        0.005, 0.05, 0.35, true);
        if (p.beat)
            for (int k = 0; k < 4; ++k) {
                const std::size_t first = At(t0 + p.barSeconds * (k + 0.5) / 4.0);
                for (std::size_t i = 0; i < At(0.04) && first + i < out.size(); ++i)
                    out[first + i] += 0.08 * noise.Next() * std::exp(-static_cast<double>(i) / (kRate * 0.008));
            }
    }
    return Echo(out, p.barSeconds / 4.0 * 3.0, 0.25);
}

// C major, calm: C - Am - F - G, 1.5 s a bar.
Sound MenuMusic() {
    const Progression p{1.5,
                        {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}},
                        {{72, 76, 79, 76}, {72, 0, 76, 72}, {69, 72, 77, 72}, {74, 71, 67, 0}},
                        false};
    return ToPcm(Play(p), 0.6);
}

// G major, livelier: G - D - Em - C, 2 s a bar, eight notes a bar and an off-beat tick.
Sound LevelMusic() {
    const Progression p{2.0,
                        {{55, 59, 62}, {50, 54, 57}, {52, 55, 59}, {48, 52, 55}},
                        {{79, 74, 71, 74, 79, 0, 78, 79},
                         {78, 74, 69, 74, 78, 0, 76, 74},
                         {76, 71, 67, 71, 76, 79, 78, 76},
                         {72, 76, 79, 0, 76, 74, 71, 0}},
                        true};
    return ToPcm(Play(p), 0.6);
}

// A short bright click: two high partials that die within a few milliseconds.
Sound Click() {
    Buffer b(At(0.03), 0.0);
    AddTone(b, 0.0, 0.03, 1800.0, 1.0, {1.0}, 0.0005, 0.005, 0.004);
    AddTone(b, 0.0, 0.03, 3100.0, 0.5, {1.0}, 0.0005, 0.005, 0.003);
    return ToPcm(b, 0.5);
}

// A typewriter-like tick: a burst of noise over a low knock, shorter than the typing interval.
Sound Typing() {
    Buffer b(At(0.035), 0.0);
    Noise noise;
    double smooth = 0.0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        smooth += (noise.Next() - smooth) * 0.5;
        b[i] = smooth * std::exp(-static_cast<double>(i) / (kRate * 0.004));
    }
    AddTone(b, 0.0, 0.035, 700.0, 0.6, {1.0}, 0.0005, 0.01, 0.006);
    return ToPcm(b, 0.4);
}

// A diesel idle: 50 harmonics-rich cycles a second, their loudness pulsing with the firing at
// 12.5 Hz; one second of whole cycles, so the loop (and any playback pitch) is seamless.
Sound BusEngine() {
    Buffer b(At(1.0), 0.0);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.0;
        for (int k = 1; k <= 12; ++k) v += std::sin(2.0 * kPi * 50.0 * k * t + 0.7 * k) / k;
        const double firing = 0.75 + 0.25 * std::sin(2.0 * kPi * 12.5 * t);
        b[i] = v * firing + 0.3 * std::sin(2.0 * kPi * 25.0 * t);
    }
    return ToPcm(b, 0.5);
}

// A bell-like chime rising C - E - G - C, for reaching the destination.
Sound Destination() {
    Buffer b(At(1.8), 0.0);
    const int notes[] = {84, 88, 91, 96};
    for (int k = 0; k < 4; ++k)
        AddTone(b, 0.13 * k, 1.8 - 0.13 * k, MidiHz(notes[k]), 1.0, {1.0, 0.0, 0.35, 0.0, 0.12}, 0.003, 0.2, 0.45);
    return ToPcm(b, 0.6);
}

void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xffu));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xffu));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xffffu);
    Put16(b, v >> 16);
}
void PutTag(std::vector<std::uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

}  // namespace

const std::vector<Entry>& Catalogue() {
    static const std::vector<Entry> entries{
        {"Audio/menu music", MenuMusic, true}, {"Audio/level music", LevelMusic, true},
        {"Audio/click", Click, false},         {"Audio/typing", Typing, false},
        {"Audio/bus engine", BusEngine, true}, {"destination", Destination, false},
    };
    return entries;
}

Sound Make(const std::string& path) {
    for (const Entry& e : Catalogue())
        if (path == e.path) return e.make();
    return {};
}

std::vector<std::uint8_t> WaveBytes(const Sound& s) {
    const std::uint32_t data = static_cast<std::uint32_t>(s.samples.size() * 2);
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(s.channels * 2);
    std::vector<std::uint8_t> b;
    b.reserve(44 + data);
    PutTag(b, "RIFF");
    Put32(b, 36 + data);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, static_cast<std::uint32_t>(s.channels));
    Put32(b, static_cast<std::uint32_t>(s.sampleRate));
    Put32(b, static_cast<std::uint32_t>(s.sampleRate) * blockAlign);
    Put16(b, blockAlign);
    Put16(b, 16);
    PutTag(b, "data");
    Put32(b, data);
    for (std::int16_t v : s.samples) Put16(b, static_cast<std::uint16_t>(v));
    return b;
}

bool WriteWave(const std::string& file, const Sound& sound, std::string& error) {
    const std::vector<std::uint8_t> bytes = WaveBytes(sound);
    const char* step = "";
    if (!engine::ReplaceFile(file, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, step)) {
        error = "cannot write " + file + " (" + step + ": " + std::strerror(errno) + ")";
        return false;
    }
    return true;
}

}  // namespace sound_maker
