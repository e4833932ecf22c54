#pragma once
// HeadlessEngine: the options of the headless engine tests and benchmarks run on: no store
// file, play mode, a fixed frame time.

#include <filesystem>

#include "engine/core/Engine.h"

namespace testsupport {

// Frame time of the fixed-step tests, seconds.
inline constexpr double kFrameTime = 1.0 / 60.0;

// No store file, play mode unless `playMode` is false, the resources root `resources` when
// given (otherwise the current folder).
inline engine::EngineOptions HeadlessOptions(bool playMode = true, std::filesystem::path resources = {}) {
    engine::EngineOptions o;
    o.persistentPrefs = false;
    o.playMode = playMode;
    o.resourcesRoot = std::move(resources);
    return o;
}

}  // namespace testsupport
