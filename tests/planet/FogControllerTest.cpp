/*
 * Moves a camera to set distances from a planet and checks two outputs of the fog controller: the
 * global fog in RenderSettings and the edge density on the atmosphere shell's material. FogRig
 * wires camera, shell and controller together; a first frame lets the controller read the shell's
 * starting density, and At then places the viewer and runs one more frame. Expected values come
 * from the depth, 1 - distance / start distance, fed through the two curves. The remaining tests
 * cover switching off, outside changes and absent references.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/PlanetFixture.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "planet/FogController.h"

using namespace planet;
using engine::FogMode;
using engine::RenderSettings;

namespace {

// RenderSettings is static and outlives each engine, so values would leak from one rig to the
// next. The density of 0.7 differs from anything the controller is expected to write, which makes
// an untouched value show up.
void ResetFog() {
    RenderSettings::fog = false;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = engine::Color(0.5f, 0.5f, 0.5f, 1);
    RenderSettings::fogDensity = 0.7f;
}

struct FogRig {
    engine::Engine engine{planet::test::Headless(true)};
    engine::SceneObject& centre = engine.scene().CreateObject("Planet");
    engine::SceneObject& viewer = engine.scene().CreateObject("Camera");
    engine::SceneObject& shell = engine.scene().CreateObject("Atmosphere");
    engine::Camera& camera = viewer.AddComponent<engine::Camera>();
    engine::Renderer& renderer = shell.AddComponent<engine::Renderer>();
    std::shared_ptr<engine::Material> material = engine::Material::Create(engine::Shader::Register("atmosphere"));
    FogController* fog = nullptr;

    explicit FogRig(float edgeDensity = 0.3f) {
        // Constructing a rig resets the global fog, so a second rig in the same test starts afresh
        // and the first one's fog results have to be checked before that.
        ResetFog();
        centre.transform().SetPosition({10, 20, 30});
        // The density must be on the material before the first frame, because that is when the
        // controller reads it as its start value.
        material->SetFloat("_EdgeDensity", edgeDensity);
        renderer.SetSharedMaterial(material);
        fog = &centre.AddComponent<FogController>();
        fog->camera = &camera;
        fog->atmosphere = &renderer;
        fog->atmospheriFogStartDistance = 100.0f;
    }
    void At(float distance) {
        // Offset from the planet, which sits at (10, 20, 30), so `distance` is measured from its
        // centre and not from the world origin.
        viewer.transform().SetPosition(centre.transform().position() + engine::Vec3(0, 0, -distance));
        engine.Frame(0.02);
    }
    float edge() const { return material->GetFloat("_EdgeDensity"); }
};

}  // namespace

TEST(FogController, FirstEnabledSetsTheGlobalFogAndReadsTheShellDensity) {
    for (FogMode mode : {FogMode::Linear, FogMode::Exponential, FogMode::ExponentialSquared}) {
        FogRig rig(0.3f);
        rig.fog->atmospheriFogMode = mode;
        rig.fog->atmospheriFogColor = engine::Color(0.1f, 0.2f, 0.9f, 1);
        rig.viewer.transform().SetPosition({1e6f, 0, 0});  // far outside: the frame changes nothing else
        rig.engine.Frame(0.02);
        EXPECT_TRUE(RenderSettings::fog);
        EXPECT_EQ(RenderSettings::fogMode, mode);
        EXPECT_EQ(RenderSettings::fogColor, engine::Color(0.1f, 0.2f, 0.9f, 1));
        // Zero was written by the controller; ResetFog had left 0.7.
        EXPECT_EQ(RenderSettings::fogDensity, 0.0f);
        EXPECT_FLOAT_EQ(rig.fog->StartDensity(), 0.3f);
        EXPECT_FLOAT_EQ(rig.edge(), 0.3f);
    }
    FogRig off;
    off.fog->atmosphericFog = false;
    off.engine.Frame(0.02);
    EXPECT_FALSE(RenderSettings::fog);
}

TEST(FogController, FogAndEdgeDensityFollowTheCurvesByDistance) {
    struct Case {
        float distance;
        float fogDensity;  // initial curves: linear in depth 1 - d / start
        float edge;        // 0.3 + depth
    };
    // At 25 of 100 the depth is 0.75: fog is 0.05 x 0.75 = 0.0375 and edge is 0.3 + 0.75 = 1.05.
    const Case cases[] = {
        {0.0f, 0.05f, 1.3f},  // at the centre
        {25.0f, 0.0375f, 1.05f}, {50.0f, 0.025f, 0.8f},
        {99.0f, 0.0005f, 0.31f}, {100.0f, 0.0f, 0.3f},  // exactly at the start distance: shell set, no fog
    };
    FogRig rig(0.3f);
    rig.engine.Frame(0.02);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        rig.At(c.distance);
        EXPECT_NEAR(RenderSettings::fogDensity, c.fogDensity, 1e-6f);
        EXPECT_NEAR(rig.edge(), c.edge, 1e-5f);
    }
}

TEST(FogController, OutsideTheStartDistanceTheShellKeepsItsLastDensity) {
    FogRig rig(0.3f);
    rig.engine.Frame(0.02);
    rig.At(40.0f);
    const float inside = rig.edge();
    // Depth at 40 is 0.6, so the edge is 0.3 + 0.6.
    EXPECT_NEAR(inside, 0.9f, 1e-5f);
    // Leaving the range clears the fog but does not write the shell, hence the exact comparison
    // with the earlier value.
    rig.At(100.5f);
    EXPECT_EQ(RenderSettings::fogDensity, 0.0f);
    EXPECT_EQ(rig.edge(), inside);
}

TEST(FogController, UsesItsEditedCurvesAndRange) {
    FogRig rig(0.5f);
    rig.fog->fogCurve = engine::Curve::Constant(0.0f, 1.0f, 0.25f);
    rig.fog->densityCurve = engine::Curve::Linear(0.0f, 1.0f, 1.0f, 0.0f);  // thinner with depth
    rig.fog->densityRange = 2.0f;
    rig.fog->atmospheriFogDensity = 0.2f;
    rig.engine.Frame(0.02);
    rig.At(20.0f);  // depth 0.8
    EXPECT_NEAR(RenderSettings::fogDensity, 0.25f * 0.2f, 1e-6f);
    // At depth 0.8 the falling curve gives 0.2; times the range of 2 this adds 0.4 to the start
    // density of 0.5.
    EXPECT_NEAR(rig.edge(), 0.5f + 0.2f * 2.0f, 1e-5f);
}

TEST(FogController, RestoresFogModeAndColourChangedElsewhere) {
    FogRig rig;
    rig.fog->atmospheriFogMode = FogMode::Exponential;
    rig.engine.Frame(0.02);
    // Stands for other code changing the settings while the controller runs. They are put back on
    // the next frame inside the start distance, not before.
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = engine::Color::Black();
    rig.At(150.0f);  // outside: left alone
    EXPECT_EQ(RenderSettings::fogMode, FogMode::Linear);
    rig.At(50.0f);
    EXPECT_EQ(RenderSettings::fogMode, FogMode::Exponential);
    // The rig sets no colour, so white is the controller's initial one.
    EXPECT_EQ(RenderSettings::fogColor, engine::Color(1, 1, 1, 1));

    // With the fog off the global fog is not driven, the shell still is.
    FogRig off;
    off.fog->atmosphericFog = false;
    off.engine.Frame(0.02);
    // A marker value, set after the first frame, that would be overwritten if the controller still
    // drove the fog.
    RenderSettings::fogDensity = 0.123f;
    off.At(50.0f);
    EXPECT_EQ(RenderSettings::fogDensity, 0.123f);
    EXPECT_NEAR(off.edge(), 0.8f, 1e-5f);
}

TEST(FogController, DisablingRestoresTheShellDensity) {
    FogRig rig(0.3f);
    rig.engine.Frame(0.02);
    rig.At(0.0f);
    EXPECT_NEAR(rig.edge(), 1.3f, 1e-5f);
    // The start density comes back inside this call; no frame runs before the check.
    rig.fog->SetEnabled(false);
    EXPECT_FLOAT_EQ(rig.edge(), 0.3f);

    // Disabled before its first frame it has read nothing, so it writes nothing.
    FogRig early(0.6f);
    early.fog->SetEnabled(false);
    EXPECT_FLOAT_EQ(early.edge(), 0.6f);
}

TEST(FogController, WithoutCameraOrShellItIsANoOp) {
    FogRig rig(0.3f);
    rig.fog->camera = nullptr;
    rig.engine.Frame(0.02);
    rig.At(0.0f);
    // The density went from 0.7 to 0, so the first-enable step sets the global fog even without a
    // camera.
    EXPECT_EQ(RenderSettings::fogDensity, 0.0f);
    EXPECT_FLOAT_EQ(rig.edge(), 0.3f);

    FogRig noShell;
    noShell.fog->atmosphere = nullptr;
    noShell.engine.Frame(0.02);
    noShell.At(0.0f);
    // Without a shell the fog still follows the distance: depth 1 at the centre gives the full
    // 0.05.
    EXPECT_NEAR(RenderSettings::fogDensity, 0.05f, 1e-6f);
    EXPECT_FLOAT_EQ(noShell.edge(), 0.3f);
}
