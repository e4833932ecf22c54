#pragma once
// NamedAxis: one named input axis value (steering, throttle, a joystick's horizontal...) that an
// on-screen control writes and registers with the AxisRegistry. Main thread only.

#include <string>
#include <utility>

namespace engine::controls {

class NamedAxis {
public:
    explicit NamedAxis(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    float value() const { return value_; }
    // Sets the value readers of the axis see.
    void Update(float value) { value_ = value; }

private:
    std::string name_;
    float value_ = 0.0f;
};

}  // namespace engine::controls
