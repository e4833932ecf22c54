#pragma once
// Slider: a horizontal value control between minValue and maxValue (0..1 unless set).
// Main thread only. A press or drag over it sets the value from the pointer's x across its
// rectangle. Listeners run when the value changes.

#include <functional>
#include <vector>

#include "engine/ui/Selectable.h"

namespace engine::ui {

class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;

    float value() const { return value_; }
    // Clamped into minValue..maxValue.
    void SetValue(float v);
    // The value as 0..1 of the range.
    float normalizedValue() const;
    void AddListener(std::function<void(float)> listener) { listeners_.push_back(std::move(listener)); }

    void OnPointerDown(Vec2 screenPoint) override;
    void OnPointerDrag(Vec2 screenPoint) override;

private:
    void SetFromPointer(Vec2 screenPoint);
    float value_ = 0.0f;
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace engine::ui
