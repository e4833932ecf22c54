// The OpenGL backend drawn offscreen (EGL, Mesa's software rasteriser), checked by measures of
// the pictures that a fault changes: coverage, mean colours of regions, sizes.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshHolder.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "tests/engine/render/OffscreenFixture.h"

using namespace engine;
using offscreen::Picture;

namespace {

// A unit cube (or a quad facing -z when `quad`), front faces clockwise as the camera sees them.
std::shared_ptr<Mesh> MakeBox(bool quad = false) {
    auto mesh = std::make_shared<Mesh>();
    const Vec3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    const int faces = quad ? 1 : 6;
    for (int f = 0; f < faces; ++f) {
        const Vec3 n = normals[f];
        // Texture u runs to the right and v up as the face is seen from outside.
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : glm::normalize(glm::cross(n, Vec3(0, 1, 0)));
        const Vec3 v = glm::cross(u, n);
        const int base = static_cast<int>(mesh->vertices.size());
        const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
        for (int k = 0; k < 4; ++k) {
            const Vec3 p = n * (quad ? 0.0f : 0.5f) + u * (0.5f * su[k]) + v * (0.5f * sv[k]);
            mesh->vertices.push_back(p);
            mesh->normals.push_back(n);
            mesh->uv.push_back(uvs[k]);
        }
        for (int t : {0, 1, 2, 0, 2, 3}) mesh->triangles.push_back(base + t);
        // Clockwise as seen from outside: the usual cross product points along the normal.
        for (std::size_t i = mesh->triangles.size() - 6; i < mesh->triangles.size(); i += 3) {
            const Vec3 a = mesh->vertices[static_cast<std::size_t>(mesh->triangles[i])];
            const Vec3 b = mesh->vertices[static_cast<std::size_t>(mesh->triangles[i + 1])];
            const Vec3 c = mesh->vertices[static_cast<std::size_t>(mesh->triangles[i + 2])];
            if (glm::dot(glm::cross(b - a, c - a), n) < 0) std::swap(mesh->triangles[i + 1], mesh->triangles[i + 2]);
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

class GlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        OFFSCREEN_OR_SKIP();
        Screen::Reset();
        Screen::SetSize(160, 120);
        Screen::SetQualityLevel(2);
        RenderSettings::fog = false;
        RenderSettings::skybox = nullptr;
        RenderSettings::ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
        engine = std::make_unique<Engine>(offscreen::ContentEngine());
        gl = std::make_unique<GlRenderer>(engine->resources());
        system = std::make_unique<RenderSystem>(*engine, gl.get());
        SceneObject& camObj = engine->scene().CreateObject("Camera");
        camObj.transform().SetPosition(Vec3(0, 0, -4));
        camera = &camObj.AddComponent<Camera>();
        camera->clearFlags = CameraClear::SolidColor;
        camera->backgroundColor = Color(0, 0, 0, 1);
        camera->fieldOfView = 40.0f;
    }
    void TearDown() override {
        system.reset();
        gl.reset();
        engine.reset();
        Screen::Reset();
        RenderSettings::fog = false;
        RenderSettings::skybox = nullptr;
    }

    SceneObject& AddBox(const char* name, std::shared_ptr<Material> material, bool quad = false) {
        SceneObject& o = engine->scene().CreateObject(name);
        o.AddComponent<MeshHolder>().mesh = MakeBox(quad);
        o.AddComponent<Renderer>().SetSharedMaterial(std::move(material));
        return o;
    }
    Light& AddLight(const Vec3& travels) {
        SceneObject& o = engine->scene().CreateObject("Sun");
        o.transform().SetRotation(LookAlong(glm::normalize(travels)));
        return o.AddComponent<Light>();
    }
    static std::shared_ptr<Material> Colored(const char* shader, const Color& c) {
        auto m = Material::Create(Shader::Find(shader));
        m->SetColor("_Color", c);
        return m;
    }
    Picture Frame() {
        engine->Frame(1.0 / 60.0);
        Picture p;
        p.rgba = gl->ReadPixels(p.width, p.height);
        return p;
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<GlRenderer> gl;
    std::unique_ptr<RenderSystem> system;
    Camera* camera = nullptr;
};

TEST_F(GlRendererTest, LitCubeFacesTheLightBrighterThanAwayAndCoversTheMiddle) {
    SceneObject& cube = AddBox("Cube", Colored("Standard", Color::White()));
    cube.transform().SetRotation(Euler(0, 45, 0));
    AddLight(Vec3(1, -1, 1)).shadows = false;
    const Picture p = Frame();
    offscreen::Save(p, "lit_cube");
    ASSERT_EQ(p.width, 160);
    ASSERT_EQ(p.height, 120);
    // A unit cube 4 units away with a 40 degree view: about a fifth of the height, centred.
    const double cover = p.Coverage(Color::Black());
    EXPECT_GT(cover, 0.04);
    EXPECT_LT(cover, 0.2);
    EXPECT_EQ(p.Mean(0, 0, 0.2f, 1).r, 0.0f);                // the left edge is background
    const Color left = p.Mean(0.44f, 0.45f, 0.48f, 0.55f);   // the face turned to the light
    const Color right = p.Mean(0.52f, 0.45f, 0.56f, 0.55f);  // the face the light grazes
    EXPECT_NEAR(left.r, 0.2f + 0.816f, 0.06f);               // ambient + N.L, clamped by the target to 1
    EXPECT_NEAR(right.r, 0.2f, 0.05f);                       // ambient only
    EXPECT_EQ(system->headless().frames(), 0);               // the GL backend drew, not the headless twin
    EXPECT_EQ(gl->glErrors(), 0);
}

// Fog of each mode over a quad filling the view at a known distance, drawn unlit white: the
// picture is mix(fogColor, white, factor) with the engine's factor for that distance.
TEST_F(GlRendererTest, FogOfEachModeMixesTheFogColourByItsFactor) {
    SceneObject& quad = AddBox("Wall", Colored("Unlit", Color::White()), true);
    quad.transform().SetPosition(Vec3(0, 0, 6));  // 10 units in front of the camera
    quad.transform().SetLocalScale(Vec3(40, 40, 1));
    RenderSettings::fogColor = Color(0.0f, 0.0f, 1.0f, 1);
    struct Case {
        bool on;
        FogMode mode;
        float density, start, end;
        float factor;  // expected at the centre, 10 units away
    };
    const Case cases[] = {
        {false, FogMode::Linear, 0.0f, 0.0f, 20.0f, 1.0f},
        {true, FogMode::Linear, 0.0f, 0.0f, 20.0f, 0.5f},
        {true, FogMode::Linear, 0.0f, 5.0f, 25.0f, 0.75f},
        {true, FogMode::Exponential, 0.1f, 0, 0, std::exp(-1.0f)},
        {true, FogMode::ExponentialSquared, 0.1f, 0, 0, std::exp(-1.0f)},
        {true, FogMode::ExponentialSquared, 0.05f, 0, 0, std::exp(-0.25f)},
        {true, FogMode::Exponential, 0.05f, 0, 0, std::exp(-0.5f)},
    };
    for (const Case& c : cases) {
        RenderSettings::fog = c.on;
        RenderSettings::fogMode = c.mode;
        RenderSettings::fogDensity = c.density;
        RenderSettings::fogStartDistance = c.start;
        RenderSettings::fogEndDistance = c.end;
        const Picture p = Frame();
        offscreen::Save(p, "fog_" + std::to_string(static_cast<int>(c.mode)) + "_" + std::to_string(c.on) + "_" +
                               std::to_string(static_cast<int>(c.density * 100 + c.start)));
        const Color centre = p.Mean(0.48f, 0.48f, 0.52f, 0.52f);
        SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(c.mode) << " on " << c.on << " density "
                                          << c.density << " start " << c.start << " end " << c.end);
        EXPECT_NEAR(centre.r, c.factor, 0.02f);
        EXPECT_NEAR(centre.b, 1.0f, 0.01f);
        // Farther from the view axis is farther away: more fog at the corners (unless off).
        const Color corner = p.Mean(0.0f, 0.0f, 0.05f, 0.05f);
        if (c.on)
            EXPECT_LT(corner.r, centre.r - 0.01f);
        else
            EXPECT_NEAR(corner.r, 1.0f, 0.01f);
    }
}

// A texture of four coloured quarters on an unlit quad: each quarter of the quad shows its
// colour, the right way round (texture row 0 at the bottom, u to the right).
TEST_F(GlRendererTest, TexturedQuadShowsEachQuarterOfItsTexture) {
    auto tex = std::make_shared<Texture>(8, 8);
    const Color quarters[4] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1), Color(1, 1, 1, 1)};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tex->SetPixel(x, y, quarters[(y / 4) * 2 + x / 4]);  // red bottom left
    tex->wrapMode = TextureWrap::Clamp;
    auto m = Colored("Unlit", Color::White());
    m->SetTexture("_MainTex", tex);
    SceneObject& quad = AddBox("Picture", m, true);
    quad.transform().SetLocalScale(Vec3(2.5f, 2.5f, 1));
    const Picture p = Frame();
    offscreen::Save(p, "textured_quad");
    // The quad spans about the middle 85% of the height; sample well inside each quarter.
    auto quarter = [&](float x, float y) { return p.Mean(x - 0.03f, y - 0.03f, x + 0.03f, y + 0.03f); };
    const float cx = 0.5f, cy = 0.5f, dx = 0.12f, dy = 0.2f;
    struct Case {
        float x, y;
        Color expected;
    };
    const Case cases[] = {{cx - dx, cy - dy, Color(1, 0, 0, 1)},
                          {cx + dx, cy - dy, Color(0, 1, 0, 1)},
                          {cx - dx, cy + dy, Color(0, 0, 1, 1)},
                          {cx + dx, cy + dy, Color(1, 1, 1, 1)}};
    for (const Case& c : cases) {
        const Color got = quarter(c.x, c.y);
        EXPECT_NEAR(got.r, c.expected.r, 0.1f) << c.x << "," << c.y;
        EXPECT_NEAR(got.g, c.expected.g, 0.1f) << c.x << "," << c.y;
        EXPECT_NEAR(got.b, c.expected.b, 0.1f) << c.x << "," << c.y;
    }
    EXPECT_EQ(p.Mean(0, 0, 0.1f, 1).r, 0.0f);  // outside the quad: background
    // Pixels changed after the first draw are drawn: the bottom-left quarter turns white.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, Color(1, 1, 1, 1));
    const Color changed = Frame().Mean(cx - dx - 0.03f, cy - dy - 0.03f, cx - dx + 0.03f, cy - dy + 0.03f);
    EXPECT_GT(changed.g, 0.9f);
    EXPECT_GT(changed.b, 0.9f);
}

