/*
 * Builds rotations from angles, axes and directions, takes them apart again, and moves values
 * smoothly towards a target. Degrees become radians inside these functions, and vectors too short
 * to have a direction are caught before a division. RotateTowards measures with Angle and then
 * moves with Slerp, while both SmoothDamp forms share DampingFor and keep their state in the
 * caller's velocity.
 */
#include "engine/math/Math.h"

#include <cmath>

namespace engine {

Vec3 SafeNormalize(const Vec3& v) {
    float len = glm::length(v);
    return len < 1e-5f ? Vec3(0.0f) : v / len;
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    Vec3 n = SafeNormalize(axis);
    if (n == Vec3(0.0f)) return kIdentity;
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quat Euler(float x, float y, float z) { return AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward); }

namespace {
// fmod keeps the sign, so -90 becomes 270. The second test catches a tiny negative whose sum with
// 360 rounds to exactly 360.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Vec3 EulerAngles(const Quat& q) {
    // R = Ry * Rx * Rz; m[col][row].
    Mat3 m = glm::mat3_cast(glm::normalize(q));
    // In this product the third column's y is minus the sine of the x angle.
    float sx = -m[2][1];
    float x, y, z;
    // With x near 90 degrees up or down, y and z turn about the same line and cannot be told
    // apart. z is set to 0 and y takes the whole turn.
    if (std::fabs(sx) > 0.99999f) {
        x = sx > 0 ? kPi / 2 : -kPi / 2;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    } else {
        x = std::asin(Clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookAlong(const Vec3& direction, const Vec3& up) {
    Vec3 f = SafeNormalize(direction);
    if (f == Vec3(0.0f)) return kIdentity;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-5f) {
        // Up is parallel to the direction: use whichever axis is least parallel.
        Vec3 alt = std::fabs(f.y) < 0.9f ? kUp : kForward;
        r = glm::cross(alt, f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    Mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    Quat bb = b;
    float d = glm::dot(a, b);
    // b and -b are the same rotation; the sign with a positive dot product lies on the shorter
    // arc.
    if (d < 0.0f) {
        bb = -b;
        d = -d;
    }
    if (d > 0.9995f) return glm::normalize(glm::mix(a, bb, t));
    return glm::normalize(glm::slerp(a, bb, t));
}

// Direction and length are handled apart: (2,0,0) to (0,4,0) at t = 0.5 turns 45 degrees and has
// length 3, giving about (2.12, 2.12, 0).
Vec3 SlerpVectors(const Vec3& a, const Vec3& b, float t) {
    t = Clamp01(t);
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-5f || lb < 1e-5f) return a + (b - a) * t;
    Vec3 da = a / la, db = b / lb;
    float len = la + (lb - la) * t;
    float cosAngle = Clamp(glm::dot(da, db), -1.0f, 1.0f);
    float angle = std::acos(cosAngle);
    if (angle < 1e-4f) return SafeNormalize(da + (db - da) * t) * len;
    Vec3 axis = glm::cross(da, db);
    if (glm::length(axis) < 1e-6f) {
        // Opposite directions: turn about any perpendicular axis.
        axis = glm::cross(da, std::fabs(da.x) < 0.9f ? kRight : kUp);
    }
    Quat turn = glm::angleAxis(angle * t, glm::normalize(axis));
    return (turn * da) * len;
}

float Angle(const Quat& a, const Quat& b) {
    // The dot product is the cosine of half the angle, hence the doubling below; fabs treats q and
    // -q as equal.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    return 2.0f * std::acos(Clamp(d, 0.0f, 1.0f)) * kRad2Deg;
}

float Angle(const Vec3& a, const Vec3& b) {
    Vec3 na = SafeNormalize(a), nb = SafeNormalize(b);
    if (na == Vec3(0.0f) || nb == Vec3(0.0f)) return 0.0f;
    return std::acos(Clamp(glm::dot(na, nb), -1.0f, 1.0f)) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle <= 0.0f) return to;
    // Turns the limit into a fraction of the arc: 30 degrees of a 90 degree gap gives t = 1/3.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

namespace {
// The critically damped spring's rate and its decay over dt (an approximation of exp(-omega dt)).
struct Damping {
    float omega, e;
};
Damping DampingFor(float smoothTime, float dt) {
    // The floor keeps the division below finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    return {omega, 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x)};
}
}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    const auto [omega, e] = DampingFor(smoothTime, dt);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = dt > 0.0f ? (out - target) / dt : 0.0f;
    }
    return out;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt) {
    const auto [omega, e] = DampingFor(smoothTime, dt);
    Vec3 change = current - target;
    Vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    Vec3 out = target + (change + temp) * e;
    // A positive dot product means the step went past the target along the line of approach, so it
    // stops there at rest.
    if (glm::dot(target - current, out - target) > 0.0f) {
        out = target;
        velocity = Vec3(0.0f);
    }
    return out;
}

}  // namespace engine
