#pragma once
// IsPlayMode: whether the current engine runs in play mode (false with no engine: edit-time use).
// Main thread.

#include "engine/core/Engine.h"

namespace planet {

inline bool IsPlayMode() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e && e->isPlaying();
}

}  // namespace planet
