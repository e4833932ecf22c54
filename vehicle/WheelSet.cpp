/*
 * Runs a vehicle's wheels on Bullet's btRaycastVehicle and copies the results back to the
 * VehicleWheel components. Prepare must succeed first; each physics step then takes Set for the
 * wheels and Step, which fills in the state that PoseWheels reads to place the wheel objects.
 * Index i means the same wheel in wheels_ and in Bullet's own list, so the two are filled together
 * and rebuilt as a whole.
 */
#include "vehicle/WheelSet.h"

#include <cmath>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace vehicle {

using engine::FromBullet;
using engine::ToBullet;
using engine::Vec3;

namespace {

// Wheel rays see solid colliders only: triggers and the vehicle's own body are skipped.
class Raycaster : public btVehicleRaycaster {
public:
    Raycaster(engine::PhysicsWorld& world, const engine::Rigidbody& self) : world_(world), self_(self) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        const Vec3 a = FromBullet(from), b = FromBullet(to);
        const float length = glm::length(b - a);
        engine::CastFilter filter;
        filter.ignore = &self_;
        engine::RaycastHit hit;
        // The zero-length test comes first because the direction is divided by length. The ray
        // relies on the Sync that Step makes beforehand.
        if (length <= 0.0f || !world_.RaycastAsItStands(a, (b - a) / length, length, &hit, filter)) return nullptr;
        result.m_hitPointInWorld = ToBullet(hit.point);
        result.m_hitNormalInWorld = ToBullet(hit.normal);
        result.m_distFraction = hit.distance / length;
        // Bullet only checks this pointer for null to tell a hit from a miss, so a hit without a
        // collider returns another non-null address.
        return hit.collider ? static_cast<void*>(hit.collider) : static_cast<void*>(&result);
    }

private:
    engine::PhysicsWorld& world_;
    const engine::Rigidbody& self_;
};

}  // namespace

WheelSet::WheelSet() = default;
// Defined here, where the Bullet types held by unique_ptr are complete; the header only declares
// them.
WheelSet::~WheelSet() = default;

bool WheelSet::Prepare(engine::Rigidbody& rb, engine::SceneObject& root, const WheelTuning& tuning) {
    btRigidBody* body = rb.nativeBody();
    engine::PhysicsWorld* world = engine::PhysicsWorld::Of(rb.scene());
    if (!body || !world) return false;
    const std::vector<VehicleWheel*> found = root.GetComponentsInChildren<VehicleWheel>();
    // The order of the wheels counts too, and a change of tuning alone does not cause a rebuild.
    bool same = body == builtFor_ && found.size() == wheels_.size();
    for (std::size_t i = 0; same && i < found.size(); ++i) same = wheels_[i].get() == found[i];
    if (same) return true;

    wheels_.clear();
    // Dropped before raycaster_ is replaced, since the vehicle keeps a raw pointer to it.
    vehicle_.reset();
    raycaster_ = std::make_unique<Raycaster>(*world, rb);
    btRaycastVehicle::btVehicleTuning t;
    t.m_suspensionStiffness = tuning.stiffness;
    t.m_suspensionCompression = tuning.compressionDamping;
    t.m_suspensionDamping = tuning.reboundDamping;
    t.m_frictionSlip = tuning.grip;
    vehicle_ = std::make_unique<btRaycastVehicle>(t, body, raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);

    const Vec3 bodyPos = rb.transform().position();
    const engine::Quat toBody = glm::conjugate(rb.transform().rotation());
    const float mass = body->getInvMass() > 0 ? static_cast<float>(1.0 / body->getInvMass()) : 1.0f;
    for (VehicleWheel* w : found) {
        // Taken once per wheel: PoseWheels moves these objects afterwards, so reading them again
        // on a rebuild would mix steering, spin and suspension travel into the rest pose.
        if (!w->restTaken_) {
            w->restPosition_ = toBody * (w->transform().position() - bodyPos);
            w->restRotation_ = glm::normalize(toBody * w->transform().rotation());
            w->restTaken_ = true;
        }
        const float rest = std::max(0.01f, w->suspensionRestLength);
        // The mount lies one rest length above the rest pose, so a suspension at rest length puts
        // the centre back there: y = 0 with rest 0.35 gives a mount at 0.35.
        const Vec3 mount = w->restPosition_ + Vec3(0, rest, 0);
        btWheelInfo& info = vehicle_->addWheel(ToBullet(mount), btVector3(0, -1, 0), btVector3(-1, 0, 0), rest,
                                               std::max(0.05f, w->radius), t, w->steer);
        info.m_wheelsDampingCompression = tuning.compressionDamping;
        info.m_wheelsDampingRelaxation = tuning.reboundDamping;
        info.m_rollInfluence = tuning.rollInfluence;
        info.m_maxSuspensionTravelCm = rest * 100.0f;
        info.m_maxSuspensionForce = mass * 9.81f * 4.0f;  // any one wheel may carry the whole body
        wheels_.emplace_back(w);
    }
    vehicle_->resetSuspension();
    builtFor_ = body;
    body_ = &rb;
    return true;
}

