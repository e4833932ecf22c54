/*
 * Checks the labels that the debug overlay draws over a planet's patches: their text, colour and
 * position, and which patches get one. The fixture generates a planet, adds a camera, fixes the
 * screen at 800 x 600 and parks the roots out of view. A test then moves chosen patches into view
 * through closestCorner, runs one frame and reads the labels recorded in it. A driver component
 * calls the overlay in the GUI pass, except in the last test, where the planet draws it itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/PlanetFixture.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ImmediateGui.h"
#include "planet/PlanetDebugOverlay.h"

using namespace planet;
using engine::Vec3;
using engine::ui::GuiDraw;

namespace {

// Draws the overlay of one planet in its GUI pass.
struct OverlayDriver : engine::Component {
    // Must be set before the first frame, because OnGui dereferences it without a check.
    Planet* planet = nullptr;
    bool showDistance = false;
    // Passed to Draw, which stores the projected point here, so a test can read it after the
    // frame.
    Vec3 screenPoint{0.0f};
    void OnGui() override { PlanetDebugOverlay::Draw(*planet, showDistance, screenPoint); }
};

struct OverlayFixture : planet::test::PlanetFixture {
    // The screen size is global state. These initialisers run before the constructor body changes
    // it, and the destructor puts the saved values back for later tests.
    int savedW = engine::platform::Platform::ScreenWidth();
    int savedH = engine::platform::Platform::ScreenHeight();
    engine::ui::ImmediateGui gui{engine};
    engine::Camera* camera = nullptr;
    OverlayDriver* driver = nullptr;

    OverlayFixture() : PlanetFixture(false) {
        engine::platform::Platform::SetScreenSize(800, 600);
        engine::SceneObject& cam = engine.scene().CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        camera = &cam.AddComponent<engine::Camera>();  // at the origin, looking along +z
        driver = &engine.scene().CreateObject("overlay").AddComponent<OverlayDriver>();
        driver->planet = planet;
        // The roots must exist before they can be parked.
        Generate();
        // Park every root off screen; tests bring the ones they need into view.
        for (std::size_t i = 0; i < 6; ++i) Root(i).closestCorner = Vec3(0, 1000, 10);
    }
    ~OverlayFixture() { engine::platform::Platform::SetScreenSize(savedW, savedH); }

    // Each call runs a frame and returns only that frame's labels, as a copy that stays valid when
    // the next frame is drawn.
    std::vector<GuiDraw> Labels() {
        engine.Frame(0.02);
        return gui.recorder().Labels();
    }
    // World x at depth z that projects exactly onto the left screen edge.
    float LeftEdgeX(float z) const {
        // Half the view height at depth z is z * tan(fov / 2), and the aspect ratio turns it into
        // half the width. With a field of view of 60 degrees and an aspect of 4/3, depth 10 gives
        // -(10 * 0.577 * 1.333), about -7.7.
        return -(z * std::tan(camera->fieldOfView * engine::kDeg2Rad * 0.5f) * camera->aspect());
    }
};

}  // namespace

TEST(PlanetDebugOverlay, LabelTexts) {
    EXPECT_EQ(PlanetDebugOverlay::LabelText(2, 41.6f, false), "LOD: 2");
    EXPECT_EQ(PlanetDebugOverlay::LabelText(3, 41.6f, true), "3: 42");
    EXPECT_EQ(PlanetDebugOverlay::LabelText(0, 2.5f, true), "0: 3");  // halves away from zero
    EXPECT_EQ(PlanetDebugOverlay::LabelText(1, 0.4f, true), "1: 0");
}

TEST(PlanetDebugOverlay, OneLabelPerVisibleLeafWithYFromTheTop) {
    OverlayFixture f;
    f.planet->SetMaxLodLevel(4);
    Surface& root = f.Root(5);            // the last root: screenPoint is left at its value
    root.closestCorner = Vec3(0, 0, 10);  // the screen centre
    root.lodLevel = 2;
    auto labels = f.Labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "LOD: 2");
    EXPECT_NEAR(labels[0].rect.x, 400.0f, 1e-3f);
    EXPECT_NEAR(labels[0].rect.y, 300.0f, 1e-3f);
    EXPECT_EQ(labels[0].rect.width, 80.0f);
    EXPECT_EQ(labels[0].rect.height, 50.0f);
    // Level 2 of 4 is a fraction of 0.5, which takes green and blue from 1 down to 0.5.
    EXPECT_EQ(labels[0].color, engine::Color(1, 0.5f, 0.5f, 1));  // half way to red
    // The centre is 300 from the top and from the bottom alike, so it cannot show which edge y
    // counts from. The raised point below settles that.
    EXPECT_NEAR(f.driver->screenPoint.y, 300.0f, 1e-3f);

    // A point above the centre reads a smaller y (counted from the top edge).
    root.closestCorner = Vec3(0, 2, 10);
    labels = f.Labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_LT(labels[0].rect.y, 300.0f);
}

TEST(PlanetDebugOverlay, DistanceLabelsAndColourClampedAtTheDeepestLevel) {
    OverlayFixture f;
    f.driver->showDistance = true;
    Surface& root = f.Root(1);
    root.closestCorner = Vec3(1, 1, 10);
    root.lodLevel = 3;  // beyond maxLodLevel 1
    root.distance = 41.6f;
    const auto labels = f.Labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "3: 42");
    // 3 / 1 would be a fraction of 3; clamped to 1 it brings green and blue to 0.
    EXPECT_EQ(labels[0].color, engine::Color(1, 0, 0, 1));
}

TEST(PlanetDebugOverlay, SkippedLabels) {
    struct Case {
        const char* what;
        Vec3 point;
        bool disableRenderer;
        bool drawn;
    };
    // Supplies only the camera figures for the edge. It outlives the loop, so the fixtures inside
    // save and restore 800 x 600, and this one restores the initial size last.
    OverlayFixture probe;
    const float edge = probe.LeftEdgeX(10);
    const Case cases[] = {
        {"inside", {edge * 0.5f, 0, 10}, false, true},
        {"exactly on the left edge", {edge, 0, 10}, false, false},
        {"right of the screen", {-edge * 1.01f, 0, 10}, false, false},
        {"below the screen", {0, -100, 10}, false, false},
        {"renderer culled", {0, 0, 10}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OverlayFixture f;
        f.Root(5).closestCorner = c.point;
        // The point is at the screen centre in this case, so only the disabled renderer can
        // suppress the label.
        if (c.disableRenderer) f.Root(5).renderer()->SetEnabled(false);
        EXPECT_EQ(f.Labels().size(), c.drawn ? 1u : 0u);
        // Exact comparison works because the case holds a copy of edge. A projected x of exactly 0
        // shows that the boundary itself counts as outside.
        if (c.point.x == edge) {
            EXPECT_EQ(f.driver->screenPoint.x, 0.0f);
        }
    }
}

TEST(PlanetDebugOverlay, PatchesWithChildrenGetNoLabelTheirLeavesDo) {
    OverlayFixture f;
    // Distances make the texts differ, so the expected list also proves the order of the children.
    f.driver->showDistance = true;
    Surface& root = f.Root(0);
    root.closestCorner = Vec3(0, 0, 10);
    root.CreateSubsurfaces();
    ASSERT_EQ(root.subSurfaces.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        Surface& child = *root.subSurfaces[i];
        child.closestCorner = Vec3(static_cast<float>(i) - 1.5f, 0, 10);
        child.distance = 10.0f + static_cast<float>(i);
    }
    // One grandchild level under the second child.
    Surface& second = *root.subSurfaces[1];
    // Once split, the second child loses its own label, which would have read "1: 11". The
    // grandchildren keep distance 0 and read "2: 0".
    second.CreateSubsurfaces();
    for (const auto& g : second.subSurfaces) g->closestCorner = Vec3(0, -1, 10);

    const auto labels = f.Labels();
    std::vector<std::string> texts;
    for (const auto& l : labels) texts.push_back(l.text);
    // Leaves in order: child 0, the four grandchildren of child 1, children 2 and 3.
    EXPECT_EQ(texts, (std::vector<std::string>{"1: 10", "2: 0", "2: 0", "2: 0", "2: 0", "1: 12", "1: 13"}));
}

TEST(PlanetDebugOverlay, NoMainCameraDrawsNothing) {
    OverlayFixture f;
    // In view, so an empty result can only come from the missing camera.
    f.Root(0).closestCorner = Vec3(0, 0, 10);
    f.camera->SetEnabled(false);
    EXPECT_TRUE(f.Labels().empty());
}

TEST(PlanetDebugOverlay, DrawnByThePlanetOnlyWhileSwitchedOn) {
    OverlayFixture f;
    // With the driver off, a label can only come from the planet's own GUI pass.
    f.driver->SetEnabled(false);
    f.Root(0).closestCorner = Vec3(0, 0, 10);
    f.Root(0).distance = 41.6f;
    EXPECT_TRUE(f.Labels().empty());  // showDebugInfo starts off
    f.planet->SetDebugOverlay(true, false);
    auto labels = f.Labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "LOD: 0");
    // Level 0 is a fraction of 0, so the colour stays white.
    EXPECT_EQ(labels[0].color, engine::Color::White());
    f.planet->SetDebugOverlay(true, true);
    labels = f.Labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "0: 42");
}
