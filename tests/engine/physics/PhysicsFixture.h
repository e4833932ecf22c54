#pragma once
// A headless engine with a physics world, stepped one physics step per frame, and helpers to
// build small scenes of bodies and colliders.

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace test {

inline engine::EngineOptions QuietEngine() {
    engine::EngineOptions o;
    o.persistentPrefs = false;
    return o;
}

struct PhysicsScene {
    engine::Engine engine{QuietEngine()};
    engine::PhysicsWorld physics{engine};

    engine::Scene& scene() { return engine.scene(); }
    // One frame of 0.02 s: exactly one physics step.
    void Steps(int n) { engine.RunFrames(n, 0.02); }

    engine::SceneObject& Object(const std::string& name, const engine::Vec3& position = engine::Vec3(0.0f),
                                engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = scene().CreateObject(name, parent);
        o.transform().SetPosition(position);
        return o;
    }
    engine::BoxCollider& Box(engine::SceneObject& o, const engine::Vec3& size, bool trigger = false) {
        auto& b = o.AddComponent<engine::BoxCollider>();
        b.size = size;
        b.isTrigger = trigger;
        return b;
    }
    // A static box: ground of 40 x 1 x 40 whose top is at y = 0.
    engine::SceneObject& Ground() {
        engine::SceneObject& g = Object("Ground", {0, -0.5f, 0});
        Box(g, {40, 1, 40});
        return g;
    }
    engine::Rigidbody& Body(engine::SceneObject& o, float mass = 1.0f, bool kinematic = false) {
        auto& rb = o.AddComponent<engine::Rigidbody>();
        rb.mass = mass;
        rb.isKinematic = kinematic;
        return rb;
    }
};

// Records trigger calls as "enter NAME" / "leave NAME" (NAME: the other collider's object).
class TriggerLog : public engine::Component {
public:
    std::vector<std::string> events;
    void OnTriggerEnter(engine::Component& other) override { events.push_back("enter " + other.object().name()); }
    void OnTriggerLeave(engine::Component& other) override { events.push_back("leave " + other.object().name()); }
};

}  // namespace test
