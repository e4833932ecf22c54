/*
 * Checks how SurfaceColor colours a planet through one shared material. On creation the component
 * finds the planet on its own object and subscribes to SurfaceGenerated; each event then writes
 * the component's fields into the material and hands it to the surface. Fields must therefore be
 * set before Generate, or be followed by Apply, which makes a new material for the root surfaces.
 * The fixtures are edit-time planets, so Generate has finished its surfaces when it returns and no
 * engine frame is needed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/PlanetFixture.h"
#include "engine/render/Renderer.h"
#include "planet/SurfaceColor.h"

using namespace planet;
using planet::test::PlanetFixture;

namespace {

// Keeps the order in which the material lists its properties, which is what the order test
// compares.
std::vector<std::string> Names(const engine::Material& m) {
    std::vector<std::string> out;
    for (const auto& p : m.properties()) out.push_back(p.name);
    return out;
}

// The expected order is base, then normals if bump maps are on, then tail: 13 + 5 = 18 names
// without them and 13 + 5 + 5 = 23 with them.
const std::vector<std::string> kBaseOrder = {"_Value1",   "_Value2",   "_Value3", "_Brightness", "_Color1",
                                             "_Color2",   "_Color3",   "_Color4", "_Texture1",   "_Texture2",
                                             "_Texture3", "_Texture4", "_UvScale"};
const std::vector<std::string> kNormalOrder = {"_Normal1", "_Normal2", "_Normal3", "_Normal4", "_NormalUvScale"};
const std::vector<std::string> kTailOrder = {"_PolarColor", "_Polarity", "_PolarStrenght", "_EquatorColor", "_Equator"};

// Takes pointers because an initializer_list would otherwise hold a copy of each name list.
std::vector<std::string> Concat(std::initializer_list<const std::vector<std::string>*> parts) {
    std::vector<std::string> out;
    for (const auto* p : parts) out.insert(out.end(), p->begin(), p->end());
    return out;
}

}  // namespace

TEST(SurfaceColor, CreationFindsPlanetShaderAndMaterial) {
    PlanetFixture f(false);
    auto& sc = f.planet->object().AddComponent<SurfaceColor>();
    // Already linked by AddComponent, before any surface exists.
    EXPECT_EQ(sc.planet.get(), f.planet);
    ASSERT_NE(sc.shader, nullptr);
    EXPECT_EQ(sc.shader->name(), "TexturedPlanet");
    ASSERT_NE(sc.material, nullptr);
    EXPECT_EQ(sc.material->shader(), sc.shader);
    EXPECT_EQ(sc.color1, engine::Color(97 / 255.0f, 94 / 255.0f, 66 / 255.0f, 1));
    EXPECT_EQ(sc.color2, engine::Color(194 / 255.0f, 188 / 255.0f, 132 / 255.0f, 1));
    EXPECT_EQ(sc.color3, engine::Color(115 / 255.0f, 183 / 255.0f, 101 / 255.0f, 1));
    EXPECT_EQ(sc.color4, engine::Color(1, 244 / 255.0f, 215 / 255.0f, 1));
    EXPECT_EQ(sc.polarColor, engine::Color::White());
    EXPECT_EQ(sc.equatorColor, engine::Color(200 / 255.0f, 85 / 255.0f, 0, 1));
    // Collected into one vector so that a single check covers nine defaults; the order on both
    // sides must match, and the floats are compared exactly.
    EXPECT_EQ((std::vector<float>{sc.value1, sc.value2, sc.value3, sc.brightness, sc.polarity, sc.polarStrenght,
                                  sc.equatorWidth, sc.equatorStrenght, sc.equatorHeight}),
              (std::vector<float>{0.33f, 0.66f, 1, 1, 0.8f, 1, 0.2f, 1, 0}));
    EXPECT_EQ(sc.textureScales, engine::Vec4(1, 1, 1, 1));
    EXPECT_EQ(sc.normalScales, engine::Vec4(1, 1, 1, 1));
    EXPECT_FALSE(sc.useBumpMaps);
    EXPECT_EQ(f.planet->SurfaceGenerated.SubscriberCount(), 2u);  // the fixture's counter and ours
}

TEST(SurfaceColor, ParametersInOrderNormalMapsOnlyWithBumpMaps) {
    for (bool bumps : {false, true}) {
        SCOPED_TRACE(bumps ? "useBumpMaps" : "no bump maps");
        PlanetFixture f(false);
        auto& sc = f.planet->object().AddComponent<SurfaceColor>();
        sc.useBumpMaps = bumps;
        sc.normal1 = std::make_shared<engine::Texture>(1, 1);
        sc.texture2 = std::make_shared<engine::Texture>(2, 2);
        sc.value2 = 0.5f;
        sc.brightness = 1.5f;
        sc.textureScales = engine::Vec4(1, 2, 3, 4);
        sc.normalScales = engine::Vec4(5, 6, 7, 8);
        sc.polarStrenght = 0.25f;
        sc.equatorWidth = 0.3f;
        sc.equatorStrenght = 0.6f;
        sc.equatorHeight = 0.1f;
        // The fields set above reach the material here, as the surfaces raise their events.
        f.Generate();

        const engine::Material& m = *sc.material;
        const auto expected =
            bumps ? Concat({&kBaseOrder, &kNormalOrder, &kTailOrder}) : Concat({&kBaseOrder, &kTailOrder});
        EXPECT_EQ(Names(m), expected);
        EXPECT_EQ(m.HasProperty("_Normal1"), bumps);
        // normal1 is assigned in both rounds, so a null here shows that the flag, not an empty
        // field, kept it out.
        EXPECT_EQ(m.GetTexture("_Normal1"), bumps ? sc.normal1 : nullptr);
        EXPECT_TRUE(m.HasProperty("_Texture1"));  // set even though empty
        EXPECT_EQ(m.GetTexture("_Texture1"), nullptr);
        EXPECT_EQ(m.GetTexture("_Texture2"), sc.texture2);
        EXPECT_EQ(m.GetFloat("_Value1"), 0.33f);
        EXPECT_EQ(m.GetFloat("_Value2"), 0.5f);
        EXPECT_EQ(m.GetFloat("_Brightness"), 1.5f);
        EXPECT_EQ(m.GetFloat("_Polarity"), 0.8f);
        EXPECT_EQ(m.GetFloat("_PolarStrenght"), 0.25f);
        EXPECT_EQ(m.GetColor("_Color3"), sc.color3);
        EXPECT_EQ(m.GetColor("_PolarColor"), engine::Color::White());
        EXPECT_EQ(m.GetVector("_UvScale"), engine::Vec4(1, 2, 3, 4));
        // A vector that was never set reads as zero, which tells it apart from the 5, 6, 7, 8 held
        // by the component.
        EXPECT_EQ(m.GetVector("_NormalUvScale"), bumps ? engine::Vec4(5, 6, 7, 8) : engine::Vec4(0.0f));
        // Width, strength and height travel packed in x, y and z, in that order, with w left at 0.
        EXPECT_EQ(m.GetVector("_Equator"), engine::Vec4(0.3f, 0.6f, 0.1f, 0.0f));
    }
}

TEST(SurfaceColor, EveryGeneratedSurfaceSharesTheMaterialAlsoWhenDisabled) {
    PlanetFixture f(false);
    auto& sc = f.planet->object().AddComponent<SurfaceColor>();
    sc.SetEnabled(false);  // the subscription stays
    f.Generate();
    ASSERT_EQ(f.planet->surfaces.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(f.Root(i).renderer()->sharedMaterial(), sc.material) << i;

    sc.SetEnabled(true);  // one more subscription: the same result
    // The fixture's counter, the subscription from creation and the one added by enabling again.
    // The handler may thus run twice for one surface, which must change nothing.
    EXPECT_EQ(f.planet->SurfaceGenerated.SubscriberCount(), 3u);
    f.Root(0).GenerateMesh(4);
    EXPECT_EQ(f.Root(0).renderer()->sharedMaterial(), sc.material);
    // Still 13 + 5 = 18 entries after several surfaces: writing a parameter again replaces its
    // value and adds no second entry.
    EXPECT_EQ(sc.material->properties().size(), kBaseOrder.size() + kTailOrder.size());
}

TEST(SurfaceColor, ApplyGivesRootsANewMaterialAndChildrenKeepTheOld) {
    PlanetFixture f(false);
    auto& sc = f.planet->object().AddComponent<SurfaceColor>();
    f.Generate();
    // Held so the material from before Apply can be compared, and its value read, afterwards.
    const auto old = sc.material;
    Surface& root = f.Root(0);
    // The children must be made before Apply, so that they receive the material that is current
    // now.
    root.CreateSubsurfaces();
    ASSERT_EQ(root.subSurfaces.size(), 4u);
    ASSERT_EQ(root.subSurfaces[0]->renderer()->sharedMaterial(), old);

    sc.value1 = 0.1f;
    sc.Apply();
    ASSERT_NE(sc.material, old);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(f.Root(i).renderer()->sharedMaterial(), sc.material);
    // Apply reaches only the roots. The children stay on the old material, which keeps 0.33
    // because the new value 0.1 goes into a new material instead of changing the shared one.
    for (const auto& child : root.subSurfaces) EXPECT_EQ(child->renderer()->sharedMaterial(), old);
    EXPECT_EQ(sc.material->GetFloat("_Value1"), 0.1f);
    EXPECT_EQ(old->GetFloat("_Value1"), 0.33f);
}

TEST(SurfaceColor, WithoutPlanetNothingIsSubscribedOrColoured) {
    engine::Engine engine(planet::test::Headless(false));
    auto& sc = engine.scene().CreateObject("lonely").AddComponent<SurfaceColor>();
    EXPECT_EQ(sc.planet.get(), nullptr);
    // Apply would normally replace the material; without a planet it must leave this very one in
    // place.
    const auto before = sc.material;
    sc.Apply();
    EXPECT_EQ(sc.material, before);
    sc.ApplyToSurface(nullptr);  // nothing happens
    // The material exists even without a planet, but nothing has written a parameter into it.
    EXPECT_TRUE(sc.material->properties().empty());
}

TEST(SurfaceColor, DestroyedComponentLeavesAHarmlessSubscription) {
    PlanetFixture f(false);
    auto& sc = f.planet->object().AddComponent<SurfaceColor>();
    // The reference sc is dead from here on and must not be used again.
    f.planet->scene().DestroyImmediate(sc);
    f.Generate();  // raises SurfaceGenerated into the dead component's handler
    // All six events still reached the fixture's counter, so the dead component's handler did not
    // interrupt them; the null material below shows that it coloured nothing.
    EXPECT_EQ(f.generated, 6);
    EXPECT_EQ(f.Root(0).renderer()->sharedMaterial(), nullptr);
}
