#pragma once
// A flat (or tilted) ground with the standard bus, optionally its trailer, driven by set
// inputs one physics step per frame.

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/FlatGround.h"
#include "vehicle/Trailer.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleFactory.h"

namespace test {

inline engine::EngineOptions DriveEngine() {
    engine::EngineOptions o;
    o.persistentPrefs = false;
    return o;
}

struct Drive {
    engine::Engine engine{DriveEngine()};
    engine::PhysicsWorld physics{engine};
    engine::SceneObject* ground = nullptr;
    engine::SceneObject* bus = nullptr;
    engine::SceneObject* van = nullptr;
    vehicle::VehicleController* car = nullptr;
    vehicle::Trailer* trailer = nullptr;
    engine::Rigidbody* body = nullptr;

    // The ground's top face passes through the origin, tilted by `slope` degrees about x
    // (positive: +z runs downhill); the bus stands on it at `z`, facing +z (or -z with `backwards`).
    explicit Drive(int wheels = 4, bool withTrailer = false, float slope = 0.0f, bool backwards = false,
                   float z = 0.0f) {
        engine::Scene& s = engine.scene();
        const engine::Quat tilt = engine::Euler(slope, 0.0f, 0.0f);
        ground = &s.CreateObject("Road");
        ground->transform().SetRotation(tilt);
        testsupport::AddFlatMesh(*ground, 600.0f, 100);
        const engine::Quat facing = backwards ? tilt * engine::AngleAxis(180.0f, engine::kUp) : tilt;
        bus = &vehicle::CreateBus(s, tilt * engine::Vec3(0, 0.62f, z), facing, wheels);
        car = bus->GetComponent<vehicle::VehicleController>();
        car->readInput = false;
        body = bus->GetComponent<engine::Rigidbody>();
        if (withTrailer) {
            van = &vehicle::CreateTrailer(s, *bus);
            trailer = van->GetComponent<vehicle::Trailer>();
        }
        Run(1.0f);  // settle on the suspension
    }

    void Run(float seconds) { engine.RunFrames(static_cast<int>(std::lround(seconds / 0.02f)), 0.02); }
    void Hold(const vehicle::DriveInput& in, float seconds) {
        car->input = in;
        Run(seconds);
    }
    // Degrees about +y, 0 along +z, growing to the right.
    static float Heading(const engine::SceneObject& o) {
        const engine::Vec3 f = o.transform().forward();
        return std::atan2(f.x, f.z) * engine::kRad2Deg;
    }
    engine::Vec3 position() const { return bus->transform().position(); }
};

}  // namespace test