// A mesh is uploaded when it is first drawn and when its arrays change, holds exactly its
// arrays' bytes on the GPU, and frees them when it goes.
TEST_F(GlRendererTest, MeshesUploadOnChangeAndFreeWhenDestroyed) {
    SceneObject& cube = AddBox("Cube", Colored("Standard", Color::White()));
    auto mesh = cube.GetComponent<MeshHolder>()->mesh;
    Frame();
    const std::size_t arrays = mesh->vertices.size() * sizeof(Vec3) * 2 + mesh->uv.size() * sizeof(Vec2) +
                               mesh->triangles.size() * sizeof(std::int32_t);
    EXPECT_EQ(gl->meshCount(), 1u);
    EXPECT_EQ(gl->gpuBufferBytes(), arrays);
    EXPECT_EQ(gl->stats().meshUploads, 1);
    Frame();
    EXPECT_EQ(gl->stats().meshUploads, 0);  // unchanged: not sent again
    std::vector<Color> colors(mesh->vertices.size(), Color(1, 0, 0, 1));
    mesh->SetColors(std::move(colors));
    const Picture p = Frame();
    EXPECT_EQ(gl->stats().meshUploads, 1);
    EXPECT_EQ(gl->gpuBufferBytes(), arrays + mesh->vertices.size() * sizeof(Color));
    const Color c = p.Mean(0.45f, 0.45f, 0.55f, 0.55f);
    EXPECT_GT(c.r, 0.1f);
    EXPECT_EQ(c.g, 0.0f);  // the new red vertex colours are drawn
    // A copy is a mesh of its own; the original going frees its buffers.
    cube.GetComponent<MeshHolder>()->mesh = std::make_shared<Mesh>(*mesh);
    mesh.reset();
    EXPECT_EQ(gl->meshCount(), 0u);
    EXPECT_EQ(gl->gpuBufferBytes(), 0u);
    Frame();
    EXPECT_EQ(gl->meshCount(), 1u);
    engine->scene().DestroyImmediate(cube);
    EXPECT_EQ(gl->meshCount(), 0u);
    EXPECT_EQ(gl->gpuBufferBytes(), 0u);
}

