#pragma once
// Surface: one square patch of a cube face of a Planet, projected onto the sphere and displaced
// by the terrain; the root of a quadtree of patches that split and merge by distance.
//
//   Initialize            sets up a new patch (frames, probe points, mesh holder, renderer)
//   GenerateMesh          builds the mesh: on a pool thread with the result applied in the
//                         scheduler's next pass (play mode with level of detail on), else at once
//   UpdateLOD             distance sweep of this patch and its descendants: merge, cull, queue
//   CreateSubsurfaces     splits into four children, ordered (0,0), (1,0), (0,1), (1,1)
//   UnloadSubsurfaces     merges: destroys the children
//   CleanAndDestroy       destroys the patch's mesh and scene object (and its descendants)
//   GenerationComplete    raised after each mesh of this patch is applied (after the planet's
//                         SurfaceGenerated)
//   SubdivisionComplete   raised when all four children of a split have applied their meshes
//
// Ownership: the patch owns its scene object, its mesh and its children; a patch's mesh is
// released with its scene object, so destroying an ancestor leaves no mesh behind. Arrays a
// mesh gives up (replaced by a new build, or released by CleanAndDestroy) go to the planet's
// recycled list, and builds write into those (Planet::TakeRecycledGeometry).
// A patch destroyed while its pool job runs gets no mesh, no collider and raises no event when
// the job's result arrives. When several builds of one patch are in flight, a result older than
// the one already applied is dropped. A pool build that throws is logged, and a split whose
// child failed is undone (the parent shows again and may split on a later sweep).
// Threads: main thread only; the pool job reads copies of the frame fields and a snapshot of the
// planet's shape (SurfaceGeometry.h).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"
#include "planet/SurfaceEvent.h"
#include "planet/SurfaceGeometry.h"
#include "planet/SurfacePosition.h"

namespace engine {
class Mesh;
struct Bounds;
class Renderer;
class MeshCollider;
}  // namespace engine

namespace planet {

class Planet;

class Surface : public engine::Component {
public:
    using SurfaceDelegate = planet::SurfaceDelegate;

    // --- fields, in declaration order ---
    engine::Vec3 topleft{0.0f};      // cube-space corner of the first row and column ("start")
    engine::Vec3 bottomright{0.0f};  // the opposite corner ("end")
    std::shared_ptr<engine::Mesh> mesh;
    engine::Handle<Planet> planet;
    engine::Handle<Surface> parent;  // empty for a root patch
    SurfacePosition surfacePosition = SurfacePosition::TOP;
    std::int32_t subX = 0, subY = 0;
    std::int32_t lodLevel = 0;
    bool queuedForSubdivision = false;
    SurfaceEvent GenerationComplete;
    SurfaceEvent SubdivisionComplete;
    float modifierStartX = 0, modifierStartY = 0;
    float modifierResolution = 0;  // modifier cells along one patch edge
    float modifierMultiplier = 0;  // modifier cells per mesh column or row
    float uvStartX = 0, uvStartY = 0;
    float uvResolution = 0;
    float distance = 0;                // last measured distance to the target
    float angle = 0;                   // last culling angle, degrees
    engine::Vec3 closestCorner{0.0f};  // world position of the nearest probe point
    // Probe points on the undisplaced sphere, patch-local.
    engine::Vec3 topLeftCorner{0.0f}, topRightCorner{0.0f}, bottomLeftCorner{0.0f}, bottomRightCorner{0.0f},
        middlePoint{0.0f};
    std::vector<engine::Handle<Surface>> subSurfaces;
    bool hasSubsurfaces = false;

    Surface();
    ~Surface() override;

