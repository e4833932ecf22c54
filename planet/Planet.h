#pragma once
// Planet: turns a terrain module into a sphere of terrain. Six cube faces of subdivisions x
// subdivisions root patches (Surface), each the root of a quadtree that splits near the
// level-of-detail target and merges away from it; per-face height modifier grids; brush painting.
//
//   fields                    settings in the order a scene sets them (initial values below)
//   Terrain / SetTerrain      the loaded terrain module (reading loads it when missing)
//   useLod / maxLodLevel      properties that keep the level arrays at their lengths
//   LoadModule                loads terrainAsset ("TerrainModule file not found." when it fails)
//   Generate                  builds the n x n x 6 root patches ("Surface0", "Surface1", ...)
//   CreateSurface             one root patch from face coordinates
//   ClearSurfaces             destroys every patch
//   SurfacePointAt            terrain point above a direction
//   ReportGeneration          raises SurfaceGenerated (called by patches)
//   QueueForSubdivision       queues a patch for splitting (called by patches)
//   DeferCulling              takes a leaf's angle culling into the sweep's batch (called by patches)
//   RemoveWhenSubdivided      takes a finished split off the generation queue
//   UpdateLevelOfDetail       the per-frame manager: distance sweep, then FIFO queue service
//   modifier samplers         GetModifierAt and the interpolators (ModifierGrids.h)
//   Paint                     one brush stamp (PlanetPainting.cpp)
//
// Hooks: OnStarted (first enabled, play mode: fresh queues, default target, optional
// generation), OnFrame (play mode: UpdateLevelOfDetail) and OnGui (the debug overlay while
// showDebugInfo is set). They may also be called directly.
//
// Threads: main thread only. Pool jobs read a PlanetShape snapshot (Shape()), never the planet.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Curve.h"
#include "engine/render/Texture.h"
#include "noise/TerrainModule.h"
#include "noise/TerrainResources.h"
#include "planet/ModifierGrids.h"
#include "planet/Surface.h"
#include "planet/SurfaceEvent.h"
#include "planet/SurfaceGeometry.h"
#include "planet/SurfacePosition.h"

namespace planet {

class Planet : public engine::Component {
public:
    using SurfacePosition = planet::SurfacePosition;
    enum class BrushMode : std::int32_t { ADD = 0, SUBSTRACT = 1, SET = 2 };

    // --- fields, in declaration order ---
    std::shared_ptr<const noise::TextAsset> terrainAsset;  // the terrain module file
private:
    std::shared_ptr<noise::TerrainModule> terrain;

public:
    float radius = 10.0f;
    float heightVariation = 0.0075f;
    float frequencyScale = 1.0f;
    std::int32_t subdivisions = 1;
    std::int32_t meshResolution = 64;
    bool generateOnStart = false;
    bool randomizeSeeds = false;
    float seed = 0.0f;
    std::vector<engine::Handle<Surface>> surfaces;  // root patches in creation order
private:
    std::int32_t id = 0;

public:
    SurfaceEvent SurfaceGenerated;

private:
    bool _useLod = false;

public:
    engine::Handle<engine::SceneObject> lodTarget;

private:
    std::int32_t _maxLodLevel = 1;

public:
    std::vector<float> lodDistances{0.0f};
    std::vector<bool> generateColliders{false, false};
    std::vector<bool> disableCollidersOnSubdivision{false, false};

private:
    std::vector<engine::Handle<Surface>> subdivisionQueue;
    struct Splitting {
        engine::Handle<Surface> surface;
        SurfaceEvent::Token token = 0;
    };
    std::vector<Splitting> generationQueue;

public:
    std::int32_t simultaneousSubdivisions = 1;
    bool useAngleCulling = true;
    float rendererCullingAngle = 70.0f;
    float lodUpdateInterval = 0.0f;

private:
    float lastUpdateTime = 0.0f;

public:
    // Brush (PlanetPainting.cpp).
    bool useBrushTexture = false;
    bool useBrushAlpha = true;
    std::shared_ptr<engine::Texture> brushTexture;
    BrushMode brushMode = BrushMode::ADD;
    float brushSize = 0.1f;
    float brushStrength = 0.1f;
    float brushSetValue = 0.0f;
    bool brushFalloff = true;
    // Input 0 at the brush centre, 1 at its radius; holds its end values outside its keys.
    engine::Curve falloff = engine::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    float lowLimit = -1.0f;
    float highLimit = 1.0f;
    // The six height modifier grids (topModifier ... backModifier), by face.
    ModifierGrids modifiers;
    // Samples along a face edge of the grids ClearModifiers makes. Painting, sampling and the
    // patches all use the size of the grids that exist (modifiers.resolution()), so a change
    // takes effect with the next ClearModifiers.
    std::int32_t modifierResolution = 128;
    bool useBicubicInterpolation = true;
    bool modifiersInitialized = false;

private:
    bool showDebugInfo = false;
    bool showDistance = false;
    engine::Vec3 screenPoint{0.0f};

public:
    Planet() = default;

