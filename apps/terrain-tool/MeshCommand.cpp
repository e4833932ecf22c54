/*
 * Registers the mesh subcommand and runs it: a terrain document is loaded, handed to a Planet
 * component in a locally created engine, and stepped frame by frame until its patches stop
 * changing. AddMeshCommand binds the command line to a shared MeshOptions and stores an action
 * that later calls RunMesh. RunMesh checks the vertex budget, configures the planet completely,
 * generates, and pumps frames while a counter of applied meshes tells it when to stop or give up.
 * It then walks the patch tree for visible leaves and encodes them with colours from the
 * document's output node. The engine has to outlive the encoding, because the mesh list holds raw
 * pointers into the planet.
 */
#include "apps/terrain-tool/MeshCommand.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/gltf/PlanetGltf.h"
#include "apps/terrain-tool/Render.h"
#include "apps/terrain-tool/ToolSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Renderer.h"
#include "planet/Planet.h"
#include "planet/SurfaceGeometry.h"
#include "planet/ThreadScheduler.h"

namespace terrain_tool {

namespace {

// Values bound by reference in AddMeshCommand. Most initialisers repeat the default_val given
// there, so a changed default has to be edited in both places.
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
    // 1LL << 24 is 16,777,216, the same value as kMaxVertices, which is declared further down.
    long long maxVertices = 1LL << 24;
};

// Frames of this length drive the planet (the game clock only paces the distance sweep).
constexpr double kFrame = 0.02;
// Most frames one run may take before giving up.
constexpr long kMaxFrames = 2'000'000;
// Most vertices one run may build, roots and refinement together (about 1.2 GB of mesh arrays).
constexpr long long kMaxVertices = 1LL << 24;
// Splits started per frame: the sweep of a large tree is paid for by many splits at once.
constexpr std::int32_t kSplitsPerFrame = 64;

// Runs the whole command and returns 0 on success. Failures leave as ToolError: code 2 for option
// values that do not fit together, code 1 for trouble with the document, the build or the output.
int RunMesh(const MeshOptions& o) {
    const bool refine = !o.lodTarget.empty();
    if (refine && o.lodTarget.size() != 3) throw ToolError(2, "--lod-target takes X,Y,Z");
    const long long perPatch = static_cast<long long>(planet::SurfaceVertexCount(o.resolution));
    // Six cube faces with subdivisions x subdivisions patches on each: --subdivisions 3 gives 54
    // root patches. The 6LL keeps the product in 64 bits. The check comes before the document is
    // loaded, so a request that is too large fails at once.
    const long long rootVertices = 6LL * o.subdivisions * o.subdivisions * perPatch;
    if (rootVertices > o.maxVertices)
        throw ToolError(2, "--subdivisions " + std::to_string(o.subdivisions) + " with --resolution " +
                               std::to_string(o.resolution) + " needs " + std::to_string(rootVertices) +
                               " vertices for the root patches; at most " + std::to_string(o.maxVertices) +
                               " (--max-vertices)");

    std::shared_ptr<noise::TerrainModule> doc = LoadDocument(o.load);
    if (!doc->module || !doc->output) throw ToolError(1, o.load.file + ": the document yields no module");
    // A separate reference to the output node, used by the colouring callback after the planet has
    // settled.
    const std::shared_ptr<const noise::OutputNode> ramp = doc->output;

    engine::EngineOptions eo;
    eo.appName = "terrain-tool";
    eo.persistentPrefs = false;
    eo.playMode = true;  // the scheduler's threaded path and the per-frame level of detail
    engine::Engine engine(eo);
    // Static setting of the scheduler, assigned before the Planet component is created and before
    // the first frame runs.
    planet::ThreadScheduler::totalThreads = o.threads;

    engine::SceneObject& obj = engine.scene().CreateObject("Planet");
    planet::Planet& p = obj.AddComponent<planet::Planet>();
    p.SetTerrain(doc);
    p.randomizeSeeds = o.load.randomize;
    // The planet gets the seed of the loaded document. This command registers no seed or frequency
    // options, so those fields of o.load keep their LoadOptions defaults.
    p.seed = doc->seed;
    p.frequencyScale = o.load.frequencyScale;
    p.subdivisions = o.subdivisions;
    p.meshResolution = o.resolution;
    p.radius = o.radius;
    p.heightVariation = o.heightVariation;
    p.simultaneousSubdivisions = kSplitsPerFrame;
    if (refine) {
        engine::SceneObject& target = engine.scene().CreateObject("LodTarget");
        target.transform().SetPosition(engine::Vec3(o.lodTarget[0], o.lodTarget[1], o.lodTarget[2]));
        p.lodTarget = &target;
        // A --lod-distance of 0 means the same as leaving it out. With radius 10 and no distance,
        // level 0 splits at 10, level 1 at 5 and level 2 at 2.5. The level 0 distance is stored
        // before SetMaxLodLevel is called.
        p.lodDistances = {o.lodDistance > 0.0f ? o.lodDistance : o.radius};
        p.SetMaxLodLevel(o.maxLod);  // each deeper level halves the distance
    } else {
        p.lodDistances = {0.0f};  // nothing splits
    }
    p.SetUseLod(true);
    engine.Frame(kFrame);  // first-enable step

    long long applied = 0;
    // Subscribed before Generate, so meshes applied during that call are counted too. The count
    // never goes down: a patch that is later split still counts towards the vertex limit.
    p.SurfaceGenerated.Subscribe([&applied](planet::Surface&) { ++applied; });
    p.Generate(nullptr, false);  // the document loaded above
    if (p.surfaces.empty()) throw ToolError(1, o.load.file + ": the planet made no patches");

    // Taken right after Generate. The loop below cannot end before at least this many meshes have
    // been applied.
    const int roots = static_cast<int>(p.surfaces.size());
    auto lastReport = std::chrono::steady_clock::now();
    // Prints at most one progress line per 250 ms unless forced. The forced call after the loop
    // makes the final figures appear even when the run was shorter than that.
    auto report = [&](bool force) {
        const auto now = std::chrono::steady_clock::now();
        if (!force && now - lastReport < std::chrono::milliseconds(250)) return;
        lastReport = now;
        std::fprintf(stderr, "terrain-tool mesh: %lld meshes applied, %zu splits in flight, %zu queued\n", applied,
                     p.GenerationQueue().size(), p.SubdivisionQueue().size());
    };
    int quietFrames = 0;
    // Ends after three idle frames in a row; a single busy frame sets the count back to 0. This
    // keeps one momentary lull between two stages of work from being taken for the end.
    for (long frame = 0; quietFrames < 3; ++frame) {
        // With pool threads a busy frame sleeps 200 microseconds, so a run that stays busy spends
        // at least 400 seconds here before it gives up.
        if (frame >= kMaxFrames) throw ToolError(1, "the planet did not settle");
        engine.Frame(kFrame);
        if (p.failedBuilds() > 0) throw ToolError(1, "a patch build failed: " + p.lastBuildFailure());
        // Checked once per frame, after the meshes of that frame were applied, so the total can
        // pass the limit by one frame's work before the run stops. If perPatch were 4096, the
        // default limit would allow 4096 meshes.
        if (applied * perPatch > o.maxVertices)
            throw ToolError(1, "the refinement needs more than " + std::to_string(o.maxVertices) +
                                   " vertices; lower --max-lod or --lod-distance, or move --lod-target away");
        planet::ThreadScheduler* scheduler = planet::ThreadScheduler::Instance();
        // Work can sit in several places: queued for splitting, being generated, unfinished in the
        // pool, or waiting as actions in the scheduler. Leaving one out could end the loop with
        // patches still to come. Instance() may yield null, hence the test before pendingActions.
        const bool busy = applied < roots || !p.SubdivisionQueue().empty() || !p.GenerationQueue().empty() ||
                          planet::ThreadScheduler::UnfinishedJobs() != 0 ||
                          (scheduler && scheduler->pendingActions() != 0);
        quietFrames = busy ? 0 : quietFrames + 1;
        // Gives the pool time to work instead of spinning through frames. With --threads 0 the
        // calling thread does the building itself, and a sleep would only add delay.
        if (busy && o.threads > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        report(false);
    }
    report(true);

    // Visible leaves, roots in order, each followed depth-first by its descendants.
    std::vector<gltf::NamedMesh> meshes;
    std::size_t vertices = 0;
    // An explicit stack takes the place of recursion. Roots and children are pushed in reverse so
    // that they pop in ascending order: Surface0, Surface0/0, Surface0/1, and so on. No frame runs
    // during the walk, so the raw pointers stay valid.
    std::vector<std::pair<planet::Surface*, std::string>> stack;
    for (int i = roots - 1; i >= 0; --i)
        if (planet::Surface* s = p.surfaces[static_cast<std::size_t>(i)].get())
            stack.emplace_back(s, "Surface" + std::to_string(i));
    while (!stack.empty()) {
        // Copies the pair, since pop_back destroys the element and the name is still needed for
        // the children.
        auto [s, name] = stack.back();
        stack.pop_back();
        if (s->subSurfaces.empty()) {
            engine::Renderer* r = s->renderer();
            // A leaf without a renderer counts as visible; one whose renderer is switched off, or
            // whose mesh is absent or empty, is skipped.
            if (s->mesh && !s->mesh->vertices.empty() && (!r || r->enabled())) {
                meshes.push_back({name, s->mesh.get()});
                vertices += s->mesh->vertices.size();
            }
            continue;
        }
        for (std::size_t k = s->subSurfaces.size(); k-- > 0;)
            if (planet::Surface* c = s->subSurfaces[k].get()) stack.emplace_back(c, name + "/" + std::to_string(k));
    }
    std::vector<std::uint8_t> glb;
    std::string why;
    // Only the height picks the colour; the second value passed by the encoder is ignored.
    const gltf::VertexColoring coloring = [&ramp](float height, float) { return RampColorLinear(*ramp, height); };
    if (!gltf::EncodePlanetGlb(meshes, coloring, glb, why)) throw ToolError(1, o.out + ": " + why);
    WriteOutput(o.out, glb);
    std::fprintf(stderr, "terrain-tool mesh: wrote %zu patches (%zu vertices) to %s\n", meshes.size(), vertices,
                 o.out.c_str());
    return 0;
}

}  // namespace

// The options live in a shared_ptr because CLI11 writes to them during parsing and the action
// reads them later, both after this function has returned.
void AddMeshCommand(CLI::App& app, Action& selected) {
    auto o = std::make_shared<MeshOptions>();
    auto* sub = app.add_subcommand(
        "mesh",
        "Builds a planet from FILE and writes its visible patches as a glTF binary file. Visible: every leaf of "
        "the patch tree whose renderer is on. Without --lod-target those are all root patches; with it, the "
        "leaves of the refinement around the target that angle culling keeps (the angle at the planet centre "
        "between the target and the leaf's nearest probe point at most 70 degrees). COLOR_0 holds the colours "
        "render shows (the output node's ramp, linear), _HEIGHT and _POLARITY the height value and polarity. "
        "A run builds at most --max-vertices vertices (roots and refinement together).");
    sub->add_option("FILE", o->load.file, "Terrain module file")->required();
    sub->add_option("--out", o->out, "glTF binary file to write")->required();
    sub->add_option("--resources", o->load.resources, kResourcesHelp);
    sub->add_option("--subdivisions", o->subdivisions, "Root patches along each cube face edge")
        ->default_val(1)
        ->check(CLI::Range(1, 64));
    sub->add_option("--resolution", o->resolution, "Vertices along each patch edge")
        ->default_val(64)
        ->check(CLI::Range(2, 1024));
    sub->add_option("--radius", o->radius, "Planet radius")->default_val(10)->check(FiniteRange(1e-3, 1e6));
    sub->add_option("--height-variation", o->heightVariation, "Height scale relative to the unit sphere")
        ->default_val(0.0075)
        ->check(FiniteRange(-1, 1));
    // Takes one comma-separated argument such as 0,0,12. The options marked needs(target) are
    // rejected at parsing when this one is absent.
    auto* target = sub->add_option("--lod-target", o->lodTarget, "Fixed level-of-detail target X,Y,Z")
                       ->delimiter(',')
                       ->expected(3)
                       ->check(FiniteRange(-1e9, 1e9));
    sub->add_option("--max-lod", o->maxLod, "Deepest level of detail (with --lod-target)")
        ->default_val(4)
        ->check(CLI::Range(1, 12))
        ->needs(target);
    sub->add_option("--lod-distance", o->lodDistance,
                    "Split distance of level 0, halved per level (with --lod-target; default: the radius)")
        ->check(FiniteRange(0, 1e9))
        ->needs(target);
    sub->add_option("--threads", o->threads, "Pool threads (0: build on the calling thread)")
        ->default_val(8)
        ->check(CLI::Range(0, 64));
    sub->add_option("--max-vertices", o->maxVertices,
                    "Most vertices the run builds; beyond them it stops with an error")
        ->default_val(kMaxVertices)
        ->check(CLI::Range(1LL, kMaxVertices));
    // Parsing only records the action in selected; nothing is built until the caller invokes it.
    sub->callback([o, &selected] { selected = [o] { return RunMesh(*o); }; });
}

}  // namespace terrain_tool
