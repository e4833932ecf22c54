#pragma once
// Vectors, quaternions and the scalar helpers of the engine: a thin layer over GLM.
//
// Coordinates are left-handed: +x right, +y up, +z forward. A rotation of +90 degrees about +y
// turns +z into +x. Euler angles are in degrees and apply about z, then x, then y.
// Everything here is a pure function: any thread.
//
//   Vec2 Vec3 Vec4 Quat Mat4   GLM types
//   Clamp01 Clamp LerpClamped InverseLerp  scalar helpers
//   SafeNormalize              normalisation mapping vectors shorter than 1e-5 to zero
//   Euler / EulerAngles        degrees <-> rotation
//   AngleAxis LookAlong Slerp SlerpVectors RotateTowards Angle
//   SmoothDamp                 critically damped smoothing, floats and 3-vectors

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kForward{0, 0, 1};
inline const Quat kIdentity{1, 0, 0, 0};

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// Lerp with t clamped to [0, 1].
inline float LerpClamped(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec3 LerpClamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }

// v / |v|, or the zero vector when |v| < 1e-5.
Vec3 SafeNormalize(const Vec3& v);

// Rotation of `degrees` about `axis` (normalised here).
Quat AngleAxis(float degrees, const Vec3& axis);
// Euler angles in degrees, applied about z, then x, then y.
Quat Euler(float x, float y, float z);
inline Quat Euler(const Vec3& e) { return Euler(e.x, e.y, e.z); }
// Inverse of Euler: each angle in [0, 360).
Vec3 EulerAngles(const Quat& q);
// The rotation whose +z is `direction` and whose +y is as close to `up` as possible. A zero
// direction gives the identity; a direction parallel to `up` picks a stable perpendicular.
Quat LookAlong(const Vec3& direction, const Vec3& up = Vec3(0, 1, 0));
// Spherical interpolation of rotations along the shorter arc, t clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);
// Spherical interpolation of position vectors: the direction turns on the great circle and the
// length is interpolated linearly; t clamped to [0, 1].
Vec3 SlerpVectors(const Vec3& a, const Vec3& b, float t);
// Angle between two rotations in degrees.
float Angle(const Quat& a, const Quat& b);
// Angle between two vectors in degrees (0 when either is shorter than 1e-5).
float Angle(const Vec3& a, const Vec3& b);
// Rotates `from` towards `to` by at most `maxDegrees`.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);

// Critically damped approach of `current` to `target` within about `smoothTime` seconds.
// `velocity` is the caller's state; there is no speed limit. dt is the frame time.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt);

}  // namespace engine
