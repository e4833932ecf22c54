/*
 * Builds a planet from a square grid of patches per cube face and refines it around a target.
 * Generate loads the terrain, clears old patches and creates the roots; in play mode OnFrame runs
 * UpdateLevelOfDetail, which sweeps the roots at intervals and then starts waiting subdivisions. A
 * patch waits in subdivisionQueue, is entered in generationQueue when its split starts, and leaves
 * that when its SubdivisionComplete event fires. These lists hold handles because a patch can be
 * destroyed while listed. Returned geometry buffers go to a bounded pool for reuse, and the
 * modifier samplers forward to ModifierGrids.
 */
#include "planet/Planet.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "planet/PlanetDebugOverlay.h"
#include "planet/PlanetLog.h"
#include "planet/PlayMode.h"
#include "planet/SweepMath.h"

namespace planet {

using engine::Vec3;

namespace {
Surface* SurfaceOf(const engine::Handle<Surface>& h) { return h.get(); }
template <class E>
Surface* SurfaceOf(const E& entry) {
    return entry.surface.get();
}
// Removes the first entry for `s`, keeping the order of the others. (Rebuilt rather than erased
// in place: handles are cheaper to copy than to shift.)
template <class E>
void RemoveFirst(std::vector<E>& queue, const Surface* s) {
    std::vector<E> kept;
    kept.reserve(queue.size());
    bool removed = false;
    for (const auto& e : queue) {
        // With s null this matches the first entry whose patch is gone, which UpdateLevelOfDetail
        // relies on.
        if (!removed && SurfaceOf(e) == s) {
            removed = true;
            continue;
        }
        kept.push_back(e);
    }
    queue.swap(kept);
}
}  // namespace

// Counting starts at 1, leaving 0 to mean that no matrix has been stored yet. The counter is
// shared by all planets, so two of them never get the same number.
std::uint64_t Planet::NewMatrixVersion() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

std::shared_ptr<noise::TerrainModule> Planet::Terrain() {
    if (!terrain) LoadModule();
    return terrain;
}

// Fills only lists that are still empty, so existing settings survive. With a maximum level of 3
// there are 3 distances but 4 collider flags, one for each level from 0 to 3.
void Planet::SetUseLod(bool on) {
    _useLod = on;
    const auto levels = static_cast<std::size_t>(std::max(_maxLodLevel, 0));
    if (lodDistances.empty()) lodDistances.assign(levels, 0.0f);
    if (generateColliders.empty()) generateColliders.assign(levels + 1, false);
    if (disableCollidersOnSubdivision.empty()) disableCollidersOnSubdivision.assign(levels + 1, false);
}

void Planet::SetMaxLodLevel(std::int32_t level) {
    if (level == _maxLodLevel) return;
    _maxLodLevel = level;
    const auto L = static_cast<std::size_t>(std::max(level, 0));
    std::vector<float> distances(L, 0.0f);
    if (!lodDistances.empty()) {
        const std::size_t m = lodDistances.size();
        for (std::size_t i = 0; i < L; ++i) {
            if (i < m) {
                distances[i] = lodDistances[i];
            } else {
                // Missing distances continue from the last old one, halved per extra level: {100,
                // 50} grown to 4 levels becomes {100, 50, 25, 12.5}. Shrinking drops entries for
                // good, so growing again recomputes them by halving.
                float v = lodDistances[m - 1];
                for (std::size_t k = 0; k < i + 1 - m; ++k) v *= 0.5f;
                distances[i] = v;
            }
        }
    }
    lodDistances = std::move(distances);
    auto rebuild = [L](const std::vector<bool>& old) {
        std::vector<bool> out(L + 1, false);
        for (std::size_t i = 0; i < L && i < old.size(); ++i) out[i] = old[i];
        return out;
    };
    generateColliders = rebuild(generateColliders);
    disableCollidersOnSubdivision = rebuild(disableCollidersOnSubdivision);
}

void Planet::LoadModule() {
    InstallNoiseLogSink();
    // Macro nodes resolve their files through the noise library's resources root, which starts
    // out as the current directory; a root someone set already (a tool, a test) is kept.
    if (engine::Engine* e = engine::Engine::CurrentOrNull())
        if (noise::TerrainResources::Root() == std::filesystem::path("."))
            noise::TerrainResources::SetRoot(e->resources().root());
    // A failed load replaces the earlier module with null, and Generate then returns before it
    // touches the existing patches.
    terrain = noise::TerrainModule::LoadTextAsset(terrainAsset.get(), randomizeSeeds, seed, frequencyScale);
    if (!terrain) engine::Log::Info("TerrainModule file not found.");
}

void Planet::ReportGeneration(Surface& s) {
    if (SurfaceGenerated.HasSubscribers()) SurfaceGenerated.Raise(s);
}

void Planet::QueueForSubdivision(Surface& s) {
    for (const auto& h : subdivisionQueue)
        if (h.get() == &s) return;
    subdivisionQueue.emplace_back(&s);
}

void Planet::Generate(const std::function<void()>& OnIteration, bool loadModule) {
    if (loadModule) LoadModule();
    if (!terrain) return;
    // The grids are zeroed here only before the first generation, so that painted modifiers
    // survive later ones.
    if (!modifiersInitialized) {
        modifiersInitialized = true;
        ClearModifiers();
    }
    ClearSurfaces();
    id = 0;
    const std::int32_t n = subdivisions;
    // With n = 4, step is 0.5 and half is 1, so the patch at sx = 1 spans 0.5 to 1.0 here and -0.5
    // to 0 once CreateSurface has centred it. Each face spans -1 to 1.
    const float step = 2.0f / static_cast<float>(n);
    const float half = static_cast<float>(n) * 0.5f * step;
    for (std::int32_t sy = 0; sy < n; ++sy)
        for (std::int32_t sx = 0; sx < n; ++sx)
            for (int face = 0; face < kFaceCount; ++face) {
                CreateSurface(step * static_cast<float>(sx), half, step * static_cast<float>(sy),
                              step * static_cast<float>(sx + 1), step * static_cast<float>(sy + 1),
                              static_cast<SurfacePosition>(face), sx, sy);
                if (OnIteration) OnIteration();
            }
    TrimRecycledGeometry();
}

void Planet::CreateSurface(float x, float half, float y, float nx, float ny, SurfacePosition pos, std::int32_t sx,
                           std::int32_t sy) {
    if (!IsValidFace(pos)) {
        engine::Log::Error("Planet: CreateSurface for a face outside the six: " +
                           std::to_string(static_cast<std::int32_t>(pos)));
        return;
    }
    const float us = x - half, vs = y - half, ue = nx - half, ve = ny - half;
    const Vec3 start = FacePoint(pos, us, vs, half);
    const Vec3 end = FacePoint(pos, ue, ve, half);
    const Vec3 topRight = FacePoint(pos, ue, vs, half);
    const Vec3 bottomLeft = FacePoint(pos, us, ve, half);
    InstantiateSurface(id, start, end, topRight, bottomLeft, pos, sx, sy);
    ++id;
}

void Planet::InstantiateSurface(std::int32_t surfaceId, const Vec3& start, const Vec3& end, const Vec3& topRight,
                                const Vec3& bottomLeft, SurfacePosition sp, std::int32_t sx, std::int32_t sy) {
    engine::SceneObject& obj = scene().CreateObject("Surface" + std::to_string(surfaceId), &object());
    obj.transform().SetPosition(transform().position());
    Surface& s = obj.AddComponent<Surface>();
    s.Initialize(0, start, end, topRight, bottomLeft, this, sp, nullptr, sx, sy);
    // Taken before the mesh is built because listeners to that build may destroy the patch, which
    // must then stay out of surfaces.
    engine::Handle<Surface> handle(&s);
    s.GenerateMesh(meshResolution);
    if (handle) surfaces.push_back(handle);
}

void Planet::ClearSurfaces() {
    // Handles to the whole tree are gathered first, because destroying one patch can take its
    // descendants along. The two work queues are left alone; PurgeDestroyed drops their dead
    // entries at the next update.
    std::vector<engine::Handle<Surface>> all;
    for (Surface* s : object().GetComponentsInChildren<Surface>()) all.emplace_back(s);
    const bool editTime = !IsPlayMode();
    for (auto& h : all) {
        Surface* s = h.get();
        if (!s) continue;  // went with an ancestor
        if (editTime)
            scene().DestroyImmediate(s->object());
        else
            s->CleanAndDestroy();
    }
    surfaces.clear();
}

// No transform is applied, so position is relative to the planet's centre. With radius 10,
// heightVariation 0.1 and a noise value of 0.5, (10, 0, 0) becomes (10.5, 0, 0). The modifier
// grids play no part here.
Vec3 Planet::SurfacePointAt(const Vec3& position) {
    // Reads the loaded module only; unlike Terrain() it never loads the file.
    auto t = terrain;
    if (!t || !t->module) {
        engine::Log::Error("Planet: SurfacePointAt needs a loaded terrain module");
        return position;
    }
    const Vec3 p = position / radius;
    const float n = t->module->GetValue(p.x, p.y, p.z);
    return (p + (p * n) * heightVariation) * radius;
}

void Planet::RemoveWhenSubdivided(Surface& s) {
    for (const auto& e : generationQueue)
        if (e.surface.get() == &s) {
            // The token lives in the queue entry, so the unsubscribe must come before the entry is
            // removed.
            s.SubdivisionComplete.Unsubscribe(e.token);
            break;
        }
    RemoveFirst(generationQueue, &s);
}

void Planet::UpdateLevelOfDetail() {
    if (!_useLod) return;
    const float now = engine::Engine::Current().time().time();
    // The interval limits only the sweep; the queue handling further down runs on every call while
    // LOD is on.
    if (now > lastUpdateTime + lodUpdateInterval) {
        lastUpdateTime = now;
        // The sweep raises no events and never touches `surfaces` (merges destroy children
        // only), so the roots are walked in place. Patches do not move the target or the
        // planet, so their world positions are taken once for the sweep.
        engine::SceneObject* target = lodTarget.get();
        sweep_.hasTarget = target != nullptr;
        if (target) sweep_.target = target->transform().position();
        sweep_.planet = transform().position();
        const engine::Mat4 planetMatrix = transform().localToWorld();
        // The version changes only when the matrix bytes do, so a reader can compare one number to
        // learn whether values derived from the matrix are out of date.
        if (sweep_.matrixVersion == 0 || std::memcmp(&planetMatrix, &sweep_.planetMatrix, sizeof planetMatrix) != 0) {
            sweep_.planetMatrix = planetMatrix;
            sweep_.matrixVersion = NewMatrixVersion();
        }
        sweep_.view = engine::SafeNormalize(sweep_.planet - sweep_.target);
        sweep_.active = true;
        // The memory of the roots is requested before their turn: a root's liveness block and
        // first line (where the last sweep found them) well ahead, then what its update reads
        // a few ahead.
        constexpr std::size_t kAhead = 4, kHintAhead = 12;
        rootHints_.resize(surfaces.size());
        for (std::size_t i = 0; i < surfaces.size(); ++i) {
            if (i + kHintAhead < surfaces.size()) {
                SweepPrefetch(rootHints_[i + kHintAhead].life);
                SweepPrefetch(rootHints_[i + kHintAhead].surface);
            }
            if (i + kAhead < surfaces.size())
                if (const Surface* next = surfaces[i + kAhead].get()) next->PrefetchForSweep();
            if (Surface* s = surfaces[i].get()) {
                rootHints_[i] = {s->lifeBlock(), s};
                s->UpdateLOD();
            }
        }
        // Leaves still waiting in the batch after the last root are handled here, while sweep_ is
        // active and its view is current.
        FlushCulling();
        sweep_.active = false;
    }
    // Needs to come before the loop, which stops at a dead handle at the front of the queue and
    // would leave those behind it waiting.
    PurgeDestroyed();

    for (std::int32_t i = 0; i < simultaneousSubdivisions; ++i) {
        // With a limit of 2 and one split under way, the first pass starts another and the second
        // stops. A split that finishes inside CreateSubsurfaces frees its slot at once.
        if (static_cast<std::int32_t>(generationQueue.size()) >= simultaneousSubdivisions) break;
        if (subdivisionQueue.empty() || !subdivisionQueue.front()) break;
        Surface* next = subdivisionQueue.front().get();
        // The entry and its token must be in place before CreateSubsurfaces, because the
        // completion event can fire inside that call and RemoveWhenSubdivided looks the patch up
        // here.
        generationQueue.emplace_back();
        generationQueue.back().surface = next;
        generationQueue.back().token =
            next->SubdivisionComplete.Subscribe([self = engine::Handle<Planet>(this)](Surface& done) {
                if (Planet* p = self.get()) p->RemoveWhenSubdivided(done);
            });
        // If next is destroyed during the build, its queue entry reads as null; passing nullptr
        // then removes the first dead entry instead of comparing a stale pointer.
        const engine::Handle<Surface> watch(next);
        next->CreateSubsurfaces();
        // Removed by identity: a synchronous build may have run listeners that touched the queue.
        RemoveFirst(subdivisionQueue, watch.get() ? next : nullptr);
    }
    TrimRecycledGeometry();
}

void Planet::FlushCulling() {
    const int n = cullCount_;
    cullCount_ = 0;
    if (n > 0) Surface::CullLeaves(cullBatch_, n, sweep_.view, sweep_.planet, rendererCullingAngle);
}

bool Planet::FreshTargetPosition(Vec3& out) const {
    engine::SceneObject* target = lodTarget.get();
    if (!target) return false;
    out = target->transform().position();
    return true;
}

bool Planet::FreshViewDirection(Vec3& out) const {
    Vec3 target;
    if (!FreshTargetPosition(target)) return false;
    // Points from the target to the planet: a target at (0, 0, 10) and a planet at the origin give
    // (0, 0, -1).
    out = engine::SafeNormalize(transform().position() - target);
    return true;
}

void Planet::PurgeDestroyed() {
    std::vector<engine::Handle<Surface>> waiting;
    waiting.reserve(subdivisionQueue.size());
    for (const auto& h : subdivisionQueue)
        if (h) waiting.push_back(h);
    subdivisionQueue.swap(waiting);
    std::vector<Splitting> splitting;
    splitting.reserve(generationQueue.size());
    for (const auto& e : generationQueue)
        if (e.surface) splitting.push_back(e);
    generationQueue.swap(splitting);
}

// Copying modifiers marks every grid as shared, so the planet's next write to a face first
// duplicates its grid and this shape stays unchanged. Without terrain the module keeps its default
// value.
PlanetShape Planet::Shape() {
    PlanetShape shape;
    shape.radius = radius;
    shape.heightVariation = heightVariation;
    shape.useBicubicInterpolation = useBicubicInterpolation;
    if (terrain) shape.module = terrain->module;
    shape.modifiers = modifiers;
    return shape;
}

SurfaceGeometry Planet::TakeRecycledGeometry() {
    if (recycled_.empty()) return {};
    SurfaceGeometry g = std::move(recycled_.back());
    recycled_.pop_back();
    return g;
}

// Geometry without vertex storage has nothing to reuse, and a full pool takes no more. In both
// cases nothing is moved, so the buffers stay with the caller's object.
void Planet::RecycleGeometry(SurfaceGeometry&& geometry) {
    if (geometry.vertices.capacity() == 0 || recycled_.size() >= RecycledGeometryCapacity()) return;
    recycled_.push_back(std::move(geometry));
}

std::size_t Planet::RecycledGeometryBytes() const {
    std::size_t bytes = 0;
    for (const auto& g : recycled_) bytes += g.ByteSize();
    return bytes;
}

// Room for one set of buffers per root plus the usual reserve, enough for a full rebuild to reuse:
// subdivisions 4 and simultaneousSubdivisions 2 give 6 * 16 + 8 = 104. Generate trims back to the
// reserve of 8 when it is done.
std::size_t Planet::RecycledGeometryCapacity() const {
    const auto n = static_cast<std::size_t>(std::max(subdivisions, 0));
    return static_cast<std::size_t>(kFaceCount) * n * n + RecycledGeometryKeep();
}

std::size_t Planet::RecycledGeometryKeep() const {
    return 4u * static_cast<std::size_t>(std::max(simultaneousSubdivisions, 1));
}

void Planet::TrimRecycledGeometry() {
    if (recycled_.size() > RecycledGeometryKeep()) recycled_.resize(RecycledGeometryKeep());
}

std::vector<Surface*> Planet::SubdivisionQueue() const {
    std::vector<Surface*> out;
    for (const auto& h : subdivisionQueue)
        if (Surface* s = h.get()) out.push_back(s);
    return out;
}

std::vector<Surface*> Planet::GenerationQueue() const {
    std::vector<Surface*> out;
    for (const auto& e : generationQueue)
        if (Surface* s = e.surface.get()) out.push_back(s);
    return out;
}

engine::SceneObject* Planet::MainCameraObject() const {
    engine::Camera* camera = engine::Camera::main();
    return camera ? &camera->object() : nullptr;
}

void Planet::OnStarted() {
    if (!IsPlayMode()) return;
    subdivisionQueue.clear();
    generationQueue.clear();
    if (_useLod && !lodTarget) lodTarget = MainCameraObject();
    if (generateOnStart) Generate(nullptr, true);
}

void Planet::OnFrame() {
    if (!IsPlayMode()) return;
    UpdateLevelOfDetail();
}

void Planet::OnGui() {
    if (showDebugInfo) PlanetDebugOverlay::Draw(*this, showDistance, screenPoint);
}

// --- modifier grids ---

void Planet::ClearModifiers() { modifiers.Clear(modifierResolution); }

namespace {
void LogMissingGrid(SurfacePosition sp) {
    engine::Log::Error("Planet: no modifier grid for face " + std::to_string(static_cast<std::int32_t>(sp)));
}
}  // namespace

// Do not hold the pointer across a clear or a write: both can replace the grid it points into.
const std::vector<float>* Planet::GetModifierArray(SurfacePosition sp) const {
    const auto* g = modifiers.Get(sp);
    if (!g) LogMissingGrid(sp);
    return g;
}

float Planet::GetModifierAt(int row, int col, SurfacePosition sp) const {
    // ModifierGrids returns 0 for a bad face silently, so the check is made here to get it logged.
    if (!IsValidFace(sp)) {
        LogMissingGrid(sp);
        return 0.0f;
    }
    return modifiers.GetModifierAt(row, col, sp);
}

float Planet::GetBilinearInterpolatedModifierAt(float row, float col, SurfacePosition sp) const {
    if (!IsValidFace(sp)) {
        LogMissingGrid(sp);
        return 0.0f;
    }
    return modifiers.GetBilinearInterpolatedModifierAt(row, col, sp);
}

float Planet::GetBicubicInterpolatedModifierAt(float row, float col, SurfacePosition sp) const {
    if (!IsValidFace(sp)) {
        LogMissingGrid(sp);
        return 0.0f;
    }
    // A valid face without a grid reads as 0 and is not logged.
    return modifiers.GetBicubicInterpolatedModifierAt(row, col, sp);
}

}  // namespace planet
