/*
 * Takes in, measures and frees a mesh's arrays, and gives back its GPU slot at destruction.
 * Whatever changes the arrays or bounds here also raises the version, so a renderer can tell that
 * its uploaded copy is stale.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <limits>

namespace engine {

void Mesh::SetArrays(std::vector<Vec3>&& newVertices, std::vector<Vec3>&& newNormals, std::vector<Color>&& newColors,
                     std::vector<Vec2>&& newUV, std::vector<std::int32_t>&& newTriangles,
                     const Bounds& vertexBounds) noexcept {
    vertices = std::move(newVertices);
    normals = std::move(newNormals);
    colors = std::move(newColors);
    uv = std::move(newUV);
    triangles = std::move(newTriangles);
    bounds_ = vertexBounds;
    ++gpu_.version;
}

Mesh::~Mesh() {
    // Slot 0 means no GPU copy: a mesh never uploaded, or a fresh copy of one, releases nothing.
    if (gpu_.slot != 0 && gpu_.release) gpu_.release(gpu_.backend, gpu_.slot);
}

void Mesh::RecalculateBounds() {
    bounds_ = CalculateBounds(vertices);
    ++gpu_.version;
}

Bounds Mesh::CalculateBounds(const std::vector<Vec3>& positions) {
    // Inverted infinities let the first kept position set both corners: (1,2,3) alone gives lo =
    // hi = (1,2,3).
    Vec3 lo(std::numeric_limits<float>::infinity());
    Vec3 hi(-std::numeric_limits<float>::infinity());
    bool any = false;
    for (const Vec3& v : positions) {
        if (std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z)) continue;
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
        any = true;
    }
    return any ? Bounds::FromMinMax(lo, hi) : Bounds{};
}

void Mesh::Clear() {
    // Swapping with an empty temporary frees the storage; clear() would keep the capacity that
    // ByteSize counts.
    std::vector<Vec3>().swap(vertices);
    std::vector<Vec3>().swap(normals);
    std::vector<Color>().swap(colors);
    std::vector<Vec2>().swap(uv);
    std::vector<std::int32_t>().swap(triangles);
    bounds_ = Bounds{};
    ++gpu_.version;
}

std::size_t Mesh::ByteSize() const {
    return vertices.capacity() * sizeof(Vec3) + normals.capacity() * sizeof(Vec3) + colors.capacity() * sizeof(Color) +
           uv.capacity() * sizeof(Vec2) + triangles.capacity() * sizeof(std::int32_t);
}

}  // namespace engine
