#pragma once
// Shared fixtures of the planet tests: a headless engine in play or edit mode.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace planet::test {

inline engine::EngineOptions Headless(bool playMode = true) {
    engine::EngineOptions o;
    o.persistentPrefs = false;
    o.playMode = playMode;
    return o;
}

}  // namespace planet::test
