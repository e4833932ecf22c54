/*
 * Turns the object's transform and the lens settings into matrices, and converts between world
 * points and pixels. The two conversions undo each other because both use tan(fieldOfView / 2),
 * the aspect and the same pixel size. Nothing is cached, so a changed transform, lens or screen
 * size shows in the next call.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Screen.h"

namespace engine {

void Camera::SetPixelSize(int width, int height) {
    pixelWidth_ = std::max(width, 0);
    pixelHeight_ = std::max(height, 0);
}

// A stored 0 means "follow the screen"; the floor of 1 keeps aspect() and the pixel divisions from
// dividing by zero.
int Camera::pixelWidth() const { return std::max(pixelWidth_ > 0 ? pixelWidth_ : Screen::width(), 1); }

int Camera::pixelHeight() const { return std::max(pixelHeight_ > 0 ? pixelHeight_ : Screen::height(), 1); }

Mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    const Mat4 cameraToWorld = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(cameraToWorld);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 c = Vec3(worldToCameraMatrix() * Vec4(world, 1.0f));
    const float tanHalf = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    const float ndcX = c.x / (c.z * tanHalf * aspect());
    const float ndcY = c.y / (c.z * tanHalf);
    return {(ndcX + 1.0f) * 0.5f * static_cast<float>(pixelWidth()),
            (ndcY + 1.0f) * 0.5f * static_cast<float>(pixelHeight()), c.z};
}

// Example: with a 90 degree view and a 200x100 target, pixel (200, 50) gives ndc (1, 0) and local
// (2, 0, 1) before rotation.
Ray Camera::ScreenPointToRay(const Vec3& screen) const {
    const float tanHalf = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    const float ndcX = screen.x / static_cast<float>(pixelWidth()) * 2.0f - 1.0f;
    const float ndcY = screen.y / static_cast<float>(pixelHeight()) * 2.0f - 1.0f;
    const Vec3 local(ndcX * tanHalf * aspect(), ndcY * tanHalf, 1.0f);
    const Transform& t = transform();
    const Quat q = t.rotation();
    Ray ray;
    ray.origin = t.position() + q * (local * nearClipPlane);
    ray.direction = glm::normalize(q * local);
    return ray;
}

Camera* Camera::main() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    for (SceneObject* obj : e->scene().FindObjectsWithTag("MainCamera")) {
        // Inactive objects are passed over, so a later tagged object can still supply the camera.
        if (!obj->activeInHierarchy()) continue;
        if (Camera* c = obj->GetComponent<Camera>(); c && c->enabled()) return c;
    }
    return nullptr;
}

}  // namespace engine
