/*
 * Turns scene geometry into a tiled navigation mesh and answers nearest-point and path queries on
 * it. Bake gathers triangles through NavMeshInput, marks those flat enough to walk on, and has
 * BuildTile run Recast's voxel pipeline for each tile before Detour takes the result. The finished
 * NavMesh owns the mesh, the query object and a filter that accepts polygons carrying kWalkFlag.
 * Queries first snap their points to a polygon, then work on polygon references, and report
 * failure through an empty optional or an empty path. The mesh is a snapshot: sources moved later
 * have no effect until the next bake.
 */
#include "engine/navigation/NavMesh.h"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshSource.h"

namespace engine::navigation {
namespace {

// Detour can be built with 32-bit or 64-bit references, and the public alias has to match the
// build that is linked.
static_assert(sizeof(NavMesh::PolyRef) == sizeof(dtPolyRef));

// BuildTile sets this bit on walkable polygons and the query filter asks for it, so both sides
// must use the same value.
constexpr unsigned short kWalkFlag = 1;
// Limits both the polygons of a path and its corner points. A longer route is cut off and then
// handled like a partial path.
constexpr int kMaxPathPolys = 1024;
// Size of the query's search node pool. It also bounds how many polygons NearestReachablePoint can
// collect, so on a large mesh the search may stop before it has seen everything connected.
constexpr int kQueryNodes = 4096;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Rounds up to a power of two: 12 gives 16, and anything up to 1 gives 1.
int NextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Rounds down: 16 gives 4 and 17 gives 4 as well. Bake passes it an exact power of two.
int Log2(int v) {
    int r = 0;
    while ((1 << (r + 1)) <= v) ++r;
    return r;
}

// Recast's intermediate buffers for one tile, freed on every path out.
struct TileBuffers {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* polys = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    // The Recast free functions accept null, so BuildTile can return at any stage with only some
    // of the buffers allocated.
    ~TileBuffers() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

// Geometry shared by the tiles of one bake. The input is held by reference and must outlive this
// struct; areas and the four bound arrays are indexed by triangle number.
struct BakeData {
    const NavMeshInput& input;
    std::vector<float> verts;          // flat x, y, z
    std::vector<unsigned char> areas;  // per triangle
    std::vector<float> triMinX, triMaxX, triMinZ, triMaxZ;
};

// Builds the Detour data of tile (tx, ty); nullptr when the tile holds no walkable polygon.
unsigned char* BuildTile(rcContext& ctx, const BakeData& d, const rcConfig& base,
                         NavMeshBuildSettings::Partition partition, const Vec3& origin, int tx, int ty, int& dataSize) {
    rcConfig cfg = base;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    // The tile's area is widened by the border so that erosion and regions at its edge see the
    // neighbouring geometry. With 64 cells of 0.3 and a border of 5, tile 1 covers 19.2 to 38.4
    // from the origin and is built from 17.7 to 39.9.
    cfg.bmin[0] = origin.x + static_cast<float>(tx) * tileWorld - static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[2] = origin.z + static_cast<float>(ty) * tileWorld - static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmax[0] = origin.x + static_cast<float>(tx + 1) * tileWorld + static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmax[2] = origin.z + static_cast<float>(ty + 1) * tileWorld + static_cast<float>(cfg.borderSize) * cfg.cs;

    // The triangles that reach into this tile (with its border).
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    const int triCount = static_cast<int>(d.areas.size());
    for (int t = 0; t < triCount; ++t) {
        // Compares bounds in x and z only, since a tile spans the full height. A triangle near an
        // edge is therefore taken into several tiles.
        if (d.triMaxX[t] < cfg.bmin[0] || d.triMinX[t] > cfg.bmax[0] || d.triMaxZ[t] < cfg.bmin[2] ||
            d.triMinZ[t] > cfg.bmax[2])
            continue;
        // The copied indices still point into the shared vertex array, which is why the full array
        // goes to the rasteriser. Unwalkable triangles come along too, because they block space
        // and headroom.
        tris.insert(tris.end(), d.input.indices.begin() + 3 * t, d.input.indices.begin() + 3 * t + 3);
        areas.push_back(d.areas[t]);
    }
    if (std::find(areas.begin(), areas.end(), RC_WALKABLE_AREA) == areas.end()) return nullptr;

    TileBuffers b;
    b.solid = rcAllocHeightfield();
    if (!b.solid || !rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return nullptr;
    if (!rcRasterizeTriangles(&ctx, d.verts.data(), static_cast<int>(d.verts.size() / 3), tris.data(), areas.data(),
                              static_cast<int>(areas.size()), *b.solid, cfg.walkableClimb))
        return nullptr;
    // The filters change span areas in place, so they run before the compact heightfield is built
    // from them. The first lets agents step over low obstacles; the next two take away ledges and
    // places without enough headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *b.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);

    b.compact = rcAllocCompactHeightfield();
    if (!b.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid, *b.compact))
        return nullptr;
    rcFreeHeightField(b.solid);
    // The heightfield is freed early to lower peak memory. Clearing the pointer keeps the
    // destructor from freeing it twice.
    b.solid = nullptr;
    // Shrinks the walkable area by the agent's radius, so queries can treat the agent as a point.
    // It has to come before regions are formed from that area.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.compact)) return nullptr;
    switch (partition) {
        case NavMeshBuildSettings::Partition::Watershed:
            // Watershed grows its regions from the distance field, so that must exist first. The
            // other two methods work without it.
            if (!rcBuildDistanceField(&ctx, *b.compact)) return nullptr;
            if (!rcBuildRegions(&ctx, *b.compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
                return nullptr;
            break;
        case NavMeshBuildSettings::Partition::Monotone:
            if (!rcBuildRegionsMonotone(&ctx, *b.compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
                return nullptr;
            break;
        case NavMeshBuildSettings::Partition::Layers:
            if (!rcBuildLayerRegions(&ctx, *b.compact, cfg.borderSize, cfg.minRegionArea)) return nullptr;
            break;
    }

    b.contours = rcAllocContourSet();
    if (!b.contours || !rcBuildContours(&ctx, *b.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *b.contours))
        return nullptr;
    // Filtering and erosion can remove everything that was walkable; such a tile counts as empty.
    if (b.contours->nconts == 0) return nullptr;
    b.polys = rcAllocPolyMesh();
    if (!b.polys || !rcBuildPolyMesh(&ctx, *b.contours, cfg.maxVertsPerPoly, *b.polys)) return nullptr;
    b.detail = rcAllocPolyMeshDetail();
    if (!b.detail ||
        !rcBuildPolyMeshDetail(&ctx, *b.polys, *b.compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *b.detail))
        return nullptr;
    if (b.polys->npolys == 0) return nullptr;
    // The query filter looks at flags, not areas, so a polygon left at 0 would be invisible to
    // searches.
    for (int i = 0; i < b.polys->npolys; ++i) b.polys->flags[i] = b.polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams p;
    // Fields not set below stay zero, which tells Detour that there are no off-mesh connections.
    std::memset(&p, 0, sizeof(p));
    p.verts = b.polys->verts;
    p.vertCount = b.polys->nverts;
    p.polys = b.polys->polys;
    p.polyAreas = b.polys->areas;
    p.polyFlags = b.polys->flags;
    p.polyCount = b.polys->npolys;
    p.nvp = b.polys->nvp;
    p.detailMeshes = b.detail->meshes;
    p.detailVerts = b.detail->verts;
    p.detailVertsCount = b.detail->nverts;
    p.detailTris = b.detail->tris;
    p.detailTriCount = b.detail->ntris;
    p.tileX = tx;
    p.tileY = ty;
    p.tileLayer = 0;
    rcVcopy(p.bmin, b.polys->bmin);
    rcVcopy(p.bmax, b.polys->bmax);
    // Converts cell counts back to world units, so the tile stores the rounded sizes: a height of
    // 2.0 with 0.3 cells is 7 cells, or 2.1.
    p.walkableHeight = static_cast<float>(cfg.walkableHeight) * cfg.ch;
    p.walkableRadius = static_cast<float>(cfg.walkableRadius) * cfg.cs;
    p.walkableClimb = static_cast<float>(cfg.walkableClimb) * cfg.ch;
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    // On success the buffer comes from Detour's allocator and belongs to the caller, with its
    // length in dataSize.
    if (!dtCreateNavMeshData(&p, &data, &dataSize)) return nullptr;
    return data;
}

// NaN fails the comparisons and the isfinite tests reject infinity; maxSlope needs no such test
// because it is bounded on both sides. A zero radius, climb or slope is allowed.
bool SettingsUsable(const NavMeshBuildSettings& s) {
    return s.agentRadius >= 0.0f && s.agentHeight > 0.0f && s.maxClimb >= 0.0f && s.maxSlope >= 0.0f &&
           s.maxSlope < 90.0f && s.cellSize > 0.0f && s.cellHeight > 0.0f && s.tileSize >= 8 &&
           std::isfinite(s.agentRadius) && std::isfinite(s.agentHeight) && std::isfinite(s.maxClimb) &&
           std::isfinite(s.cellSize) && std::isfinite(s.cellHeight);
}

}  // namespace

// --- input ---

bool NavMeshInput::Add(const std::vector<Vec3>& localVertices, const std::vector<int>& triangleIndices,
                       bool walkableFaces, const Mat4& toWorld) {
    const int n = static_cast<int>(localVertices.size());
    if (triangleIndices.size() % 3 != 0) return false;
    // The indices are checked before anything is appended, so a rejected mesh leaves the input as
    // it was.
    for (int i : triangleIndices)
        if (i < 0 || i >= n) return false;
    // Indices are local to the added mesh: with 8 vertices already stored, its index 2 becomes 10.
    const int base = static_cast<int>(vertices.size());
    for (const Vec3& v : localVertices) vertices.push_back(Vec3(toWorld * Vec4(v, 1.0f)));
    for (int i : triangleIndices) indices.push_back(base + i);
    walkable.insert(walkable.end(), triangleIndices.size() / 3, walkableFaces);
    return true;
}

void NavMeshInput::AddBox(const Vec3& center, const Vec3& size, bool walkableFaces, const Mat4& toWorld) {
    const Vec3 h = size * 0.5f;
    std::vector<Vec3> v;
    // The bits of i choose the sign on x, y and z: corner 5 is +x, -y, +z. The face table relies
    // on this numbering.
    for (int i = 0; i < 8; ++i)
        v.push_back(center + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
    // Faces -x, +x, -y, +y, -z, +z, two triangles each. A face turned to the ground is left out:
    // nothing stands on it, the top blocks the column anyway, and it would double the voxel spans.
    const int faces[6][6]{{0, 4, 6, 0, 6, 2}, {1, 3, 7, 1, 7, 5}, {0, 1, 5, 0, 5, 4},
                          {2, 6, 7, 2, 7, 3}, {0, 2, 3, 0, 3, 1}, {4, 5, 7, 4, 7, 6}};
    const Vec3 normals[6]{{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    std::vector<int> idx;
    for (int f = 0; f < 6; ++f) {
        // The w of 0 keeps translation out of the normal. The test uses the world direction, so a
        // box turned upside down loses its local top; the limit of -0.7 is about 45 degrees from
        // straight down.
        const Vec3 n = SafeNormalize(Vec3(toWorld * Vec4(normals[f], 0.0f)));
        if (n.y < -0.7f) continue;
        idx.insert(idx.end(), faces[f], faces[f] + 6);
    }
    Add(v, idx, walkableFaces, toWorld);
}

// --- sources ---

NavMeshSource& NavMeshSource::SetBox(const Vec3& boxSize, const Vec3& boxCenter) {
    shape = Shape::Box;
    size = boxSize;
    center = boxCenter;
    return *this;
}

NavMeshSource& NavMeshSource::SetTriangles(std::vector<Vec3> triangleVertices, std::vector<int> triangleIndices) {
    // The indices are not checked here; Add does that when the source is collected.
    shape = Shape::Triangles;
    vertices = std::move(triangleVertices);
    indices = std::move(triangleIndices);
    return *this;
}

NavMeshInput NavMesh::CollectSources(const Scene& scene, const NavMeshBuildSettings& settings) {
    NavMeshInput input;
    for (NavMeshSource* s : scene.FindObjectsOfType<NavMeshSource>()) {
        if (!s->isActiveAndEnabled()) continue;
        // Without the test for an empty tag, objects would be compared with a tag that was never
        // configured.
        const bool walk =
            s->walkable || (!settings.walkableTag.empty() && s->object().CompareTag(settings.walkableTag));
        const Mat4 toWorld = s->transform().localToWorld();
        if (s->shape == NavMeshSource::Shape::Box)
            input.AddBox(s->center, s->size, walk, toWorld);
        else if (!input.Add(s->vertices, s->indices, walk, toWorld))
            Log::Error("NavMesh: " + s->object().name() + " has triangles that name missing vertices; left out");
    }
    return input;
}

// --- bake ---

NavMesh::~NavMesh() {
    // The query refers to the mesh, so it goes first. Either pointer may be null when Bake gives
    // up during set-up.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavMesh> NavMesh::Bake(const Scene& scene, const NavMeshBuildSettings& settings) {
    return Bake(CollectSources(scene, settings), settings);
}

// Checks the input, classifies triangles, sizes the tile grid, then builds and adds each tile.
// Errors are logged and give nullptr; the half-built mesh is released by its unique_ptr.
std::unique_ptr<NavMesh> NavMesh::Bake(const NavMeshInput& input, const NavMeshBuildSettings& settings) {
    if (!SettingsUsable(settings)) {
        Log::Error("NavMesh: bake settings out of range");
        return nullptr;
    }
    const std::size_t triCount = input.triangleCount();
    // The loop below reads one flag per triangle, so a shorter list would be read past its end.
    if (input.walkable.size() != triCount) {
        Log::Error("NavMesh: the walkable flags do not match the triangles");
        return nullptr;
    }
    BakeData d{input, {}, {}, {}, {}, {}, {}};
    // Starts inside out so that the first triangle sets both corners. Vertices no triangle uses do
    // not widen the bounds.
    Vec3 lo(INFINITY), hi(-INFINITY);
    for (const Vec3& v : input.vertices) {
        if (!Finite(v)) {
            Log::Error("NavMesh: geometry with a non-finite vertex is not baked");
            return nullptr;
        }
        d.verts.insert(d.verts.end(), {v.x, v.y, v.z});
    }
    // A face's upward share is the cosine of its slope: a limit of 45 degrees gives 0.707, so a 50
    // degree face with 0.643 is refused. A triangle of zero area is refused as well, before its
    // length is divided by.
    const float cosSlope = std::cos(settings.maxSlope * kDeg2Rad);
    const int nv = static_cast<int>(input.vertices.size());
    bool anyWalkable = false;
    for (std::size_t t = 0; t < triCount; ++t) {
        const int ia = input.indices[3 * t], ib = input.indices[3 * t + 1], ic = input.indices[3 * t + 2];
        if (ia < 0 || ib < 0 || ic < 0 || ia >= nv || ib >= nv || ic >= nv) {
            Log::Error("NavMesh: a triangle names a vertex that does not exist");
            return nullptr;
        }
        const Vec3 a = input.vertices[ia], b = input.vertices[ib], c = input.vertices[ic];
        const Vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // Either facing counts: imported meshes do not agree on a winding.
        const bool flat = len > 0.0f && std::fabs(n.y) / len >= cosSlope;
        const unsigned char area = input.walkable[t] && flat ? RC_WALKABLE_AREA : RC_NULL_AREA;
        anyWalkable = anyWalkable || area == RC_WALKABLE_AREA;
        d.areas.push_back(area);
        d.triMinX.push_back(std::min({a.x, b.x, c.x}));
        d.triMaxX.push_back(std::max({a.x, b.x, c.x}));
        d.triMinZ.push_back(std::min({a.z, b.z, c.z}));
        d.triMaxZ.push_back(std::max({a.z, b.z, c.z}));
        lo = glm::min(lo, glm::min(a, glm::min(b, c)));
        hi = glm::max(hi, glm::max(a, glm::max(b, c)));
    }
    if (!anyWalkable) {
        Log::Error("NavMesh: nothing walkable to bake");
        return nullptr;
    }

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellHeight;
    cfg.walkableSlopeAngle = settings.maxSlope;
    // Rounding favours clearance: height and radius go up, climb goes down. A radius of 0.5 with
    // 0.3 cells becomes 2 cells, and a climb of 0.5 with 0.2 cells becomes 2 cells, or 0.4.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.maxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region sizes count cells, so their size in the world changes with cellSize. Isolated regions
    // under 64 cells are dropped, and those under 400 are merged into neighbours where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = settings.tileSize;
    // The border must hold the cells lost to erosion plus a small margin. Width and height below
    // include it on both sides, to match the widened bounds in BuildTile.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + 2 * cfg.borderSize;
    cfg.height = cfg.tileSize + 2 * cfg.borderSize;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = 1.0f * cfg.ch;
    // Heights cover the geometry plus an agent's headroom above its top.
    cfg.bmin[1] = lo.y - cfg.ch;
    cfg.bmax[1] = hi.y + settings.agentHeight + cfg.ch;

    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    // A level 50 wide with tiles of 19.2 needs 3. The minimum of 1 covers geometry with no extent
    // on an axis.
    const int tilesX = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / tileWorld)));
    const int tilesZ = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / tileWorld)));
    // 3 by 4 tiles are 12, rounded up to 16, so 4 bits.
    const int tileBits = Log2(NextPow2(tilesX * tilesZ));
    if (tileBits > 14) {
        Log::Error("NavMesh: the level needs more tiles than a mesh can hold; use larger tiles");
        return nullptr;
    }
    // Tile and polygon numbers share 22 bits of a 32-bit reference, leaving 10 for Detour's salt.
    // More tiles mean fewer polygons in each: 4 tile bits leave 18, while the limit of 14 leaves
    // 8, or 256 polygons.
    const int polyBits = 22 - tileBits;

    std::unique_ptr<NavMesh> out(new NavMesh());
    out->settings_ = settings;
    out->mesh_ = dtAllocNavMesh();
    out->query_ = dtAllocNavMeshQuery();
    out->filter_ = std::make_unique<dtQueryFilter>();
    out->filter_->setIncludeFlags(kWalkFlag);
    out->filter_->setExcludeFlags(0);
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof(params));
    // Must be the same origin that BuildTile receives, or the tiles would not line up with the
    // mesh's grid.
    params.orig[0] = lo.x;
    params.orig[1] = lo.y;
    params.orig[2] = lo.z;
    params.tileWidth = tileWorld;
    params.tileHeight = tileWorld;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    if (!out->mesh_ || !out->query_ || dtStatusFailed(out->mesh_->init(&params))) {
        Log::Error("NavMesh: the navigation mesh could not be set up");
        return nullptr;
    }

