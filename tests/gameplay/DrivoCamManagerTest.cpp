// The driving camera views with the vehicle package's chase and orbit cameras: the order of the
// six views, skipped views without markers, ChangView(n), the field of view, key C, and the
// vehicle's camera configuration.

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "gameplay/DrivoCamManager.h"
#include "gameplay/DrivoCockpitCamera.h"
#include "gameplay/DrivoWheelCamera.h"
#include "gameplay/Up_Camera.h"
#include "gameplay/left_Camera.h"
#include "gameplay/right_Camera.h"
#include "tests/gameplay/GameplayFixture.h"
#include "vehicle/ChaseCamera.h"
#include "vehicle/OrbitCamera.h"
#include "vehicle/VehicleCameraConfig.h"

namespace gameplay::testing {
namespace {

using engine::SceneObject;
using engine::Vec3;

// Chooses which marker objects StartCams builds. The enum is unscoped so that std::to_string can
// put its value into the failure labels: 0 for all, 1 for none, 2 for the cockpit alone.
enum Markers { kAll, kNone, kCockpitOnly };

// The tests fill this by position, so the order of the fields matters: {kAll, c.config, false,
// true} means no orbit camera on the object but useOrbit set.
struct CamSetup {
    Markers markers = kAll;
    bool config = false;
    bool orbitOnObject = false;
    bool useOrbit = false;
};

// Holds the bus scene and the check shared by the view tests. A test calls StartCams first,
// switches views through manager() and then compares the camera object with the marker of the
// expected view.
class DrivoCams : public GameplayFixture {
protected:
    // Builds a fresh scene and runs one frame, so the components have started before a test
    // switches views. The setup is captured by value because the builder is handed over to the
    // scene registry.
    void StartCams(CamSetup setup) {
        Start(5, [setup](engine::Scene& s) {
            SceneObject& bus = s.CreateObject("Bus");
            // The bus is moved and turned so that local and world coordinates differ; a view that
            // mixed them up would fail the local position and rotation checks in ExpectView.
            bus.transform().SetPosition({20, 0, 30});
            bus.transform().SetRotation(engine::AngleAxis(90.0f, engine::kUp));
            if (setup.config) {
                auto& c = bus.AddComponent<vehicle::VehicleCameraConfig>();
                c.distance = 14.0f;
                c.height = 6.0f;
            }
            // The cockpit and wheel markers hang under the body, yet the camera is expected
            // directly under the bus with the marker's local pose. This fits because nothing here
            // gives the body an offset of its own.
            SceneObject& body = s.CreateObject("Body", &bus);
            auto marker = [&](const char* name, Vec3 at, float pitch, SceneObject* parent) -> SceneObject& {
                SceneObject& m = s.CreateObject(name, parent);
                m.transform().SetLocalPosition(at);
                m.transform().SetLocalRotation(engine::Euler(pitch, 0.0f, 0.0f));
                return m;
            };
            if (setup.markers == kAll) {
                marker("Top", {0, 12, 0}, 90.0f, &bus).AddComponent<Up_Camera>();
                marker("Left", {-6, 2, 0}, 0.0f, &bus).AddComponent<left_Camera>();
                marker("Right", {6, 2, 0}, 0.0f, &bus).AddComponent<right_Camera>();
                marker("Wheel", {1.5f, 0.5f, 3}, 5.0f, &body).AddComponent<DrivoWheelCamera>();
            }
            if (setup.markers != kNone)
                marker("Cockpit", {0, 2.5f, 4}, 10.0f, &body).AddComponent<DrivoCockpitCamera>();
            SceneObject& cam = s.CreateObject("Main Camera");
            // 45 differs from the 60 that the marker views set, so a test can tell whether a
            // switch has written the field of view.
            cam.AddComponent<engine::Camera>().fieldOfView = 45.0f;
            cam.AddComponent<vehicle::ChaseCamera>().target = &bus;
            if (setup.orbitOnObject) cam.AddComponent<vehicle::OrbitCamera>();
            cam.AddComponent<DrivoCamManager>().useOrbitCamera = setup.useOrbit;
        });
        Frames(1);
    }
    // The accessors below dereference their lookups, so they need a scene from StartCams. orbit()
    // also relies on the manager, which adds the orbit camera when the builder did not.
    DrivoCamManager& manager() { return *scene().FindObjectOfType<DrivoCamManager>(); }
    SceneObject& cam() { return manager().object(); }
    vehicle::ChaseCamera& chase() { return *cam().GetComponent<vehicle::ChaseCamera>(); }
    vehicle::OrbitCamera& orbit() { return *cam().GetComponent<vehicle::OrbitCamera>(); }
    float fov() { return cam().GetComponent<engine::Camera>()->fieldOfView; }

