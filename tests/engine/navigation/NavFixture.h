#pragma once
// A headless engine with the navigation module and builders for small levels: a 40 m x 40 m
// floor centred on the origin, walls and platforms as boxes.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavigationSystem.h"

namespace navtest {

using namespace engine;
using namespace engine::navigation;

inline EngineOptions Headless() {
    EngineOptions o;
    o.persistentPrefs = false;
    return o;
}

class NavFixture : public ::testing::Test {
protected:
    NavFixture() : engine(Headless()), nav(engine) {
        engine.scenes().Register(1, "Empty", [](Scene&) {});
    }

    // Replaces the scene with an empty one (the navigation mesh goes with it).
    void NewScene() { engine.StartScene(1); }

    // A box source whose centre is at `at`.
    NavMeshSource& Box(std::string name, Vec3 at, Vec3 size, bool walkable) {
        SceneObject& o = engine.scene().CreateObject(std::move(name));
        o.transform().SetPosition(at);
        NavMeshSource& s = o.AddComponent<NavMeshSource>();
        s.SetBox(size);
        s.walkable = walkable;
        return s;
    }
    // The floor: its top face at y = 0.
    NavMeshSource& Floor(float size = 40.0f) { return Box("Floor", {0, -0.1f, 0}, {size, 0.2f, size}, true); }
    // A wall across x = 0 from z = -length/2 to +length/2, 3 m high.
    NavMeshSource& Wall(float length, Vec3 at = {0, 0, 0}) {
        return Box("Wall", at + Vec3(0, 1.5f, 0), {1.0f, 3.0f, length}, false);
    }
    NavMeshAgent& Agent(std::string name, Vec3 at) {
        SceneObject& o = engine.scene().CreateObject(std::move(name));
        o.transform().SetPosition(at);
        return o.AddComponent<NavMeshAgent>();
    }
    void Frames(int n) { engine.RunFrames(n, 1.0 / 60.0); }
    // Runs frames until `done` holds or `seconds` pass; true when it held.
    template <class F>
    bool RunUntil(F&& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            engine.Frame(1.0 / 60.0);
            if (done()) return true;
        }
        return false;
    }

    Engine engine;
    NavigationSystem nav;
};

inline float FlatDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace navtest
