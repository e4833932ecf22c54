#pragma once
// ViewerHud: the viewer's keys and on-screen text. F1 key help, F3 level-of-detail labels,
// F4 distance labels, F12 a screenshot (planet-0001.png ... in the capture folder), Escape
// quits. Draws the frame-time readout, the altitude and the brush state every GUI pass.
// Main thread only.

#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace planet {
class Planet;
}

namespace planet_viewer {

class BrushPainter;

class ViewerHud : public engine::Component {
public:
    engine::Handle<planet::Planet> planet;
    engine::Handle<engine::SceneObject> viewer;
    engine::Handle<BrushPainter> brush;
    // Milliseconds of main-thread CPU time of the last frame (set by the frame loop).
    std::function<double()> frameMilliseconds;

    void OnFrame() override;
    void OnGui() override;

    bool helpShown() const { return help_; }
    bool levelsShown() const { return levels_; }
    bool distancesShown() const { return distances_; }
    int screenshots() const { return shots_; }
    // The lines the GUI pass draws at the top left.
    std::string StatusText() const;
    static const char* HelpText();

private:
    bool help_ = false;
    bool levels_ = false;
    bool distances_ = false;
    int shots_ = 0;
    double smoothedMs_ = 0.0;
};

}  // namespace planet_viewer
