#include "scenes/LevelEnvironment.h"

#include <cmath>
#include <string>

#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "scenes/SceneKit.h"
#include "scenes/TownBuilder.h"

namespace scenes {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

constexpr float kFullTurn = 6.28318531f;  // radians

// A stepped hill of three tiers standing at (x, z), `size` across at its foot.
void Hill(engine::Scene& s, SceneObject& parent, int i, float x, float z, float size, float height, Color c) {
    SceneObject& hill = s.CreateObject("Hill " + std::to_string(i), &parent);
    hill.transform().SetLocalPosition(Vec3(x, -0.2f, z));
    hill.transform().SetLocalRotation(engine::AngleAxis(static_cast<float>(i) * 37.0f, Vec3(0, 1, 0)));
    for (int tier = 0; tier < 3; ++tier) {
        const float f = 1.0f - 0.3f * static_cast<float>(tier);
        const Color shade(c.r * (1.0f + 0.08f * tier), c.g * (1.0f + 0.08f * tier), c.b * (1.0f + 0.05f * tier));
        MakeBoxModel(s, &hill, "Tier", Vec3(size * f, height * 0.4f, size * f * 0.8f), shade)
            .transform()
            .SetLocalPosition(Vec3(0.0f, height * 0.3f * static_cast<float>(tier), 0.0f));
    }
}

SceneObject& BuildEnvironment(engine::Scene& s, SceneObject* parent) {
    SceneObject& env = s.CreateObject("Environment", parent);
    // The land round the town, a little below the town's ground so that the two never fight.
    MakeBoxModel(s, &env, "Outer Land", Vec3(2400.0f, 0.1f, 2400.0f), Color(0.3f, 0.52f, 0.27f))
        .transform()
        .SetLocalPosition(Vec3(0.0f, -0.25f, 0.0f));
    // Hills all round, 620 to 700 m out (beyond the town's corners), bluer than the land near by.
    for (int i = 0; i < 24; ++i) {
        const float a = kFullTurn * static_cast<float>(i) / 24.0f;
        const float r = 620.0f + 80.0f * std::fabs(std::sin(a * 3.0f));
        const float height = 30.0f + 25.0f * std::fabs(std::sin(a * 5.0f + 1.0f));
        Hill(s, env, i + 1, r * std::cos(a), r * std::sin(a), 190.0f, height, Color(0.33f, 0.5f, 0.42f));
    }
    // Woods just beyond the town's edge, round its corners.
    const float edge = TownBuilder::kHalfSize * 1.45f;
    for (int i = 0; i < 64; ++i) {
        const float a = kFullTurn * static_cast<float>(i) / 64.0f;
        const float r = edge + 20.0f * std::fabs(std::sin(static_cast<float>(i) * 1.7f));
        SceneObject& tree = MakeBoxModel(s, &env, "Wood Tree", Vec3(0.8f, 4.0f, 0.8f), Color(0.35f, 0.22f, 0.1f));
        tree.transform().SetLocalPosition(Vec3(r * std::cos(a), 0.0f, r * std::sin(a)));
        MakeBoxModel(s, &tree, "Crown", Vec3(5.0f, 5.0f, 5.0f), Color(0.12f, 0.38f, 0.14f))
            .transform()
            .SetLocalPosition(Vec3(0.0f, 4.0f, 0.0f));
    }
    // Clouds high over the land beyond the town.
    for (int i = 0; i < 8; ++i) {
        const float a = kFullTurn * (static_cast<float>(i) + 0.5f) / 8.0f;
        SceneObject& cloud = MakeBoxModel(s, &env, "Cloud", Vec3(60.0f, 8.0f, 30.0f), Color(0.97f, 0.97f, 1.0f));
        cloud.transform().SetLocalPosition(Vec3(650.0f * std::cos(a), 150.0f + 10.0f * (i % 3), 650.0f * std::sin(a)));
        MakeBoxModel(s, &cloud, "Cloud Top", Vec3(30.0f, 6.0f, 18.0f), Color(1.0f, 1.0f, 1.0f))
            .transform()
            .SetLocalPosition(Vec3(-8.0f, 8.0f, 2.0f));
    }
    return env;
}

}  // namespace

void LevelEnvironment::Register(engine::Resources& resources) {
    resources.RegisterTemplate(kTemplate, engine::Template(kTemplate, BuildEnvironment));
}

SceneObject& LevelEnvironment::Build(engine::Scene& scene, SceneObject* parent) {
    return BuildEnvironment(scene, parent);
}

}  // namespace scenes
