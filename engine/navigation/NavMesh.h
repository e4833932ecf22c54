#pragma once
// NavMesh: a navigation mesh baked from static geometry, with point and path queries.
// Immutable after the bake; the queries are main thread only (they share one query object).
//
//   NavMeshBuildSettings   the agent size and the voxel resolution of a bake
//   NavMeshInput           world-space triangles, each walkable or blocking
//   NavMesh::Bake          input or a scene's NavMeshSource objects -> mesh (nullptr, logged,
//                          when nothing walkable remains or the data is unusable)
//   NearestPoint           the closest point of the mesh within a box
//   FindPath / PathLength  the corner points of the shortest path between two points

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Math.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {
class Scene;
}

namespace engine::navigation {

struct NavMeshBuildSettings {
    // How walkable areas are cut into regions before they become polygons: watershed gives the
    // best polygons and is the slowest; monotone is the fastest and makes long thin polygons;
    // layers sits between and suits tiles of this size.
    enum class Partition { Watershed, Monotone, Layers };

    float agentRadius = 0.5f;  // metres kept clear of walls
    float agentHeight = 2.0f;  // metres of headroom needed
    float maxClimb = 0.4f;     // highest step walked up, metres
    float maxSlope = 45.0f;    // steepest walkable face, degrees
    float cellSize = 0.25f;    // voxel size across, metres
    float cellHeight = 0.2f;   // voxel size up, metres
    int tileSize = 64;         // tile edge in cells
    Partition partition = Partition::Layers;
    std::string walkableTag;  // objects with this tag bake as walkable (empty: none)
};

struct NavMeshInput {
    std::vector<Vec3> vertices;
    std::vector<int> indices;    // three per triangle
    std::vector<bool> walkable;  // one per triangle

    // Appends triangles transformed by `toWorld`; false (nothing added) when an index is out of
    // range or the index count is not a multiple of three.
    bool Add(const std::vector<Vec3>& localVertices, const std::vector<int>& triangleIndices, bool walkableFaces,
             const Mat4& toWorld = Mat4(1.0f));
    // Appends the twelve triangles of a box.
    void AddBox(const Vec3& center, const Vec3& size, bool walkableFaces, const Mat4& toWorld = Mat4(1.0f));
    std::size_t triangleCount() const { return indices.size() / 3; }
};

class NavMesh {
public:
    using PolyRef = unsigned int;  // Detour's polygon reference
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    static std::unique_ptr<NavMesh> Bake(const NavMeshInput& input, const NavMeshBuildSettings& settings);
    // The scene's active, enabled NavMeshSource objects.
    static std::unique_ptr<NavMesh> Bake(const Scene& scene, const NavMeshBuildSettings& settings);
    static NavMeshInput CollectSources(const Scene& scene, const NavMeshBuildSettings& settings);

    const NavMeshBuildSettings& settings() const { return settings_; }
    int polygonCount() const;
    int tileCount() const;
    Vec3 boundsMin() const { return boundsMin_; }
    Vec3 boundsMax() const { return boundsMax_; }

    // The closest mesh point within `halfExtents` of `p` (and its polygon, when asked).
    std::optional<Vec3> NearestPoint(const Vec3& p, const Vec3& halfExtents, PolyRef* polygon = nullptr) const;
    // The closest mesh point, searching ever larger boxes up to the whole mesh.
    std::optional<Vec3> NearestPointAnywhere(const Vec3& p) const;
    // The point nearest `target` among those reachable over the mesh from the mesh point
    // nearest `from` (and its polygon, when asked).
    std::optional<Vec3> NearestReachablePoint(const Vec3& from, const Vec3& target, PolyRef* polygon = nullptr) const;
    // Corners of the shortest path from the mesh points nearest `from` and `to` (first corner:
    // the start; last: the end, or the reachable point nearest to it). Empty: no path.
    std::vector<Vec3> FindPath(const Vec3& from, const Vec3& to) const;
    static float PathLength(const std::vector<Vec3>& corners);

    // --- for the navigation system ---
    dtNavMesh* detourMesh() const { return mesh_; }
    dtNavMeshQuery* detourQuery() const { return query_; }
    const dtQueryFilter& filter() const { return *filter_; }

private:
    NavMesh() = default;

    NavMeshBuildSettings settings_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    Vec3 boundsMin_{0.0f}, boundsMax_{0.0f};
};

}  // namespace engine::navigation
