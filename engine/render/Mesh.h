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

    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Color> colors;
    std::vector<Vec2> uv;
    std::vector<std::int32_t> triangles;  // three vertex indices per triangle

    void SetVertices(std::vector<Vec3>&& v) noexcept { vertices = std::move(v); }
    void SetVertices(const std::vector<Vec3>& v) { vertices = v; }
    void SetNormals(std::vector<Vec3>&& v) noexcept { normals = std::move(v); }
    void SetNormals(const std::vector<Vec3>& v) { normals = v; }
    void SetColors(std::vector<Color>&& v) noexcept { colors = std::move(v); }
    void SetColors(const std::vector<Color>& v) { colors = v; }
    void SetUVs(std::vector<Vec2>&& v) noexcept { uv = std::move(v); }
    void SetUVs(const std::vector<Vec2>& v) { uv = v; }
    void SetTriangles(std::vector<std::int32_t>&& t) noexcept { triangles = std::move(t); }
    void SetTriangles(const std::vector<std::int32_t>& t) { triangles = t; }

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

    std::size_t vertexCount() const { return vertices.size(); }
    // Bytes held by the arrays (their capacities).
    std::size_t ByteSize() const;

private:
    Bounds bounds_;
};

}  // namespace engine
