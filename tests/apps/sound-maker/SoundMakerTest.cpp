// The game's sounds: the committed files are what sound-maker makes (byte for byte), the
// engine's audio loads each as the format it was written in, and each sound has the shape its
// use needs (audible, unclipped, loops that run on into their start, ticks shorter than the
// typing interval).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "apps/sound-maker/SoundMaker.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/HeadlessEngine.h"

using namespace sound_maker;

namespace {

std::vector<std::uint8_t> ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double Rms(const Sound& s) {
    double sum = 0.0;
    for (std::int16_t v : s.samples) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(s.samples.size())) / 32768.0;
}

// Mean absolute step between neighbouring samples.
double MeanStep(const Sound& s) {
    double sum = 0.0;
    for (std::size_t i = 1; i < s.samples.size(); ++i) sum += std::abs(s.samples[i] - s.samples[i - 1]);
    return sum / static_cast<double>(s.samples.size() - 1);
}

}  // namespace

TEST(SoundMaker, CommittedFilesAreWhatTheMakerWrites) {
    ASSERT_EQ(Catalogue().size(), 6u);
    for (const Entry& e : Catalogue()) {
        SCOPED_TRACE(e.path);
        const std::vector<std::uint8_t> committed = ReadFile(std::string(TG_CONTENT_DIR) + "/" + e.path + ".wav");
        ASSERT_FALSE(committed.empty()) << "run sound-maker --out content";
        EXPECT_TRUE(WaveBytes(e.make()) == committed) << "the file differs from a fresh make";
    }
    EXPECT_TRUE(Make("Audio/unknown").samples.empty());
}

TEST(SoundMaker, TheEngineLoadsEverySoundByItsResourcePath) {
    engine::LogCapture log;
    engine::Engine e(testsupport::HeadlessOptions(true, TG_CONTENT_DIR));
    engine::audio::AudioClip::ClearCache();
    std::size_t bytes = 0;
    for (const Entry& entry : Catalogue()) {
        SCOPED_TRACE(entry.path);
        EXPECT_TRUE(engine::audio::AudioClip::Available(entry.path));
        const auto clip = engine::audio::AudioClip::Load(entry.path);
        const Sound made = entry.make();
        ASSERT_TRUE(clip->loaded());
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->sampleRate(), kSampleRate);
        EXPECT_EQ(clip->bitsPerSample(), 16);
        EXPECT_NEAR(clip->length(), made.seconds(), 1e-4);
        EXPECT_EQ(clip->pcm().size(), made.samples.size() * 2);
        bytes += clip->pcm().size();
    }
    EXPECT_LT(bytes, 2u * 1024u * 1024u);
    EXPECT_FALSE(engine::audio::AudioClip::Available("Audio/none"));
    EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
    engine::audio::AudioClip::ClearCache();
}

TEST(SoundMaker, EachSoundFitsItsUse) {
    struct Case {
        const char* path;
        double minSeconds, maxSeconds;
        double minRms;
    };
    // Music: a few seconds of loop; the engine a short loop; interface sounds shorter than the
    // briefing's 0.15 s between typed characters.
    const Case cases[] = {
        {"Audio/menu music", 4.0, 10.0, 0.05}, {"Audio/level music", 4.0, 10.0, 0.05}, {"Audio/click", 0.01, 0.1, 0.02},
        {"Audio/typing", 0.01, 0.1, 0.02},     {"Audio/bus engine", 0.5, 2.0, 0.1},    {"destination", 0.8, 3.0, 0.03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Sound s = Make(c.path);
        ASSERT_FALSE(s.samples.empty());
        EXPECT_GE(s.seconds(), c.minSeconds);
        EXPECT_LE(s.seconds(), c.maxSeconds);
        EXPECT_GT(Rms(s), c.minRms);
        int peak = 0;
        for (std::int16_t v : s.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_LT(peak, 32000);  // headroom: nothing clips
        bool loops = false;
        for (const Entry& e : Catalogue())
            if (std::string(e.path) == c.path) loops = e.loops;
        if (loops) {
            // The end runs on into the start: no jump larger than the sound's usual steps.
            const double seam = std::abs(s.samples.front() - s.samples.back());
            EXPECT_LT(seam, 4.0 * MeanStep(s) + 64.0);
        } else {
            // One-shots fade out to silence.
            EXPECT_LT(std::abs(s.samples.back()), 200);
        }
    }
}
