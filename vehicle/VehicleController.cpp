/*
 * Turns driver input into engine force, brake force and steering angle for each wheel once per
 * physics step. The speed is read first because it decides the steering limit, the engine's pull
 * and whether throttle drives or brakes. The results are shared out over the wheels, the slope
 * hold is added at a crawl, and the wheels are stepped last. The brake values are also stored, and
 * Trailer reads them to brake along.
 */
#include "vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace vehicle {

namespace {
// Share of the motor force at a speed, as a fraction of the top speed.
float Pull(float speedRatio) {
    // Both branches meet at a third of the top speed, where (1 - 1/3) * 1.5 is 1, so the pull has
    // no jump. At half speed it is 0.75 and at top speed 0.
    if (speedRatio < 1.0f / 3.0f) return 1.0f;
    return std::max(0.0f, (1.0f - speedRatio) * 1.5f);
}
}  // namespace

void HoldOnSlope(engine::Component& vehicle, const WheelSet& wheels, float holdForce) {
    auto* rb = vehicle.object().GetComponent<engine::Rigidbody>();
    engine::PhysicsWorld* world = engine::PhysicsWorld::Of(vehicle.scene());
    // At least half the wheels must touch the ground: two of four are enough, one is not.
    if (!rb || !world || wheels.size() == 0 || 2 * wheels.groundedCount() < static_cast<int>(wheels.size())) return;
    const engine::Vec3 n = wheels.groundNormal();
    const engine::Vec3 g = world->gravity();
    // Removing the part of gravity along the ground normal leaves the part that pulls downhill,
    // which is zero on level ground.
    const engine::Vec3 along = g - n * glm::dot(g, n);
    const float need = rb->mass * glm::length(along);
    if (need <= 0.0f || !std::isfinite(need)) return;
    // Acceleration mode leaves mass out, so the force limit is applied as a ratio: if 20000
    // newtons are needed and holdForce is 10000, half the pull is cancelled.
    rb->AddForce(-along * std::min(1.0f, holdForce / need), engine::ForceMode::Acceleration);
}

float VehicleController::speed() const {
    auto* rb = object().GetComponent<engine::Rigidbody>();
    return rb ? glm::dot(rb->velocity(), transform().forward()) : 0.0f;
}

void VehicleController::OnPhysicsStep() {
    auto* rb = object().GetComponent<engine::Rigidbody>();
    if (!rb) {
        if (!warned_)
            engine::Log::Error("VehicleController '" + object().name() + "': no Rigidbody; it does not drive");
        warned_ = true;
        return;
    }
    if (!wheels_.Prepare(*rb, object(), wheelTuning)) return;
    const float dt = scene().engine().time().fixedDeltaTime();
    if (readInput) input = ReadDriveInput(scene().engine().input());
    const DriveInput in = input.Clamped();

    const float v = speed();
    // At 11 of 22 metres per second the limit is midway between 35 and 8, so 21.5 degrees. The 0.1
    // floor avoids dividing by a zero top speed.
    const float limit = engine::LerpClamped(maxSteerAngle, highSpeedSteerAngle, std::abs(v) / std::max(0.1f, topSpeed));
    const float maxTurn = steerSpeed * dt;
    steer_ += engine::Clamp(in.steer * limit - steer_, -maxTurn, maxTurn);
    // The limit can shrink faster than steerSpeed turns the wheels back, so the angle is cut to it
    // again.
    steer_ = engine::Clamp(steer_, -limit, limit);

    float drive = 0.0f;
    float brake = in.brake;
    if (in.throttle > 0.0f) {
        // Throttle brakes only above 0.5 metres per second of backward motion; a slower roll is
        // driven out by the engine.
        if (v < -0.5f)
            brake = std::max(brake, in.throttle);
        else
            drive = in.throttle * motorForce * Pull(v / std::max(0.1f, topSpeed));
    } else if (in.throttle < 0.0f) {
        if (v > 0.5f)
            brake = std::max(brake, -in.throttle);
        else if (v > -reverseTopSpeed)
            drive = in.throttle * reverseForce;
    }
    // Any braking cuts the engine, so the two do not work against each other.
    if (brake > 0.0f || in.handbrake > 0.0f) drive = 0.0f;
    brake_ = brake;
    handbrake_ = in.handbrake;

    int driven = 0, held = 0;
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        const VehicleWheel* w = wheels_.wheel(i);
        if (w && w->drive) ++driven;
        if (w && w->handbrake) ++held;
    }
    const float n = static_cast<float>(std::max<std::size_t>(1, wheels_.size()));
    // This share is added to every wheel's brake, so the vehicle slows down even with no pedal
    // pressed.
    const float rolling = rollingResistance * rb->mass * 9.81f / n;
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        const VehicleWheel* w = wheels_.wheel(i);
        if (!w) continue;
        // Engine force is split over the driven wheels only, while the brake is split over all:
        // 16000 newtons on two driven wheels is 8000 each.
        const float engineForce = w->drive && driven ? drive / static_cast<float>(driven) : 0.0f;
        float brakeForceHere = brake * brakeForce / n + rolling;
        if (w->handbrake && held) brakeForceHere += in.handbrake * handbrakeForce / static_cast<float>(held);
        wheels_.Set(i, engineForce, brakeForceHere, w->steer ? steer_ : 0.0f, dt);
    }
    // Holding requires no engine force, since it would otherwise cancel the slope while the
    // vehicle is pulling away.
    if (std::abs(v) < 0.5f && drive == 0.0f && (brake > 0.05f || in.handbrake > 0.05f))
        HoldOnSlope(*this, wheels_, brake * brakeForce + in.handbrake * handbrakeForce);
    wheels_.Step(dt);
}

void VehicleController::OnAfterFrame() { wheels_.PoseWheels(); }

}  // namespace vehicle
