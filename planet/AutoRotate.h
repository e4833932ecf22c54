#pragma once
// AutoRotate: a constant spin. Every frame the object turns by rotation x frame time degrees
// about its local axes (Euler order z, x, y). Main thread only; play mode only.

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace planet {

class AutoRotate : public engine::Component {
public:
    // --- fields ---
    engine::Vec3 rotation{0.0f};  // degrees per second

    // --- hooks ---
    void OnFrame() override;
};

}  // namespace planet