    // --- operations ---
    void Initialize(std::int32_t level, const engine::Vec3& start, const engine::Vec3& end,
                    const engine::Vec3& topRight, const engine::Vec3& bottomLeft, Planet* planet, SurfacePosition sp,
                    Surface* parent, std::int32_t sx, std::int32_t sy);
    void GenerateMesh(std::int32_t detail);
    static engine::Vec3 SperifyPoint(const engine::Vec3& point) { return planet::SperifyPoint(point); }
    void UpdateLOD();
    void CreateSubsurfaces();
    void UnloadSubsurfaces();
    void CleanAndDestroy();
    // Angle culling of leaves measured by a sweep, in order: sets each `angle` from its
    // `closestCorner` and shows the leaf's renderer when the angle is within `maxAngle`. The
    // angles are computed together, before any renderer changes.
    static void CullLeaves(Surface* const* leaves, int count, const engine::Vec3& view,
                           const engine::Vec3& planetPosition, float maxAngle);

    // The patch's renderer (nullptr before Initialize).
    engine::Renderer* renderer() const {
        if (engine::Renderer* r = renderer_.get()) return r;
        return FindRenderer();
    }
    // Asks the memory system for what a sweep reads of this patch, ahead of its UpdateLOD.
    void PrefetchForSweep() const;
    // The fields the geometry job reads.
    SurfaceFrame Frame() const;
    // Children that applied their meshes since the current split began.
    std::int32_t generatedCount() const { return generatedCount_; }

private:
    struct Build;

    engine::Renderer* FindRenderer() const;

    // Distance from the sweep's target to the nearest probe (closestCorner); infinity without a
    // target.
    float GetClosestDistance(const Planet& p);
    // The patch's local-to-world matrix.
    engine::Mat4 LocalToWorld() const;
    // In a sweep: the version of the patch's local-to-world matrix. A patch whose local
    // transform is exactly the identity has the version above it (the planet's, or that of the
    // parent patch, visited just before): its matrix is the same. Otherwise the version follows
    // the version above and the bits of its local transform (localKey_). 0 outside a sweep or
    // off the planet's tree.
    std::uint64_t SweepMatrixVersion(const Planet& p);
    // The five probes in world space (probes_).
    void ComputeWorldProbes();
    void CalculateGeometry(std::int32_t detail, SurfaceGeometry& out) const;
    void SubsurfaceGenerationComplete(Surface& s);
    // A pool build of `generation` threw: logged once ("Surface: mesh build failed: REASON"),
    // counted by the planet, and the split this patch belongs to is released (destroys this).
    void BuildFailed(std::uint64_t generation, const std::string& reason);
    // Undoes a split whose children have not all built: children destroyed, this patch shown and
    // free to be queued again.
    void ReleaseSplit();
    // `bounds` is engine::Mesh::CalculateBounds(geometry.vertices), computed with the arrays.
    void ApplyMesh(SurfaceGeometry& geometry, const engine::Bounds& bounds, std::uint64_t generation);
    // Hands the mesh arrays of this patch and its descendants to the planet's recycled list
    // (meshes shared beyond the patch's own components keep theirs).
    void RecycleMeshArrays(Planet& p);

    std::int32_t generatedCount_ = 0;
    std::uint64_t requestedGeneration_ = 0;
    std::uint64_t appliedGeneration_ = 0;
    // Main-thread liveness flag that pool jobs carry back to the apply step (a Handle's count is
    // not atomic, so jobs cannot hold one).
    std::shared_ptr<bool> life_;
    engine::Handle<engine::Renderer> renderer_;
    // The matrix version the world probes were computed for in the last sweep (0: none); read
    // by the children's sweeps.
    std::uint64_t matrixVersion_ = 0;
    // What ComputeWorldProbes computed last: valid while the matrix version stays the same and
    // the probes, in order, have the bits of `local`.
    struct ProbeCache {
        engine::Vec3 local[5];
        // World probes in probe order, by coordinate.
        float x[5] = {}, y[5] = {}, z[5] = {};
    };
    ProbeCache probes_;
    // The version of a local transform other than the identity, and what it was given for.
    struct LocalKey {
        std::uint64_t version = 0;
        std::uint64_t upVersion = 0;
        engine::Vec3 position{0.0f};
        engine::Quat rotation{1, 0, 0, 0};
        engine::Vec3 scale{1.0f};
    };
    LocalKey localKey_;
};

}  // namespace planet
