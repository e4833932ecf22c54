/*
 * Checks the small text format that describes a planet's shells, from parsing to the finished
 * scene object. ShellTemplate::Parse turns the text into a template or logs one line naming the
 * file and line, and Instantiate puts the object with its mesh and material into a scene. Orbisk's
 * creators take the same path through the engine's resources, so some tests need a resources root
 * that holds a Prefabs directory. LogCapture collects the messages, which are compared word for
 * word.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/PlanetFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshHolder.h"
#include "engine/render/Renderer.h"
#include "planet/AutoRotate.h"
#include "planet/Orbisk.h"
#include "planet/ShellTemplate.h"
#include "planet/ThreadScheduler.h"
#include "planet/WaterShader.h"

using namespace planet;

namespace {

// +1 when the triangles wind counter-clockwise seen from outside (from along +position), -1
// when clockwise, 0 when mixed.
int OutsideWinding(const engine::Mesh& m, const engine::Vec3& centre) {
    int ccw = 0, cw = 0;
    // The bound i + 2 drops an incomplete last triple: with 7 indices the loop visits 0 and 3 and
    // stops at 6.
    for (std::size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        const engine::Vec3 a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]],
                           c = m.vertices[m.triangles[i + 2]];
        const engine::Vec3 n = glm::cross(b - a, c - a);
        // Has to come before the normalize below, which would divide by a length near zero and
        // give a meaningless direction.
        if (glm::length(n) < 1e-9f) continue;  // the poles' slivers
        // Cosine of the angle between the triangle's normal and the ray from the centre through
        // its centroid: near 1 for an outward normal, near -1 for an inward one.
        const float facing = glm::dot(glm::normalize(n), glm::normalize((a + b + c) / 3.0f - centre));
        // A cosine under 0.5 means the normal is more than 60 degrees off the radial line, so it
        // gives no clear vote.
        if (std::fabs(facing) < 0.5f) continue;  // a patch's skirts hang down, not out
        (facing > 0 ? ccw : cw)++;
    }
    // cw is tested first, so a mesh in which no triangle was counted also yields 1.
    return cw == 0 ? 1 : ccw == 0 ? -1 : 0;
}

// Uses the real content directory, so the prefab paths resolve to the content's own files.
engine::EngineOptions WithContent() {
    engine::EngineOptions o = planet::test::Headless(true);
    o.resourcesRoot = TG_CONTENT_DIR;
    return o;
}

}  // namespace

TEST(ShellTemplate, ContentShellsAreSpheresWithTheirMaterials) {
    struct Case {
        const char* path;
        const char* name;
        const char* shader;
        float meshRadius;
        const char* parameter;  // one the shader reads
        bool water;
    };
    // The mesh radius and the object's scale multiply: an atmosphere created with 20 reaches 20 *
    // 1.045 = 20.9, while the water ends at 20 exactly.
    const Case cases[] = {
        {"Prefabs/Atmosphere", "Atmosphere", "atmosphere", 1.045f, "_EdgeDensity", false},
        {"Prefabs/Hydrosphere", "Hydrosphere", "water", 1.0f, "_DeepColor", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new engine for each case, so no template registered by the previous case is found
        // here.
        engine::Engine engine(WithContent());
        engine::LogCapture log;
        engine::SceneObject* shell = c.water ? Orbisk::CreateHydrosphere(20) : Orbisk::CreateAtmosphere(20);
        ASSERT_NE(shell, nullptr);
        // The streamed front() is evaluated only when the check fails, so it is not called on an
        // empty list.
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        EXPECT_EQ(shell->name(), c.name);
        EXPECT_EQ(shell->transform().localScale(), engine::Vec3(20, 20, 20));
        auto* holder = shell->GetComponent<engine::MeshHolder>();
        auto* renderer = shell->GetComponent<engine::Renderer>();
        ASSERT_TRUE(holder && holder->mesh && renderer && renderer->sharedMaterial());
        EXPECT_EQ(renderer->sharedMaterial()->shader()->name(), c.shader);
        EXPECT_TRUE(renderer->sharedMaterial()->HasProperty(c.parameter));
        EXPECT_EQ(shell->GetComponent<WaterShader>() != nullptr, c.water);
        const engine::Mesh& m = *holder->mesh;
        ASSERT_GT(m.vertexCount(), 100u);
        for (const auto& v : m.vertices) ASSERT_NEAR(glm::length(v), c.meshRadius, 1e-4f);
        // extents are half sizes, hence the radius and not the diameter.
        EXPECT_NEAR(m.bounds().extents.x, c.meshRadius, 1e-3f);
        // Registered on first use: a second shell is a fresh copy with its own material.
        EXPECT_TRUE(engine.resources().HasTemplate(c.path));
        engine::SceneObject* again = c.water ? Orbisk::CreateHydrosphere(1) : Orbisk::CreateAtmosphere(1);
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, shell);
        // With separate materials, a parameter changed on one shell does not show on the other.
        EXPECT_NE(again->GetComponent<engine::Renderer>()->sharedMaterial(), renderer->sharedMaterial());
    }
}

// Compares the two windings instead of fixing a sign, so both kinds of mesh show the same side to
// back-face culling whichever way the planet winds. A mixed patch (0) would make the comparison
// meaningless and ends the test early.
TEST(ShellTemplate, SpheresWindLikeThePlanetPatches) {
    planet::test::PlanetFixture fx(false);
    fx.Generate();
    ASSERT_FALSE(fx.planet->surfaces.empty());
    auto* patch = fx.Root(0).object().GetComponent<engine::MeshHolder>();
    ASSERT_TRUE(patch && patch->mesh && !patch->mesh->triangles.empty());
    const int planetWinding = OutsideWinding(*patch->mesh, engine::Vec3(0.0f));
    ASSERT_NE(planetWinding, 0);

    // Radius 2, 16 segments and 8 rings, centred on the origin like the planet's patch mesh.
    auto t = ShellTemplate::Parse("object S\nsphere 2 16 8\nshader water\n", "test");
    ASSERT_TRUE(t);
    engine::SceneObject* s = t->Instantiate(fx.engine.scene());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(OutsideWinding(*s->GetComponent<engine::MeshHolder>()->mesh, engine::Vec3(0.0f)), planetWinding);
}

TEST(ShellTemplate, ParameterAndComponentDirectives) {
    engine::Engine engine(planet::test::Headless(true));
    // The text also holds a comment, a blank line and one CRLF ending. The name check below would
    // fail if the carriage return stayed in "Ring".
    auto t = ShellTemplate::Parse(
        "# comment\n\nobject Ring\r\nsphere 1 8 4\nshader glow\nfloat _A 0.5\ncolor _B 0.1 0.2 0.3 0.4\n"
        "vector _C 1 2 3 4\ncomponent AutoRotate 0 15 0\n",
        "ring.txt");
    ASSERT_TRUE(t);
    engine::SceneObject* obj = t->Instantiate(engine.scene());
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->name(), "Ring");
    const auto& m = *obj->GetComponent<engine::Renderer>()->sharedMaterial();
    EXPECT_EQ(m.GetFloat("_A"), 0.5f);
    EXPECT_EQ(m.GetColor("_B"), engine::Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(m.GetVector("_C"), engine::Vec4(1, 2, 3, 4));
    ASSERT_NE(obj->GetComponent<AutoRotate>(), nullptr);
    EXPECT_EQ(obj->GetComponent<AutoRotate>()->rotation, engine::Vec3(0, 15, 0));
    EXPECT_EQ(obj->GetComponent<WaterShader>(), nullptr);
}

TEST(ShellTemplate, BadFilesGiveNoTemplateAndSayWhere) {
    struct Case {
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"sphere 1 8 4\n", "t.txt:1: the first directive must be 'object NAME'"},
        {"object A\nsphere 0 8 4\n", "t.txt:2: 'sphere' needs RADIUS > 0, SEGMENTS 3..1024 and RINGS 2..1024"},
        {"object A\nsphere 1 8 4000000\n", "t.txt:2: 'sphere' needs RADIUS > 0, SEGMENTS 3..1024 and RINGS 2..1024"},
        {"object A\nsphere 1 8 4\nshader s\nfloat _X\n", "t.txt:4: 'float _X' needs 1 number(s)"},
        {"object A\nsphere 1 8 4\nshader s\ncolor _X 1 2 3\n", "t.txt:4: 'color _X' needs 4 number(s)"},
        {"object A\nsphere 1 8 4 9\n", "t.txt:2: unexpected '9'"},
        {"object A\nbogus\n", "t.txt:2: unknown directive 'bogus'"},
        {"object A\ncomponent Rigidbody\n", "t.txt:2: unknown component 'Rigidbody'"},
        {"object A\nobject B\n", "t.txt:2: a second 'object'"},
        {"object A\nshader s\n", "t.txt:0: no 'sphere'"},
        {"object A\nsphere 1 8 4\n", "t.txt:0: no 'shader'"},
        {"", "t.txt:0: no 'object'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::LogCapture log;
        EXPECT_FALSE(ShellTemplate::Parse(c.text, "t.txt"));
        // Comparing the whole list also fails on extra messages, not just on a wrong one.
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    }
}

TEST(ShellTemplate, OrbiskWithoutTheFileReportsTheMissingTemplate) {
    // The process id keeps test processes that run at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("shell_template_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Prefabs");
    {
        engine::EngineOptions o = planet::test::Headless(true);
        o.resourcesRoot = dir;
        engine::Engine engine(o);
        engine::LogCapture log;
        EXPECT_EQ(Orbisk::CreateAtmosphere(5), nullptr);
        // Logged after the lookup's own message, because the creator still tries to instantiate
        // the template it did not get.
        const std::string empty = "template '' is empty: nothing instantiated";
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"template not found: \"Prefabs/Atmosphere\"", empty}));
        // A broken file is reported and registers nothing.
        std::ofstream(dir / "Prefabs" / "Hydrosphere.txt") << "object Sea\nsphere 1 8\n";
        // Leaves only the hydrosphere's messages for the next comparison. The temporary ofstream
        // above closed at the end of its statement, so the file is complete before it is read.
        log.Clear();
        EXPECT_EQ(Orbisk::CreateHydrosphere(5), nullptr);
        // A missing RINGS gives the same message as one out of range; the failed parse then leads
        // to the same two lines as an absent file.
        EXPECT_EQ(log.lines(),
                  (std::vector<std::string>{
                      "Prefabs/Hydrosphere.txt:2: 'sphere' needs RADIUS > 0, SEGMENTS 3..1024 and RINGS 2..1024",
                      "template not found: \"Prefabs/Hydrosphere\"", empty}));
        EXPECT_FALSE(engine.resources().HasTemplate("Prefabs/Hydrosphere"));
    }
    // Runs after the inner scope, so the engine that uses this directory as its root is already
    // destroyed.
    std::filesystem::remove_all(dir);
}
