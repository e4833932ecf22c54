#pragma once
// FPSDisplay: a smoothed frame-time readout drawn in the GUI pass as "{ms} ms ({fps} fps)".
// Main thread only.

#include <string>

#include "engine/core/Component.h"

namespace game_shell {

class FPSDisplay : public engine::Component {
public:
    float deltaTime = 0.0f;

    void OnFrame() override;
    void OnGui() override;

    // The label for a smoothed frame time: one decimal of milliseconds, whole frames per second.
    static std::string Format(float deltaTime);
};

}  // namespace game_shell
