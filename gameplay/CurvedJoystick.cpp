/*
 * Evaluates the curve on the magnitude of each axis and restores the sign, so -0.5 gives
 * -curve(0.5); an input of exactly 0 stays 0 whatever the curve holds there.
 */
#include "gameplay/CurvedJoystick.h"

#include <cmath>

namespace gameplay {

engine::Vec2 CurvedJoystick::Respond(engine::Vec2 values) const {
    auto shape = [this](float a) {
        const float magnitude = responseCurve.Evaluate(std::fabs(a));
        return a < 0.0f ? -magnitude : (a > 0.0f ? magnitude : 0.0f);
    };
    return {shape(values.x), shape(values.y)};
}

}  // namespace gameplay
