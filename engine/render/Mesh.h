#pragma once
// Mesh: vertex arrays (positions, normals, colours, texture coordinates), a triangle index list
// and the bounds of the positions.
//
// Ownership: the mesh owns its arrays, and only those; nothing else is kept (no second copy
// for upload, no cached bounds input). The Set* overloads taking an rvalue move the caller's
// array in without copying, so arrays computed elsewhere (on a pool thread, say) are handed
// over in O(1); the const& overloads copy. ByteSize() reports what the arrays hold.
//
// Thread rule: a Mesh object is used from the main thread only. Building the arrays that will
// be moved in may happen on any thread.
//
//   vertices normals colors uv triangles   the arrays (public; call RecalculateBounds after
//                                          editing vertices directly)
//   SetVertices / SetNormals / SetColors / SetUVs / SetTriangles
//   SetArrays                             moves in all five arrays with their bounds, computed
//                                         beforehand by CalculateBounds (on any thread)
//   RecalculateBounds / bounds / CalculateBounds
//   Clear                                 empties every array and the bounds, releasing memory
//   vertexCount / ByteSize

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/render/Bounds.h"

namespace engine {

class Mesh {
public:
    Mesh() = default;
    Mesh(const Mesh&) = default;
    Mesh& operator=(const Mesh&) = default;
    Mesh(Mesh&&) noexcept = default;
    Mesh& operator=(Mesh&&) noexcept = default;
    // Frees the GPU copy a renderer holds, if any.
    ~Mesh();

    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Color> colors;
    std::vector<Vec2> uv;
    std::vector<std::int32_t> triangles;  // three vertex indices per triangle

    void SetVertices(std::vector<Vec3>&& v) noexcept {
        vertices = std::move(v);
        ++gpu_.version;
    }
    void SetVertices(const std::vector<Vec3>& v) {
        vertices = v;
        ++gpu_.version;
    }
    void SetNormals(std::vector<Vec3>&& v) noexcept {
        normals = std::move(v);
        ++gpu_.version;
    }
    void SetNormals(const std::vector<Vec3>& v) {
        normals = v;
        ++gpu_.version;
    }
    void SetColors(std::vector<Color>&& v) noexcept {
        colors = std::move(v);
        ++gpu_.version;
    }
    void SetColors(const std::vector<Color>& v) {
        colors = v;
        ++gpu_.version;
    }
    void SetUVs(std::vector<Vec2>&& v) noexcept {
        uv = std::move(v);
        ++gpu_.version;
    }
    void SetUVs(const std::vector<Vec2>& v) {
        uv = v;
        ++gpu_.version;
    }
    void SetTriangles(std::vector<std::int32_t>&& t) noexcept {
        triangles = std::move(t);
        ++gpu_.version;
    }
    void SetTriangles(const std::vector<std::int32_t>& t) {
        triangles = t;
        ++gpu_.version;
    }

    // Moves the five arrays in and takes `vertexBounds` as their bounds without scanning the
    // vertices. `vertexBounds` must be CalculateBounds(vertices) of the same array, which the
    // thread that built the arrays can compute; the mesh then equals one given the arrays by the
    // Set* calls followed by RecalculateBounds.
    void SetArrays(std::vector<Vec3>&& newVertices, std::vector<Vec3>&& newNormals, std::vector<Color>&& newColors,
                   std::vector<Vec2>&& newUV, std::vector<std::int32_t>&& newTriangles,
                   const Bounds& vertexBounds) noexcept;

    // Bounds of `vertices` (a zero box at the origin when there are none). NaN positions are
    // ignored.
    void RecalculateBounds();
    // The bounds RecalculateBounds gives for these positions. Reads only its argument: any thread.
    static Bounds CalculateBounds(const std::vector<Vec3>& positions);
    const Bounds& bounds() const { return bounds_; }

    void Clear();

    // Changes whenever the arrays are replaced (Set*, SetArrays, RecalculateBounds, Clear,
    // assignment, MarkChanged): a renderer uploads the mesh again when it sees a new version.
    std::uint64_t version() const { return gpu_.version; }
    // After editing arrays in place without RecalculateBounds.
    void MarkChanged() { ++gpu_.version; }

    // Renderer bookkeeping: the backend holding a GPU copy of this mesh stores its slot here;
    // the destructor hands the slot back to the release function of that backend.
    using GpuRelease = void (*)(void* backend, std::uint32_t slot);
    std::uint32_t gpuSlot() const { return gpu_.slot; }
    void SetGpuSlot(std::uint32_t slot, GpuRelease release, void* backend) const {
        gpu_.slot = slot;
        gpu_.release = release;
        gpu_.backend = backend;
    }

    std::size_t vertexCount() const { return vertices.size(); }
    // Bytes held by the arrays (their capacities).
    std::size_t ByteSize() const;

private:
    // Not copied: a copy or a moved-to mesh is a new mesh to the renderer, and a mesh assigned
    // over or moved from has changed.
    struct GpuLink {
        std::uint32_t slot = 0;
        GpuRelease release = nullptr;
        void* backend = nullptr;
        std::uint64_t version = 1;
        GpuLink() = default;
        GpuLink(const GpuLink&) {}
        GpuLink(GpuLink&& moved) noexcept { ++moved.version; }
        GpuLink& operator=(const GpuLink&) {
            ++version;
            return *this;
        }
        GpuLink& operator=(GpuLink&& moved) noexcept {
            ++moved.version;
            ++version;
            return *this;
        }
    };

    Bounds bounds_;
    mutable GpuLink gpu_;
};

}  // namespace engine
