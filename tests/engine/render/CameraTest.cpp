/*
 * Checks a camera's mapping between world space and pixels, its pixel size and the choice of main
 * camera. Each test gets a fresh headless engine whose scene holds one tagged camera with an 800
 * by 400 picture and a 90 degree view, so expected pixels can be worked out by hand. Screen points
 * carry pixels in x and y and the depth along the view axis in z. The screen size is static state,
 * so the test that changes it puts it back.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "tests/support/HeadlessEngine.h"

using namespace engine;

namespace {

struct CameraFixture : testing::Test {
    CameraFixture() : engine(testsupport::HeadlessOptions()) {
        SceneObject& obj = engine.scene().CreateObject("cam");
        obj.SetTag("MainCamera");
        cam = &obj.AddComponent<Camera>();
        cam->SetPixelSize(800, 400);
        cam->fieldOfView = 90.0f;
    }
    void ExpectNear(const Vec3& a, const Vec3& b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.z, b.z, 1e-3f);
    }
    Engine engine;
    Camera* cam = nullptr;
};

}  // namespace

TEST_F(CameraFixture, WorldToScreenPoint) {
    // fov 90: at depth 10 the view spans y in [-10, 10] and x in [-20, 20] (aspect 2).
    cam->transform().SetPosition({0, 0, -10});
    struct Case {
        Vec3 world, screen;
    };
    // In the last case the depth is 20, so half the width spans 40 units and x = 400 + 10 / 40 *
    // 400 = 500.
    const Case cases[] = {
        {{0, 0, 0}, {400, 200, 10}},
        {{20, 10, 0}, {800, 400, 10}},
        {{-20, -10, 0}, {0, 0, 10}},
        {{10, 0, 10}, {500, 200, 20}},
    };
    for (const Case& c : cases) ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);

    // Turned +90 degrees about y the camera looks along +x; +z is then to its left.
    cam->transform().SetPosition({0, 0, 0});
    cam->transform().SetRotation(Euler(0, 90, 0));
    ExpectNear(cam->WorldToScreenPoint({10, 0, 0}), {400, 200, 10});
    ExpectNear(cam->WorldToScreenPoint({10, 0, 10}), {200, 200, 10});
}

TEST_F(CameraFixture, ScreenPointToRayInvertsTheProjection) {
    cam->transform().SetPosition({1, 2, 3});
    cam->transform().SetRotation(Euler(20, 30, 0));
    const Vec3 world(4, 5, 30);
    const Vec3 screen = cam->WorldToScreenPoint(world);
    const Ray ray = cam->ScreenPointToRay(screen);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-6f);
    // The ray starts on the near plane, not at the camera, so the expected direction is measured
    // from the ray's own origin.
    const Vec3 toWorld = glm::normalize(world - ray.origin);
    ExpectNear(ray.direction, toWorld);
    ExpectNear(cam->WorldToScreenPoint(ray.origin), {screen.x, screen.y, cam->nearClipPlane});

    // The projection matrix agrees with the screen mapping.
    const Vec4 clip = cam->projectionMatrix() * cam->worldToCameraMatrix() * Vec4(world, 1);
    EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f * 800, screen.x, 1e-2f);
    EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f * 400, screen.y, 1e-2f);
}

TEST_F(CameraFixture, PixelSizeFollowsTheScreenUnlessSet) {
    const int w = Screen::width(), h = Screen::height();
    EXPECT_EQ(cam->pixelWidth(), 800);
    // A zero size drops the fixture's 800 by 400, after which the camera reads the Screen size.
    cam->SetPixelSize(0, 0);
    Screen::SetSize(640, 480);
    EXPECT_EQ(cam->pixelWidth(), 640);
    EXPECT_EQ(cam->pixelHeight(), 480);
    EXPECT_FLOAT_EQ(cam->aspect(), 640.0f / 480.0f);
    Screen::SetSize(w, h);
}

TEST_F(CameraFixture, MainCameraIsTheEnabledTaggedOne) {
    EXPECT_EQ(Camera::main(), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Enabled again, so that the inactive object alone accounts for the next null.
    cam->SetEnabled(true);
    cam->object().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // The first camera stays inactive from here on, which leaves the new one as the only
    // candidate.
    SceneObject& other = engine.scene().CreateObject("other");
    other.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);  // untagged
    other.SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), other.GetComponent<Camera>());
}
