#pragma once
// CurvedJoystick: a SimpleJoystick whose axis values pass through a response curve after each
// drag: a becomes sign(a) x curve(|a|), so the curve shapes the response from the centre (0)
// to the edge (1). Main thread only.

#include "engine/render/Curve.h"
#include "gameplay/SimpleJoystick.h"

namespace gameplay {

class CurvedJoystick : public SimpleJoystick {
public:
    engine::Curve responseCurve = engine::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);

protected:
    engine::Vec2 Respond(engine::Vec2 values) const override;
};

}  // namespace gameplay
