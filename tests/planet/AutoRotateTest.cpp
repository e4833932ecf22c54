/*
 * Runs a spinning object in a headless engine for a fixed number of frames and compares where it
 * ends up facing. The play-mode test builds a fresh engine per case, sets time scale and start
 * angles before the first frame, then advances one real second. The edit-time test gives the same
 * component a spin and expects no rotation.
 */
#include <gtest/gtest.h>

#include "tests/support/PlanetFixture.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "planet/AutoRotate.h"

using namespace planet;

TEST(AutoRotate, SpinsByDegreesPerSecondOfScaledTimeAboutLocalAxes) {
    struct Case {
        const char* name;
        engine::Vec3 start;  // initial Euler angles
        engine::Vec3 spin;   // degrees per second
        float timeScale;
        engine::Vec3 forward;  // world forward after one real second
    };
    const Case cases[] = {
        {"yaw 90", {0, 0, 0}, {0, 90, 0}, 1.0f, {1, 0, 0}},
        {"yaw -90", {0, 0, 0}, {0, -90, 0}, 1.0f, {-1, 0, 0}},
        {"half time", {0, 0, 0}, {0, 180, 0}, 0.5f, {1, 0, 0}},
        {"pitch 90 is nose down", {0, 0, 0}, {90, 0, 0}, 1.0f, {0, -1, 0}},
        // Turned to face +x first: a local pitch then tips that forward, not world z.
        {"local axes", {0, 90, 0}, {90, 0, 0}, 1.0f, {0, -1, 0}},
        {"still", {0, 90, 0}, {0, 0, 0}, 1.0f, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine engine(planet::test::Headless(true));
        engine.time().SetTimeScale(c.timeScale);
        engine::SceneObject& obj = engine.scene().CreateObject("Spinner");
        obj.transform().SetEulerAngles(c.start);
        obj.AddComponent<AutoRotate>().rotation = c.spin;
        // Thirty frames of 1/30 s make one real second, so 180 degrees per second at time scale
        // 0.5 turns 180 x 0.5 = 90 degrees and forward ends on +x.
        engine.RunFrames(30, 1.0 / 30.0);
        const engine::Vec3 f = obj.transform().forward();
        EXPECT_NEAR(f.x, c.forward.x, 1e-3f);
        EXPECT_NEAR(f.y, c.forward.y, 1e-3f);
        EXPECT_NEAR(f.z, c.forward.z, 1e-3f);
    }
}

TEST(AutoRotate, StillAtEditTime) {
    engine::Engine engine(planet::test::Headless(false));
    engine::SceneObject& obj = engine.scene().CreateObject("Spinner");
    obj.AddComponent<AutoRotate>().rotation = {0, 90, 0};
    // One second in total, enough for a 90 degree turn if the component ran.
    engine.RunFrames(10, 0.1);
    EXPECT_LT(engine::Angle(obj.transform().rotation(), engine::kIdentity), 1e-4f);
}