void WheelSet::Set(std::size_t i, float engineForce, float brakeForce, float steerDegrees, float dt) {
    if (!vehicle_ || i >= wheels_.size()) return;
    const int w = static_cast<int>(i);
    vehicle_->applyEngineForce(engineForce, w);
    // A brake force of 6000 N with dt 0.02 becomes 120 N s; a negative force counts as none.
    vehicle_->setBrake(std::max(0.0f, brakeForce) * dt, w);  // the tyre model takes an impulse per step
    vehicle_->setSteeringValue(steerDegrees * engine::kDeg2Rad, w);
}

void WheelSet::Step(float dt) {
    if (!vehicle_) return;
    btRigidBody* body = vehicle_->getRigidBody();
    // Bullet does not move a sleeping body, so a vehicle that dozed off at rest would ignore its
    // engine and springs.
    if (body->getActivationState() != DISABLE_DEACTIVATION) body->forceActivationState(DISABLE_DEACTIVATION);
    if (body_)
        if (engine::PhysicsWorld* world = engine::PhysicsWorld::Of(body_->scene())) world->Sync();  // once for all rays
    vehicle_->updateVehicle(dt);
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        VehicleWheel* w = wheels_[i].get();
        if (!w) continue;
        const btWheelInfo& info = vehicle_->getWheelInfo(static_cast<int>(i));
        w->grounded = info.m_raycastInfo.m_isInContact;
        // fmod keeps the sign: 725 becomes 5 and -370 becomes -10.
        w->spinDegrees = static_cast<float>(std::fmod(info.m_rotation * engine::kRad2Deg, 360.0));
        w->steerDegrees = static_cast<float>(info.m_steering) * engine::kRad2Deg;
        w->suspensionLength = static_cast<float>(info.m_raycastInfo.m_suspensionLength);
    }
}

void WheelSet::PoseWheels() {
    if (!vehicle_ || !body_ || !body_->alive()) return;
    const Vec3 bodyPos = body_->transform().position();
    const engine::Quat bodyRot = body_->transform().rotation();
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        VehicleWheel* w = wheels_[i].get();
        if (!w) continue;
        const btWheelInfo& info = vehicle_->getWheelInfo(static_cast<int>(i));
        const Vec3 mount = FromBullet(info.m_chassisConnectionPointCS);
        // Until a Step has run, suspensionLength is 0 and the rest length is used instead.
        const Vec3 centre =
            mount - Vec3(0, w->suspensionLength > 0 ? w->suspensionLength : info.getSuspensionRestLength(), 0);
        // Applied from right to left: rest pose, spin about the axle, then steering, so the axle
        // itself turns with the steering.
        const engine::Quat turn = engine::AngleAxis(w->steerDegrees, engine::kUp) *
                                  engine::AngleAxis(w->spinDegrees, engine::kRight) * w->restRotation_;
        w->transform().SetPosition(bodyPos + bodyRot * centre);
        w->transform().SetRotation(bodyRot * turn);
    }
}

int WheelSet::groundedCount() const {
    int n = 0;
    for (const auto& w : wheels_)
        if (w && w->grounded) ++n;
    return n;
}

// Each grounded wheel weighs the same; normalising the sum gives the mean direction without
// dividing by the count. The contacts are those of the last Step.
Vec3 WheelSet::groundNormal() const {
    if (!vehicle_) return Vec3(0.0f);
    Vec3 sum(0.0f);
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        const btWheelInfo& info = vehicle_->getWheelInfo(static_cast<int>(i));
        if (info.m_raycastInfo.m_isInContact) sum += FromBullet(info.m_raycastInfo.m_contactNormalWS);
    }
    return engine::SafeNormalize(sum);
}

}  // namespace vehicle
