/*
 * Populates small hand-made meshes with SurfaceObjects and checks which vertices receive a copy,
 * how it is placed and when it is destroyed. HandMadeSurface supplies a Surface whose vertex
 * colours carry height in red and polarity in green, the two values that Populate filters by.
 * Copies are kept as handles in the optional list surfaceObjects and parented to an "Objects"
 * child of the surface. Randomness comes from one shared generator, so the tests that depend on it
 * seed it right before Populate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <tuple>

#include "tests/support/PlanetFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/render/Mesh.h"
#include "planet/PlacementHelper.h"
#include "planet/Surface.h"
#include "planet/SurfaceObjects.h"

using namespace planet;
using engine::Vec3;

namespace {

engine::Template Tree() {
    return engine::Template("Tree", [](engine::Scene& s, engine::SceneObject* parent) -> engine::SceneObject& {
        return s.CreateObject("Tree", parent);
    });
}

// A surface whose mesh carries one vertex per (height, polarity) pair, at x = index, normal +y.
struct HandMadeSurface {
    engine::Engine engine{planet::test::Headless(false)};
    // Points to a component that lives in the engine's scene, so it is valid only while the engine
    // and that object exist.
    Surface* surface = nullptr;

    explicit HandMadeSurface(const std::vector<std::pair<float, float>>& heightPolarity) {
        // The object name reappears in the log lines that the broken input test expects.
        surface = &engine.scene().CreateObject("Surface0").AddComponent<Surface>();
        auto mesh = std::make_shared<engine::Mesh>();
        for (std::size_t i = 0; i < heightPolarity.size(); ++i) {
            // The index as x coordinate lets a test read back from a copy's position which vertex
            // it was placed at.
            mesh->vertices.push_back(Vec3(static_cast<float>(i), 10, 0));
            mesh->normals.push_back(Vec3(0, 1, 0));
            mesh->colors.push_back(engine::Color(heightPolarity[i].first, heightPolarity[i].second, 0, 1));
        }
        surface->mesh = mesh;
    }
    SurfaceObjects& Add() { return surface->object().AddComponent<SurfaceObjects>(); }
    engine::SceneObject* Container() { return surface->object().FindChild("Objects"); }
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TEST(SurfaceObjects, OnlyVerticesInsideBothRangesQualify) {
    // Default ranges: height [0.2, 0.25], polarity [0, 0.7]; objectChance 1 places at each.
    struct Case {
        float height, polarity;
        bool placed;
    };
    // Both ends of each range count as inside, and NaN is rejected because it must not pass as
    // within a range. Entries 1, 2 and 3 qualify, so the expected positions are 1, 2, 3.
    const Case cases[] = {
        {0.19f, 0.1f, false}, {0.2f, 0.1f, true},    {0.225f, 0.0f, true},   {0.25f, 0.7f, true},  {0.26f, 0.1f, false},
        {kNaN, 0.1f, false},  {0.22f, 0.71f, false}, {0.22f, -0.01f, false}, {0.22f, kNaN, false},
    };
    std::vector<std::pair<float, float>> hp;
    for (const Case& c : cases) hp.emplace_back(c.height, c.polarity);
    HandMadeSurface h(hp);
    auto& so = h.Add();
    so.objectChance = 1.0f;
    engine::Random::InitState(7);
    so.Populate(*h.surface, Tree());

    std::vector<float> placedAt;
    // Collects positions in list order, so the comparison also requires that copies are made in
    // vertex order.
    for (const auto& copy : *so.surfaceObjects) placedAt.push_back(copy->transform().position().x);
    std::vector<float> expected;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        if (cases[i].placed) expected.push_back(static_cast<float>(i));
    EXPECT_EQ(placedAt, expected);
    ASSERT_NE(h.Container(), nullptr);
    EXPECT_EQ(h.Container()->transform().parent(), &h.surface->transform());
    for (const auto& copy : *so.surfaceObjects) EXPECT_EQ(copy->transform().parent(), &h.Container()->transform());
}

// Seeds the generator, populates, then seeds it again and repeats the draws in the expected order.
// A vertex that fails its chance uses one number and a placed one uses five, so one extra, missing
// or reordered draw shifts the results behind it.
TEST(SurfaceObjects, RandomDrawsComeInTheOrderChanceThenScaleThenThreeAngles) {
    std::vector<std::pair<float, float>> hp(40, {0.22f, 0.3f});
    hp[3] = {0.9f, 0.3f};  // out of range: draws nothing
    HandMadeSurface h(hp);
    auto& so = h.Add();
    so.objectChance = 0.5f;
    so.scale = Vec3(2, 1, 1);
    so.scaleVariation = Vec3(1, 0, 0.5f);
    so.rotation = Vec3(10, 0, 0);
    so.rotationVariation = Vec3(0, 90, 30);
    engine::Random::InitState(12345);
    so.Populate(*h.surface, Tree());

    // Replay the shared generator by hand.
    engine::Random::InitState(12345);
    std::size_t k = 0;
    for (std::size_t i = 0; i < hp.size(); ++i) {
        if (i == 3) continue;
        if (!(engine::Random::value() < 0.5f)) continue;
        // One draw drives all three axes. With s = 0.4 the scale is (2 + 0.4, 1, 1 + 0.2).
        const float s = engine::Random::Range(-1, 1);
        // Declarators are initialised from left to right, which fixes the order of the three
        // draws; as arguments of a single call their order would be unspecified.
        const float r1 = engine::Random::Range(-1, 1), r2 = engine::Random::Range(-1, 1),
                    r3 = engine::Random::Range(-1, 1);
        ASSERT_LT(k, so.surfaceObjects->size());
        const engine::Transform& t = (*so.surfaceObjects)[k++]->transform();
        SCOPED_TRACE(i);
        EXPECT_EQ(t.position().x, static_cast<float>(i));
        EXPECT_EQ(t.localScale(), Vec3(2 + s, 1, 1 + 0.5f * s));
        // The variation 0 around x still consumes its draw r1. The Euler turn stands on the right,
        // so it applies in the frame already aligned with the normal.
        const engine::Quat expected =
            engine::LookAlong(Vec3(0, 1, 0)) * engine::Euler(Vec3(10 + 0 * r1, 90 * r2, 30 * r3));
        EXPECT_LT(engine::Angle(t.rotation(), expected), 0.01f);
    }
    EXPECT_EQ(k, so.surfaceObjects->size());
    // Of 39 candidates about half should be placed. The wide bounds keep the test from passing
    // when nothing or everything was placed.
    EXPECT_GT(k, 5u);
    EXPECT_LT(k, 35u);
}

TEST(SurfaceObjects, ChanceZeroPlacesNothingAndRepopulatingReplacesTheCopies) {
    HandMadeSurface h(std::vector<std::pair<float, float>>(10, {0.22f, 0.3f}));
    auto& so = h.Add();
    so.objectChance = 0.0f;
    so.Populate(*h.surface, Tree());
    // An empty list means that Populate ran and placed nothing, unlike an optional without a
    // value, which is the state of a new component.
    ASSERT_TRUE(so.surfaceObjects.has_value());
    EXPECT_TRUE(so.surfaceObjects->empty());
    EXPECT_NE(h.Container(), nullptr);

    so.objectChance = 1.0f;
    so.Populate(*h.surface, Tree());
    ASSERT_EQ(so.surfaceObjects->size(), 10u);
    // A handle tests false once its object is destroyed, so it can show that the old copy is gone.
    const engine::Handle<engine::SceneObject> first = (*so.surfaceObjects)[0];
    so.Populate(*h.surface, Tree());  // the earlier copies go first
    EXPECT_FALSE(first);
    EXPECT_EQ(so.surfaceObjects->size(), 10u);
}

TEST(SurfaceObjects, DestroyingTheComponentOrTheSurfaceDestroysTheCopies) {
    for (bool wholeSurface : {false, true}) {
        HandMadeSurface h(std::vector<std::pair<float, float>>(4, {0.22f, 0.3f}));
        auto& so = h.Add();
        so.objectChance = 1.0f;
        so.Populate(*h.surface, Tree());
        // The handles are copied out because the component that holds the list is about to be
        // destroyed.
        const auto copies = *so.surfaceObjects;
        engine::Handle<engine::SceneObject> container(h.Container());
        if (wholeSurface)
            h.engine.scene().DestroyImmediate(h.surface->object());
        else
            h.engine.scene().DestroyImmediate(so);
        for (const auto& c : copies) EXPECT_FALSE(c);
        EXPECT_EQ(static_cast<bool>(container), !wholeSurface);  // the container stays with its surface
    }
}

TEST(SurfaceObjects, BrokenInputsAreLoggedAndPlaceNothing) {
    HandMadeSurface h(std::vector<std::pair<float, float>>(4, {0.22f, 0.3f}));
    auto& so = h.Add();
    so.objectChance = 1.0f;
    engine::LogCapture log;

    so.Populate(*h.surface, engine::Template());
    // Without a template no list is created at all, while the two mesh errors below leave an empty
    // one.
    EXPECT_FALSE(so.surfaceObjects.has_value());

    // One normal fewer than there are vertices makes the arrays inconsistent, and the whole mesh
    // is refused rather than its valid part used.
    h.surface->mesh->normals.pop_back();
    so.Populate(*h.surface, Tree());
    EXPECT_TRUE(so.surfaceObjects->empty());

    h.surface->mesh.reset();
    so.Populate(*h.surface, Tree());
    EXPECT_TRUE(so.surfaceObjects->empty());

    // Comparing all lines at once also rules out further messages and a different order.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"SurfaceObjects: no object template, nothing placed on Surface0",
                                        "SurfaceObjects: mesh arrays of Surface0 differ in length, nothing placed",
                                        "SurfaceObjects: Surface0 has no mesh, nothing placed"}));
}

TEST(SurfaceObjects, NewComponentsShareThePlacementDefaults) {
    HandMadeSurface h({});
    auto& so = h.Add();
    auto& ph = h.surface->object().AddComponent<PlacementHelper>();
    EXPECT_FALSE(so.surfaceObjects.has_value());
    EXPECT_TRUE(ph.automaticPerVertexPlacement);
    EXPECT_EQ(ph.lodLevel, 0);
    const std::vector<float> expected{0.2f, 0.2f, 0.25f, 0.0f, 0.7f};
    EXPECT_EQ((std::vector<float>{so.objectChance, so.minHeight, so.maxHeight, so.minPolarity, so.maxPolarity}),
              expected);
    EXPECT_EQ((std::vector<float>{ph.objectChance, ph.minHeight, ph.maxHeight, ph.minPolarity, ph.maxPolarity}),
              expected);
    for (const auto& [a, b, name] : {std::tuple{so.scale, ph.scale, "scale"},
                                     {so.rotation, ph.rotation, "rotation"},
                                     {so.scaleVariation, ph.scaleVariation, "scaleVariation"},
                                     {so.rotationVariation, ph.rotationVariation, "rotationVariation"}}) {
        SCOPED_TRACE(name);
        // Scale defaults to one on each axis, while the rotation and both variations default to
        // zero.
        EXPECT_EQ(a, std::string(name) == "scale" ? Vec3(1, 1, 1) : Vec3(0, 0, 0));
        EXPECT_EQ(a, b);
    }
}
