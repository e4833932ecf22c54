// Render submission: per visible patch-sized mesh at 100, 1,000 and 5,000 visible meshes, and
// the memory the GPU and the CPU keep per mesh.
//
//   BM_Collect/N       the render module's walk, frustum culling and sorting (no GPU work)
//   BM_Submit/N        a whole frame through the OpenGL backend offscreen (collect + uniforms +
//                      draw calls), the GPU's work excluded: glFinish runs outside the timing
//   BM_SubmitTiny/N    the same with one-triangle meshes, where the driver's per-triangle work
//                      on a software rasteriser no longer hides the submission cost
// Counters: ns_per_mesh (timed nanoseconds / N), gpu_bytes_per_mesh, array_bytes_per_mesh
// (Mesh::ByteSize), gpu_over_arrays, cpu_bytes_per_mesh (the backend's slot record).

#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/platform/EglOffscreenContext.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshHolder.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

// A planet-patch-like grid: (side + 1)^2 vertices with normals, colours and texture coordinates.
std::shared_ptr<Mesh> Patch(int side) {
    auto m = std::make_shared<Mesh>();
    const int n = side + 1;
    std::vector<Vec3> v, nor;
    std::vector<Color> col;
    std::vector<Vec2> uv;
    std::vector<std::int32_t> tri;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float fx = static_cast<float>(x) / side, fy = static_cast<float>(y) / side;
            v.emplace_back(fx - 0.5f, 0.02f * std::sin(fx * 9.0f) * std::cos(fy * 7.0f), fy - 0.5f);
            nor.emplace_back(0, 1, 0);
            col.emplace_back(fx, fy, 0.5f, 1);
            uv.emplace_back(fx, fy);
        }
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int a = y * n + x, b = a + 1, c = a + n, d = c + 1;
            tri.insert(tri.end(), {a, c, b, b, c, d});
        }
    const Bounds bounds = Mesh::CalculateBounds(v);
    m->SetArrays(std::move(v), std::move(nor), std::move(col), std::move(uv), std::move(tri), bounds);
    return m;
}

struct Scene {
    std::unique_ptr<platform::EglOffscreenContext> context;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<GlRenderer> gl;
    std::unique_ptr<RenderSystem> system;
    std::size_t arrayBytes = 0;

    // `count` meshes in a square grid in front of the camera, all inside its view.
    bool Build(int count, int side, bool withGl) {
        std::string why;
        if (withGl) {
            context = platform::EglOffscreenContext::Create(why);
            if (!context) return false;
        }
        Screen::SetSize(320, 240);
        Screen::SetQualityLevel(0);  // no multisampling or shadows: the submission, not the rasteriser
        EngineOptions o;
        o.persistentPrefs = false;
        o.resourcesRoot = TG_CONTENT_DIR;
        engine = std::make_unique<Engine>(o);
        if (withGl) gl = std::make_unique<GlRenderer>(engine->resources());
        system = std::make_unique<RenderSystem>(*engine, gl.get());
        SceneObject& cam = engine->scene().CreateObject("Camera");
        cam.transform().SetPosition(Vec3(0, 60, 0));
        cam.transform().SetRotation(Euler(90, 0, 0));  // looking down
        auto& camera = cam.AddComponent<Camera>();
        camera.farClipPlane = 200;
        camera.fieldOfView = 90;
        cam.AddComponent<Light>().shadows = false;
        auto material = Material::Create(Shader::Find("Standard"));
        material->SetColor("_Color", Color::White());
        const int across = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        const float spacing = 100.0f / static_cast<float>(across);
        SceneObject& root = engine->scene().CreateObject("Planet");
        for (int i = 0; i < count; ++i) {
            SceneObject& o = engine->scene().CreateObject("Patch", &root);
            o.transform().SetLocalPosition(
                Vec3((i % across - across / 2) * spacing, 0, (i / across - across / 2) * spacing));
            o.transform().SetLocalScale(Vec3(spacing * 0.9f));
            auto mesh = Patch(side);
            arrayBytes += mesh->ByteSize();
            o.AddComponent<MeshHolder>().mesh = mesh;
            o.AddComponent<Renderer>().SetSharedMaterial(material);
        }
        return true;
    }
    ~Scene() {
        system.reset();
        gl.reset();
        engine.reset();
    }
};

void BM_Collect(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Scene s;
    s.Build(count, 16, false);
    std::size_t visible = 0;
    for (auto _ : state) {
        const auto& lists = s.system->Collect();
        visible = lists[0].items.size();
        benchmark::DoNotOptimize(visible);
    }
    state.counters["visible"] = static_cast<double>(visible);
    state.counters["ns_per_mesh"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Submit(benchmark::State& state, int side) {
    const int count = static_cast<int>(state.range(0));
    Scene s;
    if (!s.Build(count, side, true)) {
        state.SkipWithError("EGL could not start");
        return;
    }
    s.engine->Frame(1.0 / 60.0);  // uploads
    glFinish();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto& lists = s.system->Collect();
        for (const RenderList& l : lists) s.gl->Draw(l);
        s.gl->Present();
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        glFinish();  // the rasteriser's work, outside the timing
    }
    state.counters["visible"] = static_cast<double>(s.system->Collect()[0].items.size());
    state.counters["draw_calls"] = s.gl->stats().drawCalls;
    state.counters["ns_per_mesh"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["gpu_bytes_per_mesh"] = static_cast<double>(s.gl->gpuBufferBytes()) / count;
    state.counters["array_bytes_per_mesh"] = static_cast<double>(s.arrayBytes) / count;
    state.counters["gpu_over_arrays"] = static_cast<double>(s.gl->gpuBufferBytes()) / static_cast<double>(s.arrayBytes);
    state.counters["cpu_bytes_per_mesh"] = static_cast<double>(GlRenderer::cpuBytesPerMesh());
}

void BM_Submit(benchmark::State& state) { Submit(state, 16); }
void BM_SubmitTiny(benchmark::State& state) { Submit(state, 1); }

}  // namespace

BENCHMARK(BM_Collect)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Submit)->Arg(100)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SubmitTiny)->Arg(100)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
