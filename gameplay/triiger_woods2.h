#pragma once
// triiger_woods2: a log of a timber load that may be dropped without losing the level. The
// first contact with anything but the vehicle ("Traila", "Truck") or the hitch ("Attach")
// counts "timber", turns the box collider solid and stops the component reacting; it logs the
// new count, "woods collides with <name>" and "woods collides with tag == <tag>".
// Main thread only.

#include "engine/core/Component.h"

namespace gameplay {

class triiger_woods2 : public engine::Component {
public:
    void OnTriggerEnter(engine::Component& other) override;
};

}  // namespace gameplay
