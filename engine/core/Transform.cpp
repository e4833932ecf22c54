/*
 * Works out world values on demand by walking up the owner's parents, so a parent's change shows
 * at the next read. Only local values are stored: the world setters first bring their argument
 * into the parent's space. The turning and moving methods read the current pose, change it and
 * store it back through those setters or SetLocalRotation.
 */
#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/SceneObject.h"

namespace engine {

Transform* Transform::parent() const {
    SceneObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

Mat4 Transform::localMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Mat4 Transform::localToWorld() const {
    Mat4 m = localMatrix();
    // Each parent multiplies from the left, so a point goes through its own matrix first and the
    // root's last.
    for (Transform* p = parent(); p; p = p->parent()) m = p->localMatrix() * m;
    return m;
}

Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const {
    Transform* p = parent();
    return p ? Vec3(p->localToWorld() * Vec4(localPosition_, 1.0f)) : localPosition_;
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (Transform* p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
    return q;
}

// Multiplies scales axis by axis and leaves rotation out, so under a rotated parent with uneven
// scale it only approximates the matrix.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
    return s;
}

void Transform::SetPosition(const Vec3& world) {
    Transform* p = parent();
    localPosition_ = p ? Vec3(p->worldToLocal() * Vec4(world, 1.0f)) : world;
}

void Transform::SetRotation(const Quat& world) {
    Transform* p = parent();
    localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1.0f)); }

Vec3 Transform::InverseTransformPoint(const Vec3& world) const { return Vec3(worldToLocal() * Vec4(world, 1.0f)); }

void Transform::Translate(const Vec3& delta, bool local) {
    SetPosition(position() + (local ? rotation() * delta : delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool world) {
    Quat r = Euler(eulerDegrees);
    if (world)
        SetRotation(r * rotation());
    else
        SetLocalRotation(localRotation_ * r);
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat r = AngleAxis(degrees, axis);
    SetPosition(point + r * (position() - point));
    SetRotation(r * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
    Vec3 d = target - position();
    // A target closer than 1e-5 gives no usable direction, so the rotation stays as it is.
    if (glm::length(d) < 1e-5f) return;
    SetRotation(LookAlong(d, up));
}

}  // namespace engine
