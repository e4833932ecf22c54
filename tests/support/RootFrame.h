#pragma once
// The frame of a root patch of a planet with `n` subdivisions and `modifierSamples` modifier
// samples per face edge, at mesh detail d: the numbers Planet and Surface::Initialize use.
// Shared by the planet tests and benchmarks.

#include "planet/SurfaceGeometry.h"
#include "planet/SurfacePosition.h"

namespace planet::test_support {

inline SurfaceFrame RootFrame(SurfacePosition face, int n, int sx, int sy, int d, float modifierSamples) {
    const float step = 2.0f / static_cast<float>(n);
    const float half = static_cast<float>(n) * 0.5f * step;
    SurfaceFrame f;
    f.surfacePosition = face;
    f.topleft = FacePoint(face, step * sx - half, step * sy - half, half);
    f.bottomright = FacePoint(face, step * (sx + 1) - half, step * (sy + 1) - half, half);
    const float modRes = modifierSamples / static_cast<float>(n);
    f.modifierStartX = modRes * sx;
    f.modifierStartY = modRes * sy;
    f.modifierMultiplier = modRes / static_cast<float>(d);
    f.uvResolution = 1.0f / static_cast<float>(n);
    f.uvStartX = f.uvResolution * sx;
    f.uvStartY = f.uvResolution * sy;
    return f;
}

}  // namespace planet::test_support
