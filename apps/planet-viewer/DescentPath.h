#pragma once
// DescentPath: flies its object along a scripted descent, from orbit to `endAltitude` above
// the ground of the landing spot over the first `descentFrames` frames, then holds there.
// The altitude falls geometrically (equal ratios per frame, eased at both ends); the camera
// looks at the planet centre from orbit and turns, on the second half of the way, to look
// 12 degrees below the horizon along its travel. Main thread only.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"

namespace planet {
class Planet;
}

namespace planet_viewer {

class DescentPath : public engine::Component {
public:
    engine::Handle<planet::Planet> planet;
    engine::Vec3 startDirection{0, 0, -1};  // from the planet centre, at the start
    engine::Vec3 landingDirection{0, 0, -1};
    float startDistance = 320.0f;  // from the planet centre
    float endAltitude = 1.0f;      // above the ground at the landing spot
    int descentFrames = 300;

    void OnFrame() override;
    // The pose at frame k (0 = start): position and rotation.
    void PoseAt(int k, engine::Vec3& position, engine::Quat& rotation);
    // Progress 0 to 1 of frame k along the descent.
    float Progress(int k) const;

private:
    int frame_ = 0;
    float groundRadius_ = -1.0f;  // terrain radius at the landing spot, once measured
};

}  // namespace planet_viewer
