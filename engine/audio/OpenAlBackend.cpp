/*
 * Maps each voice to one OpenAL source and each clip to one buffer that its voices share. Open
 * makes the device's context current, which the later al calls depend on; Create uploads a clip on
 * first use and attaches its buffer to a new source. The other voice calls look the id up and do
 * nothing for an unknown one, including the 0 that Create returns on failure.
 */
#include "engine/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"

namespace engine::audio {
namespace {
constexpr int kSilenceRate = 8000;
constexpr float kMaxSilenceSeconds = 600.0f;
}  // namespace

std::unique_ptr<OpenAlBackend> OpenAlBackend::Open() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        Log::Error("audio: no sound device; sound stays silent");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // No backend object exists yet whose destructor could clean up, so this path releases the
    // context and device itself.
    if (!context || !alcMakeContextCurrent(context)) {
        Log::Error("audio: the sound device has no context; sound stays silent");
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(device, context));
}

// The order matters: sources go before buffers, because OpenAL refuses to delete a buffer still
// attached to a source, and both go while the context is current.
OpenAlBackend::~OpenAlBackend() {
    for (auto& [id, src] : sources_) {
        alSourceStop(src);
        alDeleteSources(1, &src);
    }
    for (auto& [clip, entry] : buffers_) alDeleteBuffers(1, &entry.second);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

unsigned OpenAlBackend::BufferFor(const AudioClipRef& clip) {
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.second;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (!clip->pcm().empty()) {
        const bool stereo = clip->channels() == 2;
        const ALenum format = clip->bitsPerSample() == 8 ? (stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8)
                                                         : (stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16);
        alBufferData(buffer, format, clip->pcm().data(), static_cast<ALsizei>(clip->pcm().size()), clip->sampleRate());
    } else {
        // Silence takes one byte per sample, so 0.5 s becomes 4000 bytes. The lower bound gives a
        // clip of length 0 a non-empty buffer, and the upper one caps it at 600 * 8000 = 4.8
        // million bytes. The fill value 128 is the zero level of unsigned 8-bit samples.
        const float seconds = std::clamp(clip->length(), 0.001f, kMaxSilenceSeconds);
        std::vector<unsigned char> silence(static_cast<std::size_t>(std::ceil(seconds * kSilenceRate)), 128);
        alBufferData(buffer, AL_FORMAT_MONO8, silence.data(), static_cast<ALsizei>(silence.size()), kSilenceRate);
    }
    if (alGetError() != AL_NO_ERROR) Log::Error("audio: could not upload clip " + clip->name());
    // The stored reference keeps the clip alive, so its address, the map key, cannot be reused by
    // another clip. Entries stay until the backend is destroyed.
    buffers_[clip.get()] = {clip, buffer};
    return buffer;
}

VoiceId OpenAlBackend::Create(const AudioClipRef& clip) {
    if (!clip) return 0;
    ALuint src = 0;
    alGenSources(1, &src);
    if (alGetError() != AL_NO_ERROR || src == 0) {
        Log::Error("audio: no voice left for " + clip->name());
        return 0;
    }
    alSourcei(src, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
    // OpenAL's own source name doubles as the voice id.
    sources_[src] = src;
    return src;
}

void OpenAlBackend::Play(VoiceId v, bool loop) {
    auto it = sources_.find(v);
    if (it == sources_.end()) return;
    alSourcei(it->second, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(it->second);
}

void OpenAlBackend::Stop(VoiceId v) {
    if (auto it = sources_.find(v); it != sources_.end()) alSourceStop(it->second);
}

void OpenAlBackend::SetGain(VoiceId v, float gain) {
    // OpenAL rejects a negative gain, hence the floor at 0.
    if (auto it = sources_.find(v); it != sources_.end()) alSourcef(it->second, AL_GAIN, std::max(0.0f, gain));
}

void OpenAlBackend::Destroy(VoiceId v) {
    auto it = sources_.find(v);
    if (it == sources_.end()) return;
    alSourceStop(it->second);
    alDeleteSources(1, &it->second);
    sources_.erase(it);
}

bool OpenAlBackend::IsPlaying(VoiceId v) const {
    auto it = sources_.find(v);
    if (it == sources_.end()) return false;
    ALint state = 0;
    alGetSourcei(it->second, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float OpenAlBackend::Gain(VoiceId v) const {
    auto it = sources_.find(v);
    if (it == sources_.end()) return 0.0f;
    ALfloat g = 0.0f;
    alGetSourcef(it->second, AL_GAIN, &g);
    return g;
}

}  // namespace engine::audio
