#pragma once
// animationss: an animal's idle. Chooses its clip by the object's own name and replays it every
// 2 s (scaled) on the object's clip player; other names play nothing. Main thread only.

#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace gameplay {

class animationss : public engine::Component {
public:
    static constexpr float kInterval = 2.0f;

    std::string idle_anim;  // "" = none

    animationss();

    void OnStarted() override;

    void play_anim();

    // The idle clip of an animal by object name, or "" for names not in the table.
    static std::string_view IdleClipFor(std::string_view objectName);
};

}  // namespace gameplay
