#pragma once
// SurfaceGeometry: the mesh arrays of one surface patch and the function that computes them
// (cube face to sphere, displaced by the terrain module and the height modifiers, with normals
// from the points beyond the patch edges and a skirt below each edge).
//
// Layout for detail d (d >= 2): d*d grid vertices (row r, column c at r*d + c), then four skirt
// blocks of d vertices (first column, first row, last column, last row); 6(d-1)^2 grid indices
// (row-major quads), then 6(d-1) indices per skirt block in the same block order.
// Vertex colours: red = height value (terrain plus modifier), green = |y| of the displaced unit
// sphere point, blue 0, alpha 1.
//
// CalculateGeometry reads only its arguments (a frame copied from the patch and a snapshot of
// the planet's shape), so it may run on any thread; the terrain is evaluated in batches, one
// mesh row at a time, with results bit for bit equal to one-point evaluation.

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "noise/ModuleBase.h"
#include "planet/ModifierGrids.h"
#include "planet/SurfacePosition.h"

namespace planet {

// The patch fields CalculateGeometry reads, copied before a job starts.
struct SurfaceFrame {
    engine::Vec3 topleft{0.0f};
    engine::Vec3 bottomright{0.0f};
    SurfacePosition surfacePosition = SurfacePosition::TOP;
    float modifierStartX = 0, modifierStartY = 0, modifierMultiplier = 0;
    float uvStartX = 0, uvStartY = 0, uvResolution = 0;
};

// The planet settings CalculateGeometry reads: a snapshot that keeps the module tree and the
// modifier grids alive for the job.
struct PlanetShape {
    float radius = 10.0f;
    float heightVariation = 0.0075f;
    bool useBicubicInterpolation = true;
    noise::ModulePtr module;
    ModifierGrids modifiers;
};

// The five arrays of a patch mesh.
struct SurfaceGeometry {
    std::vector<engine::Vec3> vertices;
    std::vector<engine::Color> vertexColors;
    std::vector<engine::Vec2> uvs;
    std::vector<engine::Vec3> normals;
    std::vector<std::int32_t> indexbuffer;

    // Bytes held by the five arrays (their capacities).
    std::size_t ByteSize() const;
};

// Maps a point of the cube of half-size 1 onto the unit sphere.
inline engine::Vec3 SperifyPoint(const engine::Vec3& point) {
    constexpr float kThird = 0.33333334f;
    const float x2 = point.x * point.x, y2 = point.y * point.y, z2 = point.z * point.z;
    return engine::Vec3(point.x * std::sqrt((1.0f - y2 * 0.5f - z2 * 0.5f) + y2 * z2 * kThird),
                        point.y * std::sqrt((1.0f - z2 * 0.5f - x2 * 0.5f) + z2 * x2 * kThird),
                        point.z * std::sqrt((1.0f - x2 * 0.5f - y2 * 0.5f) + x2 * y2 * kThird));
}

// Vertex and index counts of the layout for detail d.
constexpr std::size_t SurfaceVertexCount(int d) {
    return static_cast<std::size_t>(d) * static_cast<std::size_t>(d) + 4u * static_cast<std::size_t>(d);
}
constexpr std::size_t SurfaceIndexCount(int d) {
    return 6u * static_cast<std::size_t>(d - 1) * static_cast<std::size_t>(d - 1) +
           24u * static_cast<std::size_t>(d - 1);
}

// Fills the five arrays of `out` for detail d (d >= 2, shape.module set), overwriting every
// element; arrays `out` already holds are resized and reused, so their old contents never show.
// Any thread.
void CalculateGeometry(int d, const SurfaceFrame& frame, const PlanetShape& shape, SurfaceGeometry& out);

}  // namespace planet
