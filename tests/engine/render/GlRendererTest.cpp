// The OpenGL backend drawn offscreen (EGL, Mesa's software rasteriser), checked by measures of
// the pictures that a fault changes: coverage, mean colours of regions, sizes.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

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
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : glm::normalize(glm::cross(Vec3(0, 1, 0), n));
        const Vec3 v = glm::cross(n, u);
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
    ASSERT_EQ(p.width, 160);
    ASSERT_EQ(p.height, 120);
    // A unit cube 4 units away with a 40 degree view: about a fifth of the height, centred.
    const double cover = p.Coverage(Color::Black());
    EXPECT_GT(cover, 0.04);
    EXPECT_LT(cover, 0.2);
    EXPECT_EQ(p.Mean(0, 0, 0.2f, 1).r, 0.0f);  // the left edge is background
    const Color left = p.Mean(0.44f, 0.45f, 0.48f, 0.55f);   // the face turned to the light
    const Color right = p.Mean(0.52f, 0.45f, 0.56f, 0.55f);  // the face the light grazes
    EXPECT_NEAR(left.r, 0.2f + 0.816f, 0.06f);  // ambient + N.L, clamped by the target to 1
    EXPECT_NEAR(right.r, 0.2f, 0.05f);           // ambient only
    EXPECT_EQ(system->headless().frames(), 0);   // the GL backend drew, not the headless twin
    EXPECT_EQ(gl->glErrors(), 0);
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
