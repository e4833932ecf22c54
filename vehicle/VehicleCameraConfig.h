#pragma once
// VehicleCameraConfig: how a chase camera should follow this vehicle; placed on the vehicle's
// root object and read by whoever sets up the chase camera. No behaviour. Main thread only.

#include "engine/core/Component.h"

namespace vehicle {

class VehicleCameraConfig : public engine::Component {
public:
    float distance = 10.0f;  // metres behind the vehicle
    float height = 5.0f;     // metres above it
};

}  // namespace vehicle
