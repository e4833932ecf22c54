#pragma once
// KeyAxes: an input source wrapped so that held keys drive the named axes the fly camera
// reads: "Horizontal" from a/d and left/right, "Vertical" from w/s and up/down (-1, 0 or 1).
// Axes set by the wrapped source itself win while no such key is held. Main thread only.

#include "engine/core/Input.h"

namespace planet_viewer {

class KeyAxes : public engine::InputSource {
public:
    explicit KeyAxes(engine::InputSource* inner) : inner_(inner) {}
    void Poll(engine::Input& input) override;

private:
    engine::InputSource* inner_;
    bool drove_[2] = {false, false};
};

}  // namespace planet_viewer
