#pragma once
// PlanetDebugOverlay: the planet's debug overlay, drawn from Planet's GUI pass while its
// showDebugInfo switch is set. One label per visible leaf patch at the screen position of its
// closest probe point: "LOD: 2", or with distance labels "3: 42" (level, distance rounded to
// whole units). The label colour runs from white at level 0 to red at maxLodLevel.
// Main thread only, during the GUI pass (engine/ui Gui).
//
//   Draw              every root patch in order: its leaves, then the root itself if a leaf
//   ShowSubsurfaces   the leaves below a patch, children in subSurfaces order
//   ShowDebugGUI      one patch's label (none when its renderer is off, when there is no main
//                     camera, or when the point is not strictly inside the screen)
//   LabelText         the label's text

#include <string>

#include "engine/math/Math.h"

namespace planet {

class Planet;
class Surface;

class PlanetDebugOverlay {
public:
    // screenPoint: the planet's scratch value, left at the last computed screen position.
    static void Draw(const Planet& planet, bool showDistance, engine::Vec3& screenPoint);
    static void ShowSubsurfaces(const Planet& planet, Surface& s, bool showDistance, engine::Vec3& screenPoint);
    static void ShowDebugGUI(const Planet& planet, Surface& s, bool showDistance, engine::Vec3& screenPoint);
    static std::string LabelText(int lodLevel, float distance, bool showDistance);
};

}  // namespace planet
