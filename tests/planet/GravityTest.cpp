// Gravity towards the planet on rigid bodies: direction and size of the pull, nothing at the
// centre, and the missing planet or body.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "planet/Gravity.h"

using engine::Vec3;

namespace {

struct Space {
    engine::Engine engine{[] {
        engine::EngineOptions o;
        o.persistentPrefs = false;
        return o;
    }()};
    engine::PhysicsWorld physics{engine};
    engine::SceneObject& planet = engine.scene().CreateObject("Planet");

    // A body with Gravity towards the planet, the world's gravity off.
    engine::Rigidbody& Body(const Vec3& at, float mass = 1.0f) {
        engine::SceneObject& o = engine.scene().CreateObject("Rock");
        o.transform().SetPosition(at);
        o.AddComponent<engine::SphereCollider>().radius = 0.1f;
        auto& rb = o.AddComponent<engine::Rigidbody>();
        rb.mass = mass;
        rb.useGravity = false;
        rb.angularDrag = 0.0f;
        o.AddComponent<planet::Gravity>().planet = &planet;
        return rb;
    }
    void Steps(int n) { engine.RunFrames(n, 0.02); }
};

// One step of the pull from several sides and at two masses: a continuous force of `gravity`
// newtons towards the planet's position.
TEST(Gravity, PullsTowardsThePlanetWithItsForce) {
    struct Case {
        Vec3 planetAt, bodyAt;
        float mass;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 10, 0}, 1.0f},
        {{0, 0, 0}, {-3, 0, 4}, 2.0f},
        {{5, 5, 5}, {5, -20, 5}, 0.5f},
        {{1, 2, 3}, {1e-3f, 2, 3}, 1.0f},
    };
    for (const Case& c : cases) {
        Space s;
        s.planet.transform().SetPosition(c.planetAt);
        engine::Rigidbody& rb = s.Body(c.bodyAt, c.mass);
        s.Steps(1);
        const Vec3 toward = glm::normalize(c.planetAt - c.bodyAt);
        const Vec3 expected = toward * (9.81f / c.mass * 0.02f);
        EXPECT_NEAR(glm::length(rb.velocity() - expected), 0.0f, 1e-5f);
    }
}

TEST(Gravity, ABodyAtThePlanetCentreGetsNoForce) {
    Space s;
    s.planet.transform().SetPosition({2, 3, 4});
    engine::Rigidbody& rb = s.Body({2, 3, 4});
    s.Steps(20);
    EXPECT_EQ(rb.velocity(), Vec3(0.0f));
    EXPECT_EQ(rb.transform().position(), Vec3(2, 3, 4));
}

// A body let go beside the planet falls through its centre and out the other side to the
// same height, as a pull of constant size does.
TEST(Gravity, ABodyFallsThroughTheCentreAndSwingsBack) {
    Space s;
    engine::Rigidbody& rb = s.Body({0, 5, 0});
    float lowest = 5.0f;
    for (int i = 0; i < 150; ++i) {
        s.Steps(1);
        lowest = std::min(lowest, rb.transform().position().y);
    }
    EXPECT_LT(lowest, -4.8f);
    EXPECT_NEAR(rb.transform().position().x, 0.0f, 1e-5f);
}

TEST(Gravity, WithoutPlanetOrBodyNothingMovesAndItIsSaidOnce) {
    engine::LogCapture log;
    Space s;
    engine::Rigidbody& loose = s.Body({0, 5, 0});
    loose.object().GetComponent<planet::Gravity>()->planet = nullptr;
    engine::SceneObject& bare = s.engine.scene().CreateObject("Bare");
    bare.AddComponent<planet::Gravity>().planet = &s.planet;
    s.Steps(10);
    EXPECT_EQ(loose.velocity(), Vec3(0.0f));
    EXPECT_EQ(log.Count("Gravity on 'Rock': no planet set; no pull"), 1u);
    EXPECT_EQ(log.Count("Gravity on 'Bare': no Rigidbody; no pull"), 1u);
}

}  // namespace
