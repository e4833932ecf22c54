#pragma once
// EngineFixture: a GoogleTest fixture holding the headless engine most tests run on
// (HeadlessOptions) and a scripted input source installed in it. Main thread only.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "tests/support/HeadlessEngine.h"

namespace testsupport {

class EngineFixture : public ::testing::Test {
protected:
    explicit EngineFixture(engine::EngineOptions options = HeadlessOptions()) : engine(std::move(options)) {
        engine.SetInputSource(&input);
    }

    void Frames(int n, double dt = kFrameTime) { engine.RunFrames(n, dt); }

    engine::ScriptedInput input;  // outlives the engine that reads it
    engine::Engine engine;
};

}  // namespace testsupport
