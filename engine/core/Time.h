#pragma once
// Time: the engine's clocks for the current frame. Read anywhere on the main thread; the
// frame loop (Engine) is the only writer.
//
// The time scale multiplies the frame time, the game clock, the physics step budget, delayed
// calls and sequence waits. Unscaled values and the start-up clock ignore it.

#include <cstdint>

namespace engine {

class Time {
public:
    // Scaled frame time in seconds (the fixed step while physics hooks run).
    float deltaTime() const { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    // Exponentially smoothed scaled frame time.
    float smoothDeltaTime() const { return smoothDeltaTime_; }
    // Game clock: scaled seconds since start-up.
    float time() const { return static_cast<float>(gameTime_); }
    double gameTime() const { return gameTime_; }
    // Unscaled seconds since start-up (real time).
    float realtimeSinceStartup() const { return static_cast<float>(realTime_); }
    double realTime() const { return realTime_; }
    std::uint64_t frameCount() const { return frameCount_; }

    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(float s) { fixedDeltaTime_ = s > 1e-4f ? s : 1e-4f; }
    // Frame time is capped here before scaling, so one slow frame cannot owe many physics steps.
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(float s) { maximumDeltaTime_ = s; }
    // Frames per second the real-time loop aims for; <= 0 means as fast as possible.
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    bool inPhysicsStep() const { return inPhysicsStep_; }

private:
    friend class Engine;
    void BeginFrame(double unscaledDt);

    float timeScale_ = 1.0f;
    float fixedDeltaTime_ = 0.02f;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    int targetFrameRate_ = -1;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    float smoothDeltaTime_ = 0.0f;
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
    double physicsBudget_ = 0.0;
    std::uint64_t frameCount_ = 0;
    bool inPhysicsStep_ = false;
};

}  // namespace engine
