#include "apps/terrain-tool/MeshCommand.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/gltf/PlanetGltf.h"
#include "apps/terrain-tool/ToolSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "planet/Planet.h"
#include "planet/ThreadScheduler.h"

namespace terrain_tool {

namespace {

struct MeshOptions {
    LoadOptions load;
    std::string out;
    int subdivisions = 1;
    int resolution = 64;
    float radius = 10.0f;
    float heightVariation = 0.0075f;
    std::vector<float> lodTarget;
    int maxLod = 4;
    float lodDistance = 0.0f;  // 0: the radius
    int threads = 8;
};

// Frames of this length drive the planet (the game clock only paces the distance sweep).
constexpr double kFrame = 0.02;
// Most frames one run may take before giving up.
constexpr long kMaxFrames = 2'000'000;

int RunMesh(const MeshOptions& o) {
    if (o.subdivisions < 1) throw ToolError(2, "--subdivisions must be at least 1");
    if (o.resolution < 2) throw ToolError(2, "--resolution must be at least 2");
    if (o.threads < 0 || o.threads > 64) throw ToolError(2, "--threads must be from 0 to 64");
    if (!(o.radius > 0.0f)) throw ToolError(2, "--radius must be positive");
    const bool refine = !o.lodTarget.empty();
    if (refine && o.lodTarget.size() != 3) throw ToolError(2, "--lod-target takes X,Y,Z");
    if (refine && (o.maxLod < 1 || o.maxLod > 20)) throw ToolError(2, "--max-lod must be from 1 to 20");
    if (o.lodDistance < 0.0f) throw ToolError(2, "--lod-distance must not be negative");

    auto asset = std::make_shared<noise::TextAsset>(ReadAsset(o.load));

    engine::EngineOptions eo;
    eo.appName = "terrain-tool";
    eo.persistentPrefs = false;
    eo.playMode = true;  // the scheduler's threaded path and the per-frame level of detail
    engine::Engine engine(eo);
    planet::ThreadScheduler::totalThreads = o.threads;

    engine::SceneObject& obj = engine.scene().CreateObject("Planet");
    planet::Planet& p = obj.AddComponent<planet::Planet>();
    p.terrainAsset = asset;
    p.randomizeSeeds = o.load.randomize;
    p.seed = o.load.seed;
    p.frequencyScale = o.load.frequencyScale;
    p.subdivisions = o.subdivisions;
    p.meshResolution = o.resolution;
    p.radius = o.radius;
    p.heightVariation = o.heightVariation;
    p.simultaneousSubdivisions = std::max(1, o.threads) * 2;
    if (refine) {
        engine::SceneObject& target = engine.scene().CreateObject("LodTarget");
        target.transform().SetPosition(engine::Vec3(o.lodTarget[0], o.lodTarget[1], o.lodTarget[2]));
        p.lodTarget = &target;
        p.lodDistances = {o.lodDistance > 0.0f ? o.lodDistance : o.radius};
        p.SetMaxLodLevel(o.maxLod);  // each deeper level halves the distance
    } else {
        p.lodDistances = {0.0f};  // nothing splits
    }
    p.SetUseLod(true);
    engine.Frame(kFrame);  // first-enable step

    int applied = 0;
    p.SurfaceGenerated.Subscribe([&applied](planet::Surface&) { ++applied; });
    p.Generate();
    if (p.surfaces.empty()) throw ToolError(1, o.load.file + ": TerrainModule file not found.");

    const int roots = static_cast<int>(p.surfaces.size());
    auto lastReport = std::chrono::steady_clock::now();
    auto report = [&](bool force) {
        const auto now = std::chrono::steady_clock::now();
        if (!force && now - lastReport < std::chrono::milliseconds(250)) return;
        lastReport = now;
        std::fprintf(stderr, "terrain-tool mesh: %d meshes applied, %zu splits in flight, %zu queued\n", applied,
                     p.GenerationQueue().size(), p.SubdivisionQueue().size());
    };
    int quietFrames = 0;
    for (long frame = 0; quietFrames < 3; ++frame) {
        if (frame >= kMaxFrames) throw ToolError(1, "the planet did not settle");
        engine.Frame(kFrame);
        planet::ThreadScheduler* scheduler = planet::ThreadScheduler::Instance();
        const bool busy = applied < roots || !p.SubdivisionQueue().empty() || !p.GenerationQueue().empty() ||
                          planet::ThreadScheduler::UnfinishedJobs() != 0 || (scheduler && scheduler->pendingActions() != 0);
        quietFrames = busy ? 0 : quietFrames + 1;
        if (busy && o.threads > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        report(false);
    }
    report(true);

    // Visible leaves, roots in order, each followed depth-first by its descendants.
    std::vector<gltf::NamedMesh> meshes;
    std::size_t vertices = 0;
    std::vector<std::pair<planet::Surface*, std::string>> stack;
    for (int i = roots - 1; i >= 0; --i)
        if (planet::Surface* s = p.surfaces[static_cast<std::size_t>(i)].get())
            stack.emplace_back(s, "Surface" + std::to_string(i));
    while (!stack.empty()) {
        auto [s, name] = stack.back();
        stack.pop_back();
        if (s->subSurfaces.empty()) {
            engine::Renderer* r = s->renderer();
            if (s->mesh && !s->mesh->vertices.empty() && (!r || r->enabled())) {
                meshes.push_back({name, s->mesh.get()});
                vertices += s->mesh->vertices.size();
            }
            continue;
        }
        for (std::size_t k = s->subSurfaces.size(); k-- > 0;)
            if (planet::Surface* c = s->subSurfaces[k].get()) stack.emplace_back(c, name + "/" + std::to_string(k));
    }
    std::string why;
    if (!gltf::WritePlanetGlb(meshes, o.out, why)) throw ToolError(1, why);
    std::fprintf(stderr, "terrain-tool mesh: wrote %zu patches (%zu vertices) to %s\n", meshes.size(), vertices,
                 o.out.c_str());
    return 0;
}

}  // namespace

void AddMeshCommand(CLI::App& app, Action& selected) {
    auto o = std::make_shared<MeshOptions>();
    auto* sub = app.add_subcommand("mesh", "Builds a planet from FILE and writes its visible patches as a glTF binary file");
    sub->add_option("FILE", o->load.file, "Terrain module file")->required();
    sub->add_option("--out", o->out, "glTF binary file to write")->required();
    sub->add_option("--resources", o->load.resources, "Resources root for macro files (default: FILE's path up to its last Resources/, else FILE's folder)");
    sub->add_option("--subdivisions", o->subdivisions, "Root patches along each cube face edge")->default_val(1);
    sub->add_option("--resolution", o->resolution, "Vertices along each patch edge")->default_val(64);
    sub->add_option("--radius", o->radius, "Planet radius")->default_val(10);
    sub->add_option("--height-variation", o->heightVariation, "Height scale relative to the unit sphere")->default_val(0.0075);
    auto* target = sub->add_option("--lod-target", o->lodTarget, "Fixed level-of-detail target X,Y,Z")->delimiter(',')->expected(3);
    sub->add_option("--max-lod", o->maxLod, "Deepest level of detail (with --lod-target)")->default_val(4)->needs(target);
    sub->add_option("--lod-distance", o->lodDistance, "Split distance of level 0, halved per level (with --lod-target; default: the radius)")->needs(target);
    sub->add_option("--threads", o->threads, "Pool threads (0: build on the calling thread)")->default_val(8);
    sub->callback([o, &selected] { selected = [o] { return RunMesh(*o); }; });
}

}  // namespace terrain_tool
