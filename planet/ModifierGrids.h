#pragma once
// ModifierGrids: the six per-face grids of height modifiers of a planet and their samplers.
//
// Each face grid holds R x R floats; sample (x, y) is at index x + R * y, x along the face's
// column (u) direction and y along its row (v) direction. A position past a face edge continues
// on the neighbouring face (GetCorrectSurfacePosition); one past a cube corner is resolved
// across one edge and then clamped.
//
// Sharing: copying a ModifierGrids copies six pointers, which is how a pool job takes a consistent
// snapshot. A copy marks the grids shared in both objects, and writers (ClearModifiers, painting)
// go through Writable(), which gives a shared grid a private copy before changing it. A grid
// once shared is never written in place again: a snapshot may be released on a pool thread, and
// its reference count alone does not order that thread's reads before the next write.
// Readers of a snapshot: any thread. Copying (it marks the source) and writing: main thread.

#include <array>
#include <memory>
#include <vector>

#include "planet/SurfacePosition.h"

namespace planet {

class ModifierGrids {
public:
    using Grid = std::vector<float>;

    ModifierGrids() = default;
    ModifierGrids(const ModifierGrids& other);
    ModifierGrids& operator=(const ModifierGrids& other);
    ModifierGrids(ModifierGrids&&) noexcept = default;
    ModifierGrids& operator=(ModifierGrids&&) noexcept = default;

    // Six grids of R x R zeros.
    void Clear(int resolution);
    // Samples along a face edge of the current grids (0 before Clear).
    int resolution() const { return resolution_; }
    bool initialized() const { return resolution_ > 0; }

    // The grid of a face; nullptr for a face outside the six or before Clear.
    const Grid* Get(SurfacePosition sp) const;
    // The grid of a face for writing; copies it first when it has been shared. nullptr as Get.
    Grid* Writable(SurfacePosition sp);
    // Replaces a face's grid (scene data). False, and nothing changes, unless it has R x R values.
    bool Set(SurfacePosition sp, Grid values);

    // Resolves (row, col) lying outside face sp onto its neighbour: the first of x < 0, x >= R,
    // y < 0, y >= R that holds decides; returns the face and rewrites row and col.
    static SurfacePosition GetCorrectSurfacePosition(int& row, int& col, SurfacePosition sp, int R);

    // The sample at an integer position, across one face edge and clamped. 0 with no grid.
    float GetModifierAt(int row, int col, SurfacePosition sp) const;
    float GetBilinearInterpolatedModifierAt(float row, float col, SurfacePosition sp) const;
    float GetBicubicInterpolatedModifierAt(float row, float col, SurfacePosition sp) const;

    // Catmull-Rom through p0..p3 between p1 and p2 (not clamped).
    static float GetCubicValue(const float p[4], float x) {
        return p[1] + 0.5f * x *
                          ((p[2] - p[0]) + x * ((2.0f * p[0] - 5.0f * p[1] + 4.0f * p[2] - p[3]) +
                                                x * (3.0f * (p[1] - p[2]) + p[3] - p[0])));
    }
    // Interpolates each row p[i] at y, then the four results at x.
    static float GetBiCubicValue(const float p[4][4], float x, float y);

private:
    int resolution_ = 0;
    std::array<std::shared_ptr<Grid>, kFaceCount> grids_{};
    // Per face: the grid has been handed to a copy, so it is copied before the next write.
    mutable std::array<bool, kFaceCount> shared_{};
};

}  // namespace planet
