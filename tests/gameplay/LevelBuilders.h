#pragma once
// Small builders of physics fixtures for the gameplay tests and benchmarks: boxes (static,
// kinematic or dynamic, solid or trigger), the destination with its canvas and typer, a bus
// body, the guide's hips, and a glide helper that moves a kinematic object frame by frame.

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game_shell/TextTyping.h"
#include "gameplay/destination.h"
#include "tests/support/FlatGround.h"

namespace gameplay::testing {

enum class Body { Static, Kinematic, Dynamic };

struct BoxShape {
    engine::Vec3 position{0.0f};
    engine::Vec3 size{1.0f};
    bool trigger = false;
    Body body = Body::Static;
    const char* tag = nullptr;
};

inline engine::SceneObject& MakeBox(engine::Scene& s, const std::string& name, const BoxShape& shape,
                                    engine::SceneObject* parent = nullptr) {
    engine::SceneObject& o = s.CreateObject(name, parent);
    if (shape.tag) o.SetTag(shape.tag);
    o.transform().SetPosition(shape.position);
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.size = shape.size;
    box.isTrigger = shape.trigger;
    if (shape.body != Body::Static) {
        auto& rb = o.AddComponent<engine::Rigidbody>();
        rb.isKinematic = shape.body == Body::Kinematic;
    }
    return o;
}

// The level canvas with its "Text" child carrying the briefing typer.
inline engine::SceneObject& MakeLevelCanvas(engine::Scene& s) {
    engine::SceneObject& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    engine::SceneObject& text = s.CreateObject("Text", &canvas);
    text.AddComponent<engine::ui::RectTransform>().StretchFull();
    text.AddComponent<engine::ui::Text>();
    text.AddComponent<engine::audio::AudioSource>();
    text.AddComponent<game_shell::TextTyping>();
    return canvas;
}

// A destination volume of `size` at `position`, wired to the level canvas.
inline destination& MakeDestination(engine::Scene& s, engine::Vec3 position, engine::Vec3 size,
                                    engine::SceneObject* canvas, const std::string& name = "Destination") {
    engine::SceneObject& o = MakeBox(s, name, {position, size, true, Body::Static, "Destination"});
    o.AddComponent<engine::audio::AudioSource>();
    auto& d = o.AddComponent<destination>();
    d.canvas = canvas;
    return d;
}

// A flat road of `cells` x `cells` squares, 2 x `half` metres across, its top at y = 0 (a
// triangle mesh: the vehicle's wheel rays need exact contacts).
inline engine::SceneObject& MakeRoadMesh(engine::Scene& s, float half = 200.0f, int cells = 40) {
    engine::SceneObject& road = s.CreateObject("Road");
    testsupport::AddFlatMesh(road, half, cells);
    return road;
}

// Moves a kinematic object in a straight line to `to`, one step per frame, `frames` frames.
inline void Glide(engine::Engine& e, engine::SceneObject& o, engine::Vec3 to, int frames, double dt = 1.0 / 60.0) {
    const engine::Vec3 from = o.transform().position();
    for (int i = 1; i <= frames; ++i) {
        o.transform().SetPosition(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
        e.Frame(dt);
    }
}

}  // namespace gameplay::testing