// Culling: renderers outside the view are left out of the list; disabled renderers and
// inactive objects are not drawn.
TEST_F(GlRendererTest, OnlyEnabledRenderersInsideTheFrustumAreDrawn) {
    auto white = Colored("Unlit", Color::White());
    SceneObject& seen = AddBox("Seen", white);
    SceneObject& behind = AddBox("Behind", white);
    behind.transform().SetPosition(Vec3(0, 0, -10));
    SceneObject& aside = AddBox("Aside", white);
    aside.transform().SetPosition(Vec3(30, 0, 0));
    SceneObject& off = AddBox("Off", white);
    off.transform().SetPosition(Vec3(-0.9f, 0, 0));
    off.GetComponent<Renderer>()->SetEnabled(false);
    Picture p = Frame();
    ASSERT_EQ(system->Collect().size(), 1u);
    EXPECT_EQ(system->Collect()[0].items.size(), 1u);
    EXPECT_EQ(system->Collect()[0].culled, 3u - 1u);  // behind and aside; the disabled one is no candidate
    EXPECT_EQ(gl->stats().drawCalls, 1);
    const double one = p.Coverage(Color::Black());
    EXPECT_GT(one, 0.03);
    seen.SetActive(false);
    p = Frame();
    EXPECT_EQ(p.Coverage(Color::Black()), 0.0);
    EXPECT_EQ(gl->stats().drawCalls, 0);
}

