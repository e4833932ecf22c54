#pragma once
// Camera: a perspective view from its object's transform (looking along +z, +y up). Main
// thread only.
//
//   fieldOfView (vertical, degrees) nearClipPlane farClipPlane   projection settings
//   pixelWidth pixelHeight / SetPixelSize   the target size in pixels (aspect = w / h); the
//                           screen size (Platform) unless set; SetPixelSize(0, 0) follows it again
//   projectionMatrix worldToCameraMatrix
//   WorldToScreenPoint(p)   pixels, origin bottom-left, y up; z = depth along the view axis
//                           in world units (negative behind the camera)
//   ScreenPointToRay(p)     the ray from the near plane through pixel (p.x, p.y), z ignored
//   clearFlags backgroundColor depth    how the renderer clears and orders cameras
//   Camera::main()          the enabled camera on the first active object tagged "MainCamera"
//                           of the current scene, or nullptr

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Ray.h"

namespace engine {

// What a camera does with the target before drawing.
enum class CameraClear { Skybox, SolidColor, DepthOnly, Nothing };

class Camera : public Component {
public:
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // Skybox: RenderSettings::skybox (the background colour without one); SolidColor: the colour.
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor = Color(0.19f, 0.3f, 0.47f, 1.0f);
    // Cameras draw in increasing depth order, each over the previous one.
    float depth = 0.0f;

    int pixelWidth() const;
    int pixelHeight() const;
    void SetPixelSize(int width, int height);
    float aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

    // Left-handed perspective with depth mapped to [-1, 1].
    Mat4 projectionMatrix() const;
    // World to camera space (+z forward); the object's scale is ignored.
    Mat4 worldToCameraMatrix() const;

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Ray ScreenPointToRay(const Vec3& screen) const;

    static Camera* main();

private:
    int pixelWidth_ = 0;  // 0: the screen's
    int pixelHeight_ = 0;
};

}  // namespace engine