    // --- properties ---
    // Loads the module first when none is loaded.
    std::shared_ptr<noise::TerrainModule> Terrain();
    void SetTerrain(std::shared_ptr<noise::TerrainModule> t) { terrain = std::move(t); }
    bool useLod() const { return _useLod; }
    void SetUseLod(bool on);
    std::int32_t maxLodLevel() const { return _maxLodLevel; }
    void SetMaxLodLevel(std::int32_t level);

    // --- operations ---
    void LoadModule();
    void ReportGeneration(Surface& s);
    void QueueForSubdivision(Surface& s);
    // During a sweep, leaves hand their angle culling to the planet, which runs it a batch at a
    // time (Surface::CullLeaves), in sweep order, before the next merge and at the end of the
    // sweep. False outside a sweep: the leaf culls itself.
    bool DeferCulling(Surface& s) {
        if (!sweep_.active) return false;
        if (!sweep_.hasTarget) return true;  // no view direction: nothing to cull by
        cullBatch_[cullCount_++] = &s;
        if (cullCount_ == kCullBatch) FlushCulling();
        return true;
    }

    void Generate() { Generate(nullptr, true); }
    void Generate(const std::function<void()>& OnIteration) { Generate(OnIteration, true); }
    void Generate(const std::function<void()>& OnIteration, bool loadModule);
    void CreateSurface(float x, float half, float y, float nx, float ny, SurfacePosition pos, std::int32_t sx,
                       std::int32_t sy);
    void ClearSurfaces();
    // The terrain point above `position` (no modifier, no projection onto the sphere). With no
    // module: logged, `position` returned.
    engine::Vec3 SurfacePointAt(const engine::Vec3& position);
    void RemoveWhenSubdivided(Surface& s);
    // The per-frame level-of-detail manager.
    void UpdateLevelOfDetail();

    // Modifier grids (ModifierGrids.h); a face outside the six is logged and reads 0.
    void ClearModifiers();
    // The grid of a face; nullptr (logged) for a face outside the six or before ClearModifiers.
    const std::vector<float>* GetModifierArray(SurfacePosition sp) const;
    static SurfacePosition GetCorrectSurfacePosition(int& row, int& col, SurfacePosition sp, int R) {
        return ModifierGrids::GetCorrectSurfacePosition(row, col, sp, R);
    }
    float GetModifierAt(int row, int col, SurfacePosition sp) const;
    float GetBilinearInterpolatedModifierAt(float row, float col, SurfacePosition sp) const;
    float GetBicubicInterpolatedModifierAt(float row, float col, SurfacePosition sp) const;
    static float GetCubicValue(const float p[4], float x) { return ModifierGrids::GetCubicValue(p, x); }
    static float GetBiCubicValue(const float p[4][4], float x, float y) {
        return ModifierGrids::GetBiCubicValue(p, x, y);
    }

    // One brush stamp on the face of `surface`, centred at `pos` (face fractions 0 to 1).
    void Paint(Surface& surface, const engine::Vec2& pos);

    // What a geometry job needs, copied now. Main thread.
    PlanetShape Shape();

    // Arrays of released patch meshes, handed to the next geometry builds so they write into
    // memory that is already mapped and warm instead of faulting in fresh pages (a d = 64 patch
    // is about 300 KB). The arrays belong to no live mesh. A regeneration or a merge returns
    // them and the builds that follow in the same pass take them; at the end of Generate and
    // of each level-of-detail update the list is cut back to what the splits in flight can use
    // (RecycledGeometryKeep). Main thread.
    //   TakeRecycledGeometry   a returned set of arrays, or empty arrays when none is left
    //   RecycleGeometry        returns a set (dropped beyond RecycledGeometryCapacity)
    SurfaceGeometry TakeRecycledGeometry();
    void RecycleGeometry(SurfaceGeometry&& geometry);
    std::size_t RecycledGeometryCount() const { return recycled_.size(); }
    std::size_t RecycledGeometryBytes() const;
    // Most sets held: one per root patch plus the children of the splits in flight.
    std::size_t RecycledGeometryCapacity() const;
    // Sets kept between frames: the children of the splits in flight.
    std::size_t RecycledGeometryKeep() const;