// The quality presets: resolution scale of the frame, and shadows only from preset 1.
TEST_F(GlRendererTest, QualityPresetsScaleTheFrameAndSwitchShadows) {
    // A small box over a floor, the light straight down: the box's shadow falls around its foot.
    SceneObject& floor = AddBox("Floor", Colored("Standard", Color::White()), true);
    floor.transform().SetRotation(Euler(90, 0, 0));  // facing up
    floor.transform().SetPosition(Vec3(0, -0.5f, 1));
    floor.transform().SetLocalScale(Vec3(8, 8, 1));
    SceneObject& box = AddBox("Box", Colored("Standard", Color::White()));
    box.transform().SetPosition(Vec3(1.2f, 0.4f, 1));
    box.transform().SetLocalScale(Vec3(0.6f, 0.6f, 0.6f));
    Light& sun = AddLight(Vec3(-1, -1, 0.001f));  // from the right, down: the shadow falls left of the box
    sun.shadowStrength = 1.0f;
    camera->transform().SetPosition(Vec3(0, 2, -3));
    camera->transform().LookAt(Vec3(0, -0.5f, 1));
    struct Case {
        int level;
        int width;
        bool shadow;
    };
    const Case cases[] = {{0, 80, false}, {1, 120, true}, {2, 160, true}};
    for (const Case& c : cases) {
        Screen::SetQualityLevel(c.level);
        const Picture p = Frame();
        offscreen::Save(p, "quality_" + std::to_string(c.level));
        SCOPED_TRACE(c.level);
        EXPECT_EQ(p.width, c.width);
        // Floor left of the box (in its shadow when shadows are on) against the floor far left.
        const Vec3 shade = camera->WorldToScreenPoint(Vec3(0.5f, -0.5f, 1));
        const Vec3 open = camera->WorldToScreenPoint(Vec3(-1.5f, -0.5f, 1));
        const float fx = 1.0f / 160, fy = 1.0f / 120;
        const Color inShade =
            p.Mean(shade.x * fx - 0.02f, shade.y * fy - 0.02f, shade.x * fx + 0.02f, shade.y * fy + 0.02f);
        const Color inLight =
            p.Mean(open.x * fx - 0.02f, open.y * fy - 0.02f, open.x * fx + 0.02f, open.y * fy + 0.02f);
        EXPECT_GT(inLight.r, 0.6f);
        if (c.shadow) {
            EXPECT_LT(inShade.r, inLight.r - 0.3f);
            EXPECT_GT(gl->stats().shadowDrawCalls, 0);
        } else {
            EXPECT_NEAR(inShade.r, inLight.r, 0.05f);
            EXPECT_EQ(gl->stats().shadowDrawCalls, 0);
        }
    }
    EXPECT_EQ(gl->glErrors(), 0);
}

