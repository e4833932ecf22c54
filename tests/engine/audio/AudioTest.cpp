/*
 * Exercises audio playback from clip parsing up to gain changes, on a headless engine whose output
 * goes to the silent backend. That backend makes no sound but records the events it gets, so the
 * tests step frames by a fixed 0.02 s and then compare played clips, live voices and gains with
 * exact lists. The clip cache, the listener volume and the backend's record are shared by the
 * whole process, so the fixture resets them around each test. Wave files are built in memory,
 * which lets header fields and sizes be controlled byte by byte.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/HeadlessEngine.h"

using namespace engine;
using namespace engine::audio;
namespace fs = std::filesystem;

namespace {

// A PCM WAVE file of `frames` frames.
std::vector<unsigned char> Wave(int channels, int rate, int bits, int frames) {
    // Sample bytes for all channels: 12000 frames of 2 channels at 24 bits give 12000 * 2 * 24 / 8
    // = 72000.
    const std::uint32_t data = static_cast<std::uint32_t>(frames * channels * bits / 8);
    std::vector<unsigned char> b;
    // Copies exactly four bytes, so a tag must have four characters; that is why "fmt " keeps its
    // trailing space.
    auto s = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    // WAVE numbers are little-endian, so the low byte goes first whatever the host's byte order.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto u16 = [&](int v) {
        b.push_back(static_cast<unsigned char>(v));
        b.push_back(static_cast<unsigned char>(v >> 8));
    };
    s("RIFF");
    // The RIFF size counts what follows this field: 4 for "WAVE", 8 + 16 for the format chunk and
    // 8 for the data chunk's header make 36, plus the samples.
    u32(36 + data);
    s("WAVE");
    s("fmt ");
    // Size of the format chunk's body, the six fields below: 2 + 2 + 4 + 4 + 2 + 2 = 16.
    u32(16);
    // Format tag 1 means uncompressed PCM.
    u16(1);
    u16(channels);
    u32(static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo at 16 bits gives 176400 and 4.
    u32(static_cast<std::uint32_t>(rate * channels * bits / 8));
    u16(channels * bits / 8);
    u16(bits);
    s("data");
    u32(data);
    b.resize(b.size() + data, 0);
    return b;
}

class AudioTest : public ::testing::Test {
protected:
    // The engine is built before this body runs, so clearing the record last gives each test an
    // empty one.
    AudioTest() : engine_(testsupport::HeadlessOptions()) {
        AudioClip::ClearCache();
        AudioListener::SetVolume(1.0f);
        SilentBackend().Clear();
    }
    // Runs while engine_ is still alive, and keeps a cached clip or a changed volume from reaching
    // the next test.
    ~AudioTest() override {
        AudioClip::ClearCache();
        AudioListener::SetVolume(1.0f);
    }
    // Configures the source while its object is inactive, because play-on-awake acts on activation
    // and must find the clip and the flag already set.
    AudioSource& Source(AudioClipRef clip = nullptr, bool playOnAwake = false) {
        auto& obj = engine_.scene().CreateObject("Speaker");
        obj.SetActive(false);
        auto& s = obj.AddComponent<AudioSource>();
        s.clip = std::move(clip);
        s.playOnAwake = playOnAwake;
        obj.SetActive(true);
        return s;
    }
    // Keeps the order of the gain events but not their voice, so the result is only clear when a
    // test uses one voice.
    std::vector<float> Gains() const {
        std::vector<float> out;
        for (const auto& e : SilentBackend().events())
            if (e.kind == AudioEvent::Kind::Gain) out.push_back(e.gain);
        return out;
    }
    Engine engine_;
};

}  // namespace

// Length is frames divided by rate, whatever the channels and bits: 22050 / 44100 = 0.5 s and
// 12000 / 48000 = 0.25 s.
TEST_F(AudioTest, WaveLengthFromTheHeaderAndMalformedFilesRejected) {
    struct Case {
        int channels, rate, bits, frames;
        float seconds;
    };
    for (const Case& c :
         {Case{1, 8000, 8, 8000, 1.0f}, Case{2, 44100, 16, 22050, 0.5f}, Case{2, 48000, 24, 12000, 0.25f}}) {
        auto clip = AudioClip::FromWave("w", Wave(c.channels, c.rate, c.bits, c.frames));
        ASSERT_TRUE(clip);
        EXPECT_FLOAT_EQ(clip->length(), c.seconds);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->sampleRate(), c.rate);
    }
    // 44 header bytes and 100 sample bytes. Cutting it to 50 leaves 6 of the 100 samples, byte 8
    // is the first letter of "WAVE", and the first 12 bytes end just before the format chunk.
    auto good = Wave(1, 8000, 8, 100);
    auto truncated = good;
    truncated.resize(50);  // data chunk claims more bytes than there are
    auto notWave = good;
    notWave[8] = 'X';
    auto noFmt = std::vector<unsigned char>(good.begin(), good.begin() + 12);
    for (const auto& bad : {truncated, notWave, noFmt, std::vector<unsigned char>{}})
        EXPECT_FALSE(AudioClip::FromWave("bad", bad));
}

TEST_F(AudioTest, ClipsLoadByResourcePathAndMissingOnesAreSilent) {
    // The process id keeps test processes that run at the same time out of each other's directory.
    const fs::path root = fs::temp_directory_path() / ("tg-audio-" + std::to_string(::getpid()));
    fs::create_directories(root / "Sounds");
    {
        // 1500 frames at 1000 Hz last 1.5 s. The stream is a temporary, so the file is closed
        // before the load below reads it.
        auto w = Wave(1, 1000, 8, 1500);
        std::ofstream(root / "Sounds/click.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(w.data()), static_cast<std::streamsize>(w.size()));
    }
    engine_.resources().SetRoot(root);
    auto click = AudioClip::Load("Sounds/click.wav");
    EXPECT_FLOAT_EQ(click->length(), 1.5f);
    EXPECT_EQ(AudioClip::Load("Sounds/click.wav"), click);  // cached
    // A path without the file's extension finds the .wav beside it.
    auto bare = AudioClip::Load("Sounds/click");
    EXPECT_TRUE(bare->loaded());
    EXPECT_FLOAT_EQ(bare->length(), 1.5f);
    EXPECT_EQ(bare->name(), "Sounds/click");
    LogCapture log;
    auto missing = AudioClip::Load("Sounds/none.wav");
    EXPECT_FALSE(missing->loaded());
    EXPECT_EQ(missing->length(), 0.0f);
    EXPECT_TRUE(log.Contains("AudioClip: cannot load \"Sounds/none.wav\"; a silent clip is used"));
    // The checks above are EXPECTs, so a failed one still gets here and the directory is removed.
    fs::remove_all(root);
}

TEST_F(AudioTest, PlayRunsForTheClipLengthOnRealTimeEvenWhenFrozen) {
    auto& s = Source(AudioClip::Silent("music", 1.0f));
    // If playback followed scaled time, the 55 frames below would advance it by only about
    // 0.000011 s and the clip would never end.
    engine_.time().SetTimeScale(0.00001f);
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    engine_.RunFrames(45, 0.02);  // 0.9 s
    EXPECT_TRUE(s.isPlaying());
    // 55 frames make 1.1 s in total, past the clip's 1 s.
    engine_.RunFrames(10, 0.02);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(SilentBackend().played(), (std::vector<std::string>{"music"}));
    EXPECT_EQ(SilentBackend().liveVoices(), 0);
}

TEST_F(AudioTest, LoopingPlaysUntilStoppedAndPauseResumes) {
    auto& s = Source(AudioClip::Silent("loop", 0.1f));
    s.loop = true;
    s.Play();
    // One second is ten times the clip's length, so a source that did not loop would have ended,
    // and time() must have wrapped to stay below 0.1.
    engine_.RunFrames(50, 0.02);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_LT(s.time(), 0.1f);
    // A paused source is not playing but still says it is paused, which sets it apart from a
    // stopped one.
    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.paused());
    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(SilentBackend().liveVoices(), 0);
}

TEST_F(AudioTest, OneShotsOverlapAndCountAsPlaying) {
    // No clip on the source itself: a one-shot brings its own, and each call gets its own voice,
    // even for the same clip.
    auto& s = Source();
    auto tick = AudioClip::Silent("tick", 0.1f);
    s.PlayOneShot(tick);
    s.PlayOneShot(tick);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(SilentBackend().liveVoices(), 2);
    // 6 * 0.02 = 0.12 s, just past the 0.1 s clip.
    engine_.RunFrames(6, 0.02);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(SilentBackend().played(), (std::vector<std::string>{"tick", "tick"}));
    EXPECT_EQ(SilentBackend().liveVoices(), 0);
}

TEST_F(AudioTest, PlayOnAwakeAndDisablingStops) {
    auto& s = Source(AudioClip::Silent("bgm", 10.0f), true);
    EXPECT_TRUE(s.isPlaying());
    s.object().SetActive(false);
    EXPECT_FALSE(s.isPlaying());
    LogCapture log;
    s.Play();  // a disabled source does not play
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(log.Contains("AudioSource: cannot play on a disabled source (Speaker)"));
    // Still a single entry, so the refused Play() never reached the backend.
    EXPECT_EQ(SilentBackend().played(), (std::vector<std::string>{"bgm"}));
}

TEST_F(AudioTest, GainFollowsVolumeMuteAndTheListenerAtOnce) {
    auto& s = Source(AudioClip::Silent("bgm", 10.0f));
    s.volume = 0.5f;
    s.Play();
    AudioListener::SetVolume(0.5f);
    s.mute = true;
    // volume and mute are plain fields, so a change to them is picked up by the next frame, while
    // the listener's setter acts at once.
    engine_.Frame(0.02);
    s.mute = false;
    engine_.Frame(0.02);
    AudioListener::SetVolume(2.0f);  // clamped
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    // Play gives 0.5 * 1. The listener's 0.5 gives 0.25 before any frame; had it waited for one,
    // the mute would have hidden it. Then come 0 for the mute, 0.25 after it, and 0.5 once the
    // listener is clamped to 1.
    EXPECT_EQ(Gains(), (std::vector<float>{0.5f, 0.25f, 0.0f, 0.25f, 0.5f}));
}

TEST_F(AudioTest, ListenerVolumeSurvivesASceneSwitch) {
    engine_.scenes().Register(0, "a", [](Scene&) {});
    engine_.scenes().Register(1, "b", [](Scene&) {});
    engine_.StartScene(0);
    // Set after the first scene has started, so only the switch to the second could reset it.
    AudioListener::SetVolume(0.0f);
    engine_.scenes().Load(1);
    engine_.Frame(0.02);
    EXPECT_EQ(engine_.scene().buildIndex(), 1);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
}

TEST_F(AudioTest, MissingClipsAreLoggedNoOps) {
    auto& s = Source();
    LogCapture log;
    s.Play();
    s.PlayOneShot(AudioClipRef{});
    s.PlayOneShot(std::string());
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(SilentBackend().played().empty());
    // The whole log is compared, so each refused call must write exactly one line, in call order.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"AudioSource: no clip to play (Speaker)",
                                                     "AudioSource: PlayOneShot without a clip (Speaker)",
                                                     "AudioSource: PlayOneShot without a clip (Speaker)"}));
}
