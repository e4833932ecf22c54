/*
 * Checks what WaterShader writes to the water's material as frames run: the camera's position in
 * _CameraPos, with w at 0, and game time times 0.005 in _WaveTime. WaterRig supplies an engine and
 * a water object with a renderer and material. Each test arranges cameras and material before
 * adding the component, then runs frames and reads back the material or the log.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/PlanetFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "planet/WaterShader.h"

using namespace planet;

namespace {

struct WaterRig {
    // Declaration order matters: water is created in this engine's scene, and renderer is added to
    // water.
    engine::Engine engine;
    engine::SceneObject& water;
    engine::Renderer& renderer;
    std::shared_ptr<engine::Material> material = engine::Material::Create(engine::Shader::Register("water"));

    explicit WaterRig(bool playMode)
        : engine(planet::test::Headless(playMode)),
          water(engine.scene().CreateObject("Hydrosphere")),
          renderer(water.AddComponent<engine::Renderer>()) {
        renderer.SetSharedMaterial(material);
    }
    engine::Camera& AddCamera(const char* name, engine::Vec3 at, bool main) {
        engine::SceneObject& o = engine.scene().CreateObject(name);
        // The tag lets the component find this camera when its mainCamera is left unset.
        if (main) o.SetTag("MainCamera");
        o.transform().SetPosition(at);
        return o.AddComponent<engine::Camera>();
    }
};

}  // namespace

TEST(WaterShader, FeedsCameraPositionAndWaveTimeInPlayAndEditMode) {
    for (bool playMode : {true, false}) {
        SCOPED_TRACE(playMode ? "play" : "edit");
        WaterRig rig(playMode);
        engine::Camera& cam = rig.AddCamera("Main Camera", {1, 2, 3}, true);
        rig.water.AddComponent<WaterShader>();
        rig.engine.RunFrames(800, 0.25);  // 200 s of game time
        EXPECT_NEAR(rig.engine.time().time(), 200.0f, 1e-3f);
        // 800 frames of 0.25 s give 200 s, and 200 * 0.005 = 1.
        EXPECT_NEAR(rig.material->GetFloat("_WaveTime"), 1.0f, 1e-5f);
        EXPECT_EQ(rig.material->GetVector("_CameraPos"), engine::Vec4(1, 2, 3, 0));
        cam.transform().SetPosition({-4, 5, 60});
        // One frame is enough to carry the camera's move over, so the position is not cached at
        // start.
        rig.engine.Frame(0.25);
        EXPECT_EQ(rig.material->GetVector("_CameraPos"), engine::Vec4(-4, 5, 60, 0));
        EXPECT_NEAR(rig.material->GetFloat("_WaveTime"), 200.25f * 0.005f, 1e-5f);
    }
}

TEST(WaterShader, AnAssignedCameraWinsOverTheMainOne) {
    WaterRig rig(true);
    // Present as the competing choice: picking it would give (1, 2, 3) instead of (7, 8, 9).
    rig.AddCamera("Main Camera", {1, 2, 3}, true);
    engine::Camera& other = rig.AddCamera("Other", {7, 8, 9}, false);
    rig.water.AddComponent<WaterShader>().mainCamera = &other;
    rig.engine.Frame(0.02);
    EXPECT_EQ(rig.material->GetVector("_CameraPos"), engine::Vec4(7, 8, 9, 0));
}

TEST(WaterShader, WithoutACameraOrMaterialItLogsOnceAndSetsNothing) {
    {
        WaterRig rig(true);
        engine::LogCapture log;
        rig.water.AddComponent<WaterShader>();
        // Three frames but one expected line: a message repeated per frame would fail the
        // comparison.
        rig.engine.RunFrames(3, 0.02);
        EXPECT_FALSE(rig.material->HasProperty("_CameraPos"));
        EXPECT_FALSE(rig.material->HasProperty("_WaveTime"));
        EXPECT_EQ(log.lines(), std::vector<std::string>{"WaterShader: no camera on Hydrosphere"});
    }
    {
        WaterRig rig(true);
        rig.AddCamera("Main Camera", {1, 2, 3}, true);
        // Takes away the material the rig assigned; with a camera present, the material is the
        // only thing lacking.
        rig.renderer.SetSharedMaterial(nullptr);
        engine::LogCapture log;
        rig.water.AddComponent<WaterShader>();
        rig.engine.RunFrames(3, 0.02);
        EXPECT_EQ(log.lines(), std::vector<std::string>{"WaterShader: no renderer material on Hydrosphere"});
    }
}
