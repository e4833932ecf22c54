/*
 * Runs audio sources against the OpenAL backend on a null output, so voices and buffers are real
 * device objects but no sound hardware is needed. The test installs the device as the process-wide
 * backend, plays a looping clip with two one-shots over it, and then drives a voice on the device
 * directly. The source must be gone and the backend uninstalled before the device is freed.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Engine.h"
#include "tests/support/HeadlessEngine.h"

using namespace engine;
using namespace engine::audio;

namespace {

// The device backend on OpenAL Soft's null output (no sound hardware needed).
std::unique_ptr<OpenAlBackend> NullDevice() {
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    // The driver choice has to be in the environment before the device is opened; the 1 overrides
    // a value that is already set.
    return OpenAlBackend::Open();
}

}  // namespace

TEST(OpenAlBackend, SourcesDriveDeviceVoices) {
    auto device = NullDevice();
    ASSERT_TRUE(device) << "OpenAL Soft's null output is part of the Debian package";
    Engine engine(testsupport::HeadlessOptions());
    SetAudioBackend(device.get());
    AudioListener::SetVolume(1.0f);
    {
        auto& obj = engine.scene().CreateObject("Speaker");
        auto& s = obj.AddComponent<AudioSource>();
        s.playOnAwake = false;
        s.clip = AudioClip::Silent("music", 5.0f);
        s.loop = true;
        s.volume = 0.5f;
        s.Play();
        s.PlayOneShot(AudioClip::Silent("tick", 0.05f));
        s.PlayOneShot(AudioClip::Silent("tick2", 0.05f));
        // One voice for the loop and one for each one-shot; three different clips also make three
        // buffers.
        EXPECT_EQ(device->liveVoices(), 3);
        EXPECT_EQ(device->buffers(), 3);
        AudioListener::SetVolume(0.5f);
        // 0.2 s outlasts the 0.05 s one-shots, while the looping voice stays.
        engine.RunFrames(10, 0.02);  // the one-shots end
        EXPECT_EQ(device->liveVoices(), 1);
        s.Stop();
        EXPECT_EQ(device->liveVoices(), 0);
        // A voice created straight on the device reports its state and gain.
        const VoiceId v = device->Create(s.clip);
        device->SetGain(v, 0.25f);
        device->Play(v, true);
        EXPECT_TRUE(device->IsPlaying(v));
        EXPECT_FLOAT_EQ(device->Gain(v), 0.25f);
        device->Stop(v);
        EXPECT_FALSE(device->IsPlaying(v));
        device->Destroy(v);
        EXPECT_EQ(device->liveVoices(), 0);
        // Id 0 stands for no voice, the answer when there is no clip.
        EXPECT_EQ(device->Create(nullptr), 0u);
    }
    // Destroys the source while its device is still installed; the raw backend pointer is then
    // dropped before `device` frees the object at the end of the test.
    engine.scene().DestroyImmediate(*engine.scene().Find("Speaker"));
    SetAudioBackend(nullptr);
    AudioListener::SetVolume(1.0f);
}
