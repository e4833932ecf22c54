// The character cameras: attaching once "Global" exists, and the slow turn of the animated
// camera.

#include "engine/core/Transform.h"
#include "gameplay/AttachCameraToCharacter.h"
#include "gameplay/animated_Camera.h"
#include "tests/gameplay/GameplayFixture.h"

namespace gameplay::testing {
namespace {

using engine::SceneObject;
using engine::Vec3;

using CharacterCamera = GameplayFixture;

// Attaching waits for "Global" even when an override is set: the override replaces the parent, not
// the condition, so {true, -1.0} ends with no parent although the rider exists from the start.
TEST_F(CharacterCamera, AttachesToGlobalOrTheOverrideOnceGlobalExists) {
    struct Case {
        bool useOverride;
        double globalAt;     // seconds after the start at which "Global" appears; < 0: never
        const char* parent;  // expected parent after 3 s, nullptr: none
    };
    const Case cases[] = {{false, 0.0, "Global"},
                          {false, 1.0, "Global"},
                          {true, 0.5, "Rider"},
                          {false, -1.0, nullptr},
                          {true, -1.0, nullptr}};
    for (const Case& c : cases) {
        Start(3, [&](engine::Scene& s) {
            // "Global" and the rider stand away from the origin, so an offset applied in world
            // space instead of relative to the parent would miss the local position checked below.
            if (c.globalAt == 0.0) s.CreateObject("Global").transform().SetPosition(Vec3(4, 0, 0));
            SceneObject& rider = s.CreateObject("Rider");
            rider.transform().SetPosition(Vec3(0, 0, 8));
            SceneObject& cam = s.CreateObject("Camera");
            cam.transform().SetPosition(Vec3(1, 1, 1));
            auto& attach = cam.AddComponent<AttachCameraToCharacter>();
            if (c.useOverride) attach.overrideAttachTo = &rider;
        });
        if (c.globalAt > 0.0) {
            Run(c.globalAt);
            EXPECT_EQ(scene().Find("Camera")->parent(), nullptr) << c.globalAt;
            scene().CreateObject("Global");
            Run(0.12);  // the next 0.1 s poll
        }
        Run(3.0);
        SceneObject* cam = &scene().FindObjectOfType<AttachCameraToCharacter>()->object();
        if (!c.parent) {
            EXPECT_EQ(cam->parent(), nullptr);
            EXPECT_EQ(cam->transform().position(), Vec3(1, 1, 1));
            // One sequence still running shows that the wait has neither given up nor been started
            // twice.
            EXPECT_EQ(scene().FindObjectOfType<AttachCameraToCharacter>()->runningSequences(), 1u);  // still waiting
            continue;
        }
        ASSERT_NE(cam->parent(), nullptr);
        EXPECT_EQ(cam->parent()->name(), c.parent);
        auto* attach = cam->GetComponent<AttachCameraToCharacter>();
        EXPECT_EQ(attach->attachToGO.get(), cam->parent());
        // The local offset and rotation are the same for both parents, so one expectation serves
        // the "Global" and "Rider" cases.
        EXPECT_NEAR(glm::length(cam->transform().localPosition() - Vec3(-1.8f, -0.5f, -1.8f)), 0.0f, 1e-5f);
        const engine::Quat expected = engine::Euler(Vec3(0.0f, 12.0f, 90.0f));
        EXPECT_LT(engine::Angle(cam->transform().localRotation(), expected), 0.01f);
        EXPECT_EQ(attach->runningSequences(), 0u);  // attached once and ended
    }
}

// Each physics step turns the camera by 5 degrees times the smoothed frame time, not times the
// step length. At 60 frames and 50 steps per second, 2 s give 100 x 5/60 = 8.33 degrees, where the
// step length would give 10. The tolerance of 0.05 is smaller than one step's 0.083 degrees, so
// one step too many or too few fails.
TEST_F(CharacterCamera, AnimatedCameraTurnsFiveDegreesPerSecondOfSmoothedFrameTimeEachPhysicsStep) {
    Start(3, [](engine::Scene& s) { s.CreateObject("Camera").AddComponent<animated_Camera>(); });
    Run(2.0);  // the smoothed frame time settles at 1/60 s
    auto* cam = scene().FindObjectOfType<animated_Camera>();
    EXPECT_TRUE(cam->look_view);
    const engine::Transform& t = cam->transform();
    EXPECT_NEAR(glm::length(t.up() - engine::kUp), 0.0f, 1e-5f);
    const float before = engine::EulerAngles(t.rotation()).y;
    Run(2.0);  // 100 physics steps
    const float after = engine::EulerAngles(t.rotation()).y;
    EXPECT_NEAR(after - before, 100 * 5.0f / 60.0f, 0.05f);
    EXPECT_NEAR(glm::length(t.up() - engine::kUp), 0.0f, 1e-5f);  // about its own up axis only
    // Clearing look_view stops the turn at once; the yaw must stay at the value read before.
    cam->look_view = false;
    Run(1.0);
    EXPECT_FLOAT_EQ(engine::EulerAngles(t.rotation()).y, after);
}

}  // namespace
}  // namespace gameplay::testing
