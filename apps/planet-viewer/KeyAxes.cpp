/*
 * Polls the wrapped source first, then lets held keys overwrite the two axes. drove_ remembers for
 * each axis that keys set it, so a release writes a single 0 and later frames leave the inner
 * source's value alone.
 */
#include "apps/planet-viewer/KeyAxes.h"

namespace planet_viewer {

void KeyAxes::Poll(engine::Input& input) {
    if (inner_) inner_->Poll(input);
    struct Axis {
        const char* name;
        const char* minus[2];
        const char* plus[2];
    };
    static const Axis kAxes[2] = {{"Horizontal", {"a", "left"}, {"d", "right"}},
                                  {"Vertical", {"s", "down"}, {"w", "up"}}};
    for (int i = 0; i < 2; ++i) {
        const Axis& a = kAxes[i];
        const bool minus = input.GetKey(a.minus[0]) || input.GetKey(a.minus[1]);
        const bool plus = input.GetKey(a.plus[0]) || input.GetKey(a.plus[1]);
        if (minus || plus) {
            // Opposite keys held together cancel to 0, which still overrides the wrapped source.
            input.SetAxis(a.name, (plus ? 1.0f : 0.0f) - (minus ? 1.0f : 0.0f));
            drove_[i] = true;
        } else if (drove_[i]) {
            // Keys released: back to rest once, then leave the axis to others.
            input.SetAxis(a.name, 0.0f);
            drove_[i] = false;
        }
    }
}

}  // namespace planet_viewer