    // Checks that view `view` is shown.
    void ExpectView(int view, const std::string& label) {
        EXPECT_EQ(manager().cameraChangeCount, view) << label;
        EXPECT_FALSE(orbit().enabled()) << label;
        EXPECT_EQ(chase().enabled(), view == 0) << label;
        // The chase view runs without a parent. Its field of view is not checked here because it
        // depends on the view shown before.
        if (view == 0) {
            EXPECT_EQ(cam().parent(), nullptr) << label;
            return;
        }
        // Indexed by view number; the empty first entry only fills the place of the chase view,
        // which has returned above.
        static const char* kMarkers[] = {"", "Top", "Left", "Right", "Cockpit", "Wheel"};
        // A failed ASSERT leaves this helper before the parent is dereferenced, but the calling
        // test goes on.
        ASSERT_NE(cam().parent(), nullptr) << label;
        EXPECT_EQ(cam().parent()->name(), "Bus") << label;
        const engine::Transform& m = scene().FindIncludingInactive(kMarkers[view])->transform();
        EXPECT_EQ(cam().transform().localPosition(), m.localPosition()) << label;
        EXPECT_LT(engine::Angle(cam().transform().localRotation(), m.localRotation()), 1e-3f) << label;
        EXPECT_EQ(fov(), 60.0f) << label;
    }
};

TEST_F(DrivoCams, ChangViewShowsTheNextViewThatExistsForEveryStartingView) {
    struct Case {
        Markers markers;
        std::vector<int> shown;  // the view shown by ChangView(n), n = 0..5
    };
    // ChangView(n) tries n + 1 and moves on past views without a marker, with the chase view after
    // the wheel. With only the cockpit, n = 0 to 3 all end at 4, while n = 4 finds no wheel and
    // wraps to 0.
    const Case cases[] = {{kAll, {1, 2, 3, 4, 5, 0}}, {kNone, {0, 0, 0, 0, 0, 0}}, {kCockpitOnly, {4, 4, 4, 4, 0, 0}}};
    for (const Case& c : cases) {
        StartCams({c.markers});
        // The six calls share one scene, so the result has to follow from n and not from the view
        // left by the previous call.
        for (int n = 0; n < 6; ++n) {
            manager().ChangView(n);
            ExpectView(c.shown[static_cast<std::size_t>(n)],
                       "markers " + std::to_string(c.markers) + " ChangView(" + std::to_string(n) + ")");
        }
    }
}

TEST_F(DrivoCams, KeyCCyclesTopLeftRightCockpitWheelChaseAndWithOnlyTheCockpitAlternates) {
    struct Case {
        Markers markers;
        std::vector<int> order;
    };
    // The first list has seven presses for six views, so its last entry proves the wrap from the
    // chase view back to the top view.
    for (const Case& c : {Case{kAll, {1, 2, 3, 4, 5, 0, 1}}, Case{kCockpitOnly, {4, 0, 4, 0}}, Case{kNone, {0, 0}}}) {
        StartCams({c.markers});
        EXPECT_EQ(manager().cameraChangeCount, 0);
        for (std::size_t i = 0; i < c.order.size(); ++i) {
            input.KeyDown("c");
            Frames(1);
            input.KeyUp("c");
            // The view is checked after the release frame, so a switch repeated on release would
            // show up as a wrong view.
            Frames(1);  // held or released, only the press switches
            ExpectView(c.order[i], "markers " + std::to_string(c.markers) + " press " + std::to_string(i + 1));
        }
    }
}

TEST_F(DrivoCams, FixedViewsMoveWithTheVehicleAndTheChaseViewKeepsTheirFieldOfView) {
    StartCams({kAll});
    EXPECT_EQ(fov(), 45.0f);
    manager().ChangView(3);  // cockpit
    const Vec3 before = cam().transform().position();
    // The bus is turned by 90 degrees, but the expected shift is along world z. The camera follows
    // because it is a child of the bus.
    scene().Find("Bus")->transform().Translate({0, 0, 10});
    Frames(1);
    EXPECT_NEAR(glm::distance(cam().transform().position(), before + Vec3(0, 0, 10)), 0.0f, 1e-4f);
    manager().ChangView(5);  // chase
    ExpectView(0, "chase");
    EXPECT_EQ(fov(), 60.0f);  // the chase view does not reset it
    EXPECT_EQ(chase().target.get(), scene().Find("Bus"));
    // With no markers every switch lands on the chase view and never touches the field of view.
    StartCams({kNone});
    manager().ChangeCamera();
    EXPECT_EQ(fov(), 45.0f);
}

TEST_F(DrivoCams, TheVehiclesCameraConfigurationSetsTheChaseDistanceAndHeight) {
    struct Case {
        bool config;
        float dist, height;
    };
    for (const Case& c : {Case{false, 10.0f, 5.0f}, Case{true, 14.0f, 6.0f}}) {
        StartCams({kAll, c.config, false, true});
        // 8 and 3 match neither the manager's 10 and 5 nor the configured 14 and 6, so the values
        // after the switch show whether it wrote to the chase camera.
        chase().distance = 8.0f;
        chase().height = 3.0f;
        manager().ChangeCamera();
        EXPECT_EQ(manager().dist, c.dist) << c.config;
        EXPECT_EQ(manager().height, c.height) << c.config;
        EXPECT_EQ(chase().distance, c.config ? 14.0f : 8.0f) << c.config;  // without one it is left alone
        EXPECT_EQ(chase().height, c.config ? 6.0f : 3.0f) << c.config;
        // The orbit camera aims at the vehicle when asked to, and stays disabled.
        EXPECT_EQ(orbit().target.get(), scene().Find("Bus"));
        // Unlike the chase camera, the orbit camera receives the manager's distance in both cases:
        // 10 without a configuration, 14 with one.
        EXPECT_EQ(orbit().distance, c.dist);
        EXPECT_FALSE(orbit().enabled());
    }
}

TEST_F(DrivoCams, TheOrbitCameraIsFoundOrAddedAndWithoutAVehicleNothingSwitches) {
    for (const bool onObject : {false, true}) {
        StartCams({kAll, false, onObject});
        EXPECT_EQ(cam().GetComponents<vehicle::OrbitCamera>().size(), 1u) << onObject;
        EXPECT_EQ(manager().orbitScript.get(), &orbit());
        EXPECT_EQ(manager().target.get(), scene().Find("Bus"));
    }
    // Both references are cleared because the builder names the bus only as the chase camera's
    // target, yet the manager ended up with it too. All markers still exist here, so the missing
    // vehicle alone must keep the view at 0.
    chase().target.reset();
    manager().target.reset();
    manager().ChangeCamera();
    EXPECT_EQ(manager().cameraChangeCount, 0);
    EXPECT_EQ(cam().parent(), nullptr);
}

}  // namespace
}  // namespace gameplay::testing
