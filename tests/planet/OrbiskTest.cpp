/*
 * Exercises the Orbisk creation functions, which receive no engine and depend on one being alive
 * when they are called. CreatePlanet must yield an object with its colouring attached but no
 * surfaces yet, while the atmosphere and hydrosphere come from templates registered under fixed
 * paths. Without a template or an engine the result is null plus a log entry.
 */
#include <gtest/gtest.h>

#include "tests/support/PlanetFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "planet/Orbisk.h"
#include "planet/Planet.h"
#include "planet/SurfaceColor.h"

using namespace planet;

TEST(Orbisk, CreatePlanetMakesAConfigurablePlanetWithColouring) {
    for (bool playMode : {false, true}) {
        SCOPED_TRACE(playMode ? "play mode" : "edit mode");
        engine::Engine engine(planet::test::Headless(playMode));
        // Both planets live in the same engine, so the second must get its own colouring and leave
        // a subscriber count of one on each.
        for (const char* name : {"", "Mars"}) {
            Planet* p = *name ? Orbisk::CreatePlanet(name) : Orbisk::CreatePlanet();
            ASSERT_NE(p, nullptr);
            engine.Frame(0.02);                                    // first enabled: nothing is generated
            EXPECT_EQ(p->SurfaceGenerated.SubscriberCount(), 1u);  // the colouring
            EXPECT_EQ(p->object().name(), *name ? name : "Planet");
            auto* sc = p->object().GetComponent<SurfaceColor>();
            ASSERT_NE(sc, nullptr);
            ASSERT_NE(sc->shader, nullptr);
            EXPECT_EQ(sc->shader->name(), "TexturedPlanet");
            EXPECT_EQ(sc->planet.get(), p);
            EXPECT_TRUE(p->surfaces.empty());
            EXPECT_TRUE(p->object().children().empty());
        }
    }
}

TEST(Orbisk, ShellsAreTemplateInstancesScaledToTheRadius) {
    engine::Engine engine(planet::test::Headless(false));
    for (const char* path : {"Prefabs/Atmosphere", "Prefabs/Hydrosphere"}) {
        // "Prefabs/" is 8 characters long, so "Prefabs/Atmosphere" leaves "Atmosphere".
        const std::string name = std::string(path).substr(8);
        // The lambda keeps its own copy of name, because the Create calls come after the loop
        // iteration that owns the string has ended.
        engine.resources().RegisterTemplate(
            path, engine::Template(name, [name](engine::Scene& s, engine::SceneObject* parent) -> engine::SceneObject& {
                return s.CreateObject(name, parent);
            }));
    }
    engine::SceneObject* atmosphere = Orbisk::CreateAtmosphere(100);
    engine::SceneObject* hydrosphere = Orbisk::CreateHydrosphere(12.5f);
    ASSERT_NE(atmosphere, nullptr);
    ASSERT_NE(hydrosphere, nullptr);
    EXPECT_EQ(atmosphere->name(), "Atmosphere");
    EXPECT_EQ(atmosphere->transform().localScale(), engine::Vec3(100, 100, 100));
    EXPECT_EQ(hydrosphere->name(), "Hydrosphere");
    EXPECT_EQ(hydrosphere->transform().localScale(), engine::Vec3(12.5f, 12.5f, 12.5f));
}

TEST(Orbisk, MissingTemplateOrEngineYieldsNothing) {
    {
        engine::Engine engine(planet::test::Headless(false));
        engine::LogCapture log;
        EXPECT_EQ(Orbisk::CreateAtmosphere(1), nullptr);
        EXPECT_FALSE(log.lines().empty());
    }
    // The engine above ended with its block, so the calls below find none. This capture starts
    // afresh, which lets the comparison demand exactly two messages in call order.
    engine::LogCapture log;
    EXPECT_EQ(Orbisk::CreatePlanet(), nullptr);
    EXPECT_EQ(Orbisk::CreateHydrosphere(1), nullptr);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Orbisk: no engine to create a planet in",
                                                     "Orbisk: no engine to create Prefabs/Hydrosphere in"}));
}