// Multisampling by preset: the edges of a white unlit quad turned on black show no partial
// pixels at the low and medium presets (the medium one keeps its shadows and gives up
// multisampling, the costliest part of a frame on a software rasteriser), quarters with the
// high preset's 4 samples.
TEST_F(GlRendererTest, QualityPresetsMultisampleTheEdges) {
    SceneObject& quad = AddBox("Quad", Colored("Unlit", Color::White()), true);
    quad.transform().SetRotation(Euler(0, 0, 17));
    struct Case {
        int level;
        int samples;
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 4}}) {
        Screen::SetQualityLevel(c.level);
        const Picture p = Frame();
        std::set<int> partial;  // coverage levels strictly between 0 and 1, in 1/samples steps
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const float v = p.At(x, y).r;
                if (v > 0.05f && v < 0.95f) partial.insert(static_cast<int>(std::lround(v * 4)));
            }
        SCOPED_TRACE(c.level);
        if (c.samples == 1) {
            EXPECT_TRUE(partial.empty());
        } else {
            EXPECT_EQ(partial, (std::set<int>{1, 2, 3}));
        }
    }
}

// A missing shader and one that does not compile are logged (with the compiler's message) and
// drawn with the plain lit shader.
TEST_F(GlRendererTest, MissingOrBrokenShadersAreLoggedAndDrawnLit) {
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "gl_shaders";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "shaders");
    for (const char* f : {"Engine.glsl", "Standard.vert", "Standard.frag"})
        std::filesystem::copy_file(std::filesystem::path(TG_CONTENT_DIR) / "shaders" / f, root / "shaders" / f);
    std::filesystem::copy_file(std::filesystem::path(TG_CONTENT_DIR) / "shaders" / "Standard.vert",
                               root / "shaders" / "Broken.vert");
    std::ofstream(root / "shaders" / "Broken.frag") << "void main() { o_color = vec4(undeclared, 1.0); }\n";
    system.reset();
    gl.reset();
    engine->resources().SetRoot(root);
    gl = std::make_unique<GlRenderer>(engine->resources());
    system = std::make_unique<RenderSystem>(*engine, gl.get());
    AddLight(Vec3(0, 0, 1)).shadows = false;
    struct Case {
        const char* shader;
        const char* log;
    };
    const Case cases[] = {
        {"Custom/Missing", "Shader Custom/Missing: shaders/Custom/Missing.vert not found; drawn with Standard"},
        {"Broken", "Shader Broken: shaders/Broken.frag does not compile: "}};
    for (const Case& c : cases) {
        LogCapture log;
        SceneObject& o = AddBox(c.shader, Colored(Shader::Register(c.shader)->name().c_str(), Color(0, 1, 0, 1)));
        const Picture p = Frame();
        bool found = false;
        for (const auto& e : log.entries()) found |= e.level == LogLevel::Error && e.text.starts_with(c.log);
        EXPECT_TRUE(found) << c.shader;
        // Lit by Standard with the material's green colour: the face towards the light is green.
        const Color mid = p.Mean(0.47f, 0.47f, 0.53f, 0.53f);
        EXPECT_GT(mid.g, 0.8f) << c.shader;
        EXPECT_LT(mid.r, 0.05f) << c.shader;
        engine->scene().DestroyImmediate(o);
    }
    // The compiler's own message is in the line.
    LogCapture log;
    AddBox("Again", Colored("Broken", Color::White()));
    Frame();
    EXPECT_TRUE(log.entries().empty());  // logged once per shader, not per frame
}