    rcContext ctx(false);
    int tiles = 0;
    for (int ty = 0; ty < tilesZ; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            int size = 0;
            unsigned char* data = BuildTile(ctx, d, cfg, settings.partition, lo, tx, ty, size);
            if (!data) continue;
            // With DT_TILE_FREE_DATA the mesh owns the buffer once the tile is added. On failure
            // it still belongs to this loop, which frees it and carries on without that tile.
            if (dtStatusFailed(out->mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                continue;
            }
            ++tiles;
        }
    if (tiles == 0) {
        Log::Error("NavMesh: nothing walkable to bake");
        return nullptr;
    }
    // The query can only be bound after the mesh has been initialised.
    if (dtStatusFailed(out->query_->init(out->mesh_, kQueryNodes))) {
        Log::Error("NavMesh: the navigation mesh could not be set up");
        return nullptr;
    }
    out->boundsMin_ = lo;
    out->boundsMax_ = hi;
    return out;
}

// --- queries ---

int NavMesh::polygonCount() const {
    int n = 0;
    // The pointer to const picks Detour's public getTile; the non-const overload is private.
    // getMaxTiles is the capacity, so unused slots turn up and are recognised by their missing
    // header.
    const dtNavMesh* m = mesh_;
    for (int i = 0; i < m->getMaxTiles(); ++i)
        if (const dtMeshTile* t = m->getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

int NavMesh::tileCount() const {
    int n = 0;
    const dtNavMesh* m = mesh_;
    for (int i = 0; i < m->getMaxTiles(); ++i)
        if (const dtMeshTile* t = m->getTile(i); t && t->header) ++n;
    return n;
}

std::optional<Vec3> NavMesh::NearestPoint(const Vec3& p, const Vec3& halfExtents, PolyRef* polygon) const {
    if (!Finite(p) || !Finite(halfExtents)) return std::nullopt;
    dtPolyRef ref = 0;
    float out[3];
    // The call can succeed and still find nothing in the box, leaving ref at 0, so both are
    // tested. The caller's polygon is written only on a hit.
    if (dtStatusFailed(query_->findNearestPoly(&p.x, &halfExtents.x, filter_.get(), &ref, out)) || !ref)
        return std::nullopt;
    if (polygon) *polygon = ref;
    return Vec3(out[0], out[1], out[2]);
}

std::optional<Vec3> NavMesh::NearestPointAnywhere(const Vec3& p) const {
    if (!Finite(p)) return std::nullopt;
    const Vec3 span = boundsMax_ - boundsMin_ + Vec3(settings_.agentHeight);
    // Far enough to reach every part of the mesh from p.
    const Vec3 reach = glm::abs(p - (boundsMin_ + boundsMax_) * 0.5f) + span;
    // Starts small to keep the usual case cheap, then grows fourfold: (2, 4, 2), (8, 16, 8), (32,
    // 64, 32). The size is tested after the search, so a box covering the full reach is tried
    // before giving up.
    for (Vec3 e(2.0f, 4.0f, 2.0f);; e *= 4.0f) {
        if (auto hit = NearestPoint(p, e)) return hit;
        if (e.x >= reach.x && e.y >= reach.y && e.z >= reach.z) return std::nullopt;
    }
}

std::optional<Vec3> NavMesh::NearestReachablePoint(const Vec3& from, const Vec3& target, PolyRef* polygon) const {
    if (!Finite(from) || !Finite(target)) return std::nullopt;
    const Vec3 ext(2.0f, 4.0f, 2.0f);
    dtPolyRef startRef = 0;
    float start[3];
    if (dtStatusFailed(query_->findNearestPoly(&from.x, &ext.x, filter_.get(), &startRef, start)) || !startRef)
        return std::nullopt;
    // Every polygon connected to the start (as far as the query's node pool reaches).
    std::vector<dtPolyRef> reached(kQueryNodes);
    int count = 0;
    // The huge radius turns the circle search into a walk over polygons linked to the start.
    // Separate islands are not entered, however near the target they lie.
    query_->findPolysAroundCircle(startRef, start, 1e9f, filter_.get(), reached.data(), nullptr, nullptr, &count,
                                  kQueryNodes);
    std::optional<Vec3> best;
    float bestDistance = INFINITY;
    for (int i = 0; i < count; ++i) {
        float p[3];
        if (dtStatusFailed(query_->closestPointOnPoly(reached[i], &target.x, p, nullptr))) continue;
        const float d = glm::distance(Vec3(p[0], p[1], p[2]), target);
        // Point and polygon are updated together so they describe the same hit; on a tie the
        // earlier polygon stays.
        if (d < bestDistance) {
            bestDistance = d;
            best = Vec3(p[0], p[1], p[2]);
            if (polygon) *polygon = reached[i];
        }
    }
    return best;
}

std::vector<Vec3> NavMesh::FindPath(const Vec3& from, const Vec3& to) const {
    std::vector<Vec3> corners;
    if (!Finite(from) || !Finite(to)) return corners;
    const Vec3 ext(2.0f, 4.0f, 2.0f);
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    // The status is not needed here: startRef stays 0 when no polygon is near the start. The start
    // must be close to the mesh, while the target may be far off.
    query_->findNearestPoly(&from.x, &ext.x, filter_.get(), &startRef, start);
    const auto target = NearestPointAnywhere(to);
    if (!startRef || !target) return corners;
    // The target is now a point on the mesh, and this second lookup supplies the polygon that
    // findPath needs.
    query_->findNearestPoly(&target->x, &ext.x, filter_.get(), &endRef, end);
    if (!endRef) return corners;
    std::vector<dtPolyRef> path(kMaxPathPolys);
    int count = 0;
    if (dtStatusFailed(
            query_->findPath(startRef, endRef, start, end, filter_.get(), path.data(), &count, kMaxPathPolys)) ||
        count == 0)
        return corners;
    // A partial path ends at the reachable point nearest the target.
    if (path[count - 1] != endRef) {
        float reachable[3];
        // Moves the end onto the last polygon reached, so the corners stay within the route that
        // was found.
        if (dtStatusSucceed(query_->closestPointOnPoly(path[count - 1], end, reachable, nullptr)))
            rcVcopy(end, reachable);
    }
    std::vector<float> pts(3 * kMaxPathPolys);
    int n = 0;
    // Pulls the polygon route tight into corner points, start and end included. If it fails, n
    // stays 0 and the result is empty.
    query_->findStraightPath(start, end, path.data(), count, pts.data(), nullptr, nullptr, &n, kMaxPathPolys);
    for (int i = 0; i < n; ++i) corners.emplace_back(pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]);
    return corners;
}

// Gives 0 for an empty path or a single corner; (0,0,0), (3,0,0), (3,0,4) gives 7.
float NavMesh::PathLength(const std::vector<Vec3>& corners) {
    float len = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i) len += glm::distance(corners[i - 1], corners[i]);
    return len;
}

}  // namespace engine::navigation
