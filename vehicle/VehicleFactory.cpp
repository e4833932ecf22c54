/*
 * Assembles a bus and a trailer as object trees, with their dimensions, masses and wheel roles set
 * in code. Both builders create a root with a Rigidbody, then hang colliders and wheels below it
 * through the same small helpers, with positions given in the root's axes. The trailer builder
 * needs an existing bus: it reads the bus's pose to place the trailer and links Trailer and
 * HingeJoint to the bus's Rigidbody.
 */
#include "vehicle/VehicleFactory.h"

#include <string>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "vehicle/Trailer.h"
#include "vehicle/VehicleCameraConfig.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleWheel.h"

namespace vehicle {

namespace {

using engine::Vec3;

// Where the bus's tow hitch is, in its axes.
const Vec3 kBusHitch{0.0f, 0.6f, -6.3f};
// In the trailer's axes, at the same 0.6 height as the bus hitch, so both bodies stand level when
// coupled.
const Vec3 kTrailerHitch{0.0f, 0.6f, 3.8f};

engine::SceneObject& Child(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
                           const Vec3& local, const std::string& tag = "Untagged") {
    engine::SceneObject& o = scene.CreateObject(name, &parent);
    o.transform().SetLocalPosition(local);
    o.SetTag(tag);
    return o;
}

void Box(engine::SceneObject& o, const Vec3& size, bool trigger = false) {
    auto& b = o.AddComponent<engine::BoxCollider>();
    b.size = size;
    b.isTrigger = trigger;
}

VehicleWheel& Wheel(engine::Scene& scene, engine::SceneObject& parent, const std::string& name, const Vec3& local,
                    float radius) {
    engine::SceneObject& o = Child(scene, parent, name, local, "Wheel");
    auto& w = o.AddComponent<VehicleWheel>();
    w.radius = radius;
    w.suspensionRestLength = 0.35f;
    return w;
}

}  // namespace

engine::SceneObject& CreateBus(engine::Scene& scene, const Vec3& position, const engine::Quat& rotation,
                               int wheelCount) {
    engine::Scene::ActivationBatch batch(scene);
    engine::SceneObject& bus = scene.CreateObject("Bus");
    bus.SetTag("Player");
    bus.transform().SetPosition(position);
    bus.transform().SetRotation(rotation);
    auto& rb = bus.AddComponent<engine::Rigidbody>();
    rb.mass = 9000.0f;
    rb.drag = 0.02f;
    rb.angularDrag = 0.5f;
    bus.AddComponent<VehicleController>();
    bus.AddComponent<VehicleCameraConfig>();
    Box(Child(scene, bus, "Collider", {0.0f, 1.5f, 0.3f}, "Truck"), {2.5f, 2.4f, 11.5f});
    // The body box reaches up to 1.5 + 1.2 = 2.7 and the roof box starts at 2.9 - 0.2 = 2.7, so
    // they meet without overlapping.
    Box(Child(scene, bus, "carMesh", {0.0f, 2.9f, 0.3f}, "Truck"), {2.4f, 0.4f, 10.0f});

    const float r = 0.55f;
    for (const char side : {'L', 'R'}) {
        const float x = side == 'L' ? -1.05f : 1.05f;
        VehicleWheel& front = Wheel(scene, bus, std::string("Wheel F") + side, {x, 0.0f, 3.6f}, r);
        front.steer = true;
        VehicleWheel& rear = Wheel(scene, bus, std::string("Wheel R") + side, {x, 0.0f, -2.6f}, r);
        rear.drive = rear.handbrake = true;
        // Six or more adds one rear pair and any lower count leaves four wheels: 5 gives four, 8
        // gives six.
        if (wheelCount >= 6) {
            VehicleWheel& back = Wheel(scene, bus, std::string("Wheel B") + side, {x, 0.0f, -3.9f}, r);
            back.drive = back.handbrake = true;
        }
    }
    return bus;
}

engine::SceneObject& CreateTrailer(engine::Scene& scene, engine::SceneObject& bus, int logs) {
    engine::Scene::ActivationBatch batch(scene);
    const engine::Transform& bt = bus.transform();
    engine::SceneObject& van = scene.CreateObject("Van");
    van.SetTag("Traila");
    // With equal rotations this offset makes the two hitch points coincide, so the joint starts
    // unstrained: z is -6.3 - 3.8 = -10.1, behind the bus's origin.
    van.transform().SetPosition(bt.TransformPoint(kBusHitch - kTrailerHitch));
    van.transform().SetRotation(bt.rotation());
    auto& rb = van.AddComponent<engine::Rigidbody>();
    rb.mass = 2500.0f;
    rb.drag = 0.02f;
    rb.angularDrag = 0.5f;
    auto& trailer = van.AddComponent<Trailer>();
    trailer.tractor = bus.GetComponent<engine::Rigidbody>();
    trailer.hitch = kTrailerHitch;
    auto& joint = van.AddComponent<engine::HingeJoint>();
    joint.connectedBody = trailer.tractor;
    joint.anchor = kTrailerHitch;
    joint.axis = engine::kUp;
    Box(Child(scene, van, "Van Body", {0.0f, 1.1f, 0.5f}, "Traila"), {2.3f, 1.4f, 6.2f});
    const float r = 0.5f;
    for (const char side : {'L', 'R'}) {
        const float x = side == 'L' ? -1.0f : 1.0f;
        // Steer, drive and handbrake keep their false defaults on trailer wheels.
        Wheel(scene, van, std::string("Wheel A") + side, {x, 0.0f, -0.9f}, r);
        Wheel(scene, van, std::string("Wheel B") + side, {x, 0.0f, -2.1f}, r);
    }
    for (int i = 0; i < logs; ++i) {
        // Rows of four, each row 0.45 higher: i = 5 gives column 1, row 1, so x = -0.25 and y =
        // 2.5. The lowest logs' undersides, at 1.85, clear the body box's top at 1.8.
        const float x = -0.75f + 0.5f * static_cast<float>(i % 4);
        const float y = 2.05f + 0.45f * static_cast<float>(i / 4);
        Box(Child(scene, van, "Log " + std::to_string(i + 1), {x, y, 0.5f}), {0.4f, 0.4f, 5.0f}, true);
    }
    return van;
}

}  // namespace vehicle
