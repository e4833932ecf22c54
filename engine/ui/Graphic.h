#pragma once
// Graphic: base of the drawn UI elements (Text, Image). Main thread only.
// A graphic with raycastTarget is hit by pointer rays inside its rectangle.

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace engine::ui {

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;
};

}  // namespace engine::ui
