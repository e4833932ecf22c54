#pragma once
// AudioListener: the global listener (master) volume, 0..1. A static setting of the process:
// it survives scene loads and stays as set until something sets it again. Every playing source
// follows a change at once. Main thread only.

namespace engine::audio {

class AudioListener {
public:
    static float volume();
    // Clamped into 0..1.
    static void SetVolume(float volume);
    // Paused listener: every source is silent (not used by the game; the device's pause).
    static bool paused();
    static void SetPaused(bool paused);
};

}  // namespace engine::audio