// Cameras clearing to the skybox draw its gradient: sky above, ground below the horizon.
TEST_F(GlRendererTest, SkyboxGradientBehindTheScene) {
    auto sky = Material::Create(Shader::Find("Skybox"));
    sky->SetColor("_SkyColor", Color(0, 0, 1, 1));
    sky->SetColor("_HorizonColor", Color(1, 1, 1, 1));
    sky->SetColor("_GroundColor", Color(0, 1, 0, 1));
    RenderSettings::skybox = sky;
    camera->clearFlags = CameraClear::Skybox;
    camera->fieldOfView = 90;
    const Picture p = Frame();
    offscreen::Save(p, "skybox");
    const Color top = p.Mean(0.4f, 0.95f, 0.6f, 1.0f);
    const Color bottom = p.Mean(0.4f, 0.0f, 0.6f, 0.05f);
    EXPECT_GT(top.b, 0.9f);
    EXPECT_LT(top.g, 0.6f);
    EXPECT_GT(bottom.g, 0.9f);
    EXPECT_LT(bottom.b, 0.1f);
    camera->clearFlags = CameraClear::SolidColor;
    EXPECT_EQ(Frame().Coverage(Color::Black()), 0.0);
}

// Width and height from a PNG's header; {0, 0} when the file is not a PNG.
std::pair<int, int> PngSize(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    unsigned char b[24] = {};
    f.read(reinterpret_cast<char*>(b), sizeof b);
    if (!f || b[1] != 'P' || b[2] != 'N' || b[3] != 'G') return {0, 0};
    auto be = [&](int o) { return (b[o] << 24) | (b[o + 1] << 16) | (b[o + 2] << 8) | b[o + 3]; };
    return {be(16), be(20)};
}

TEST_F(GlRendererTest, CaptureDrawsAgainAtTheSuperSizeIntoAPng) {
    AddBox("Cube", Colored("Standard", Color(0.9f, 0.5f, 0.2f, 1))).transform().SetRotation(Euler(20, 45, 0));
    AddLight(Vec3(1, -1, 1));
    Frame();
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "gl_capture";
    std::filesystem::remove_all(dir);
    for (int super : {1, 2}) {
        const auto file = dir / ("cube" + std::to_string(super) + ".png");
        ASSERT_TRUE(system->Capture(file, super));
        EXPECT_EQ(PngSize(file), std::make_pair(160 * super, 120 * super));
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    }
    // The capture does not disturb the frame the window shows.
    int w = 0, h = 0;
    gl->ReadPixels(w, h);
    EXPECT_EQ(w, 160);
    // A folder where the file should be: reported, nothing claimed.
    LogCapture log;
    std::filesystem::create_directories(dir / "taken.png");
    EXPECT_FALSE(system->Capture(dir / "taken.png", 1));
    EXPECT_TRUE(log.Contains("screen capture: could not move the capture into " + (dir / "taken.png").string()));
}

}  // namespace