    // World positions of the target and of the planet for the distance sweep: fixed for the
    // duration of a sweep, read fresh otherwise. False when there is no target.
    bool SweepTargetPosition(engine::Vec3& out) const {
        if (!sweep_.active) return FreshTargetPosition(out);
        out = sweep_.target;
        return sweep_.hasTarget;
    }
    bool SweepPlanetPosition(engine::Vec3& out) const {
        out = sweep_.active ? sweep_.planet : transform().position();
        return true;
    }
    // normalize(planet position - target position), as SweepTargetPosition.
    bool SweepViewDirection(engine::Vec3& out) const {
        if (!sweep_.active) return FreshViewDirection(out);
        out = sweep_.view;
        return sweep_.hasTarget;
    }
    engine::Mat4 SweepPlanetMatrix() const { return sweep_.active ? sweep_.planetMatrix : transform().localToWorld(); }
    // Names the planet matrix of the running sweep: sweeps whose matrices are bit for bit the
    // same share a version, and no two different matrices ever do. 0 outside a sweep.
    std::uint64_t SweepMatrixVersion() const { return sweep_.active ? sweep_.matrixVersion : 0; }
    // A version never handed out before, for the matrices of planets and patches alike (so a
    // patch that changes planets or parents never takes one matrix's version for another's).
    static std::uint64_t NewMatrixVersion();

    // Pool builds of this planet's patches that failed, and the reason of the last one (tools
    // end a run on them). ReportBuildFailure is called by patches.
    std::int32_t failedBuilds() const { return failedBuilds_; }
    const std::string& lastBuildFailure() const { return lastBuildFailure_; }
    void ReportBuildFailure(const std::string& reason) {
        ++failedBuilds_;
        lastBuildFailure_ = reason;
    }

    // Queue views (tests, overlay, tools).
    std::vector<Surface*> SubdivisionQueue() const;
    std::vector<Surface*> GenerationQueue() const;

    // Debug overlay switches (nothing in the system sets them).
    void SetDebugOverlay(bool show, bool distanceLabels) {
        showDebugInfo = show;
        showDistance = distanceLabels;
    }

    // --- hooks ---
    void OnStarted() override;
    void OnFrame() override;
    // The debug overlay (PlanetDebugOverlay), while showDebugInfo is set.
    void OnGui() override;

private:
    void InstantiateSurface(std::int32_t id, const engine::Vec3& start, const engine::Vec3& end,
                            const engine::Vec3& topRight, const engine::Vec3& bottomLeft, SurfacePosition sp,
                            std::int32_t sx, std::int32_t sy);
    // The scene object of the main camera, the default level-of-detail target.
    engine::SceneObject* MainCameraObject() const;
    struct Sweep {
        bool active = false;
        bool hasTarget = false;
        engine::Vec3 target{0.0f};
        engine::Vec3 planet{0.0f};
        engine::Vec3 view{0.0f};
        engine::Mat4 planetMatrix{1.0f};
        std::uint64_t matrixVersion = 0;  // of planetMatrix; 0 before the first sweep
    };
    bool FreshTargetPosition(engine::Vec3& out) const;
    bool FreshViewDirection(engine::Vec3& out) const;
    Sweep sweep_;
    // Where each root and its liveness block were in the last sweep: prefetch hints only (the
    // roots are still read through their handles).
    struct RootHint {
        const void* life = nullptr;
        const void* surface = nullptr;
    };
    std::vector<RootHint> rootHints_;
    // Leaves waiting for their angle culling, in sweep order.
    static constexpr int kCullBatch = 16;
    Surface* cullBatch_[kCullBatch] = {};
    int cullCount_ = 0;
    void FlushCulling();
    friend class Surface;  // flushes the batch before a merge
    std::vector<SurfaceGeometry> recycled_;
    void TrimRecycledGeometry();
    std::int32_t failedBuilds_ = 0;
    std::string lastBuildFailure_;
    // Drops destroyed patches from both queues.
    void PurgeDestroyed();
    void Add(SurfacePosition sp, const engine::Vec2& brushCenter, const engine::Vec2& position,
             const engine::Vec2& brushPosition, const engine::Color& brushPixel);
};

}  // namespace planet
