// The viewer's ball: G drops it in front of the camera, the planet pulls it down and it comes
// to lie on the terrain's patch colliders.

#include <gtest/gtest.h>

#include "apps/planet-viewer/BallDropper.h"
#include "apps/planet-viewer/PlanetScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "noise/TerrainResources.h"
#include "planet/FlyCamera.h"
#include "planet/Planet.h"
#include "planet/ThreadScheduler.h"

using namespace planet_viewer;
using engine::Vec3;

namespace {

TEST(BallDropper, GDropsABallThatComesToRestOnTheTerrain) {
    planet::ThreadScheduler::totalThreads = 0;
    engine::EngineOptions o;
    o.persistentPrefs = false;
    o.playMode = false;  // patches build at once, on this thread
    o.resourcesRoot = TG_CONTENT_DIR;
    engine::Engine engine(o);
    noise::TerrainResources::SetRoot(TG_CONTENT_DIR);
    engine::ScriptedInput input;
    engine.SetInputSource(&input);
    std::string why;
    auto s = BuildPlanetScene(engine, {std::string(TG_CONTENT_DIR) + "/terrains/Continents.txt", 320, 240}, why);
    ASSERT_TRUE(s) << why;
    s->fly->SetEnabled(false);
    auto* dropper = s->cameraObject->GetComponent<BallDropper>();
    ASSERT_NE(dropper, nullptr);

    // The camera 6 units above a land spot, looking along the ground.
    const Vec3 up = LandingDirection(*s->planet, Vec3(0, 0, -1));
    const Vec3 ground = s->planet->SurfacePointAt(up * kPlanetRadius);
    const Vec3 side = engine::SafeNormalize(glm::cross(up, engine::kRight));
    s->cameraObject->transform().SetPosition(ground + up * 6.0f);
    s->cameraObject->transform().SetRotation(engine::LookAlong(side, up));
    engine.Frame(0.02);
    EXPECT_EQ(dropper->ballCount(), 0u);
    input.KeyDown("g");
    engine.Frame(0.02);
    ASSERT_EQ(dropper->ballCount(), 1u);
    engine::SceneObject* ball = engine.scene().Find("Ball");
    ASSERT_NE(ball, nullptr);
    const Vec3 start = ball->transform().position();

    engine.RunFrames(400, 0.02);
    const Vec3 at = ball->transform().position();
    const Vec3 below = s->planet->SurfacePointAt(engine::SafeNormalize(at) * kPlanetRadius);
    EXPECT_GT(glm::length(at - start), 3.0f);                                 // it fell
    EXPECT_GT(glm::length(at), glm::length(below) - 0.05f);                   // not through the ground
    EXPECT_LT(glm::length(at) - glm::length(below), dropper->radius + 0.4f);  // but lying on it
    EXPECT_LT(glm::length(ball->GetComponent<engine::Rigidbody>()->velocity()), 3.0f);
}

}  // namespace
