/*
 * Stores one square grid of height modifiers per planet face and samples them at whole or
 * fractional positions, across face edges. The two interpolating samplers fetch every sample
 * through GetModifierAt, which maps an outside position to a neighbouring face before reading.
 * Clear must set the resolution before Set accepts data or sampling gives anything but 0. Copies
 * share grids with their source, and the shared_ flags make Writable duplicate a grid before the
 * first change on either side.
 */
#include "planet/ModifierGrids.h"

#include <algorithm>
#include <cmath>

namespace planet {

namespace {
float Lerp(float a, float b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}
}  // namespace

ModifierGrids::ModifierGrids(const ModifierGrids& other)
    : resolution_(other.resolution_), grids_(other.grids_), shared_{} {
    // Both sides are marked, since either may write first; the flags are mutable so that a const
    // source can be marked too.
    shared_.fill(true);
    other.shared_.fill(true);
}

ModifierGrids& ModifierGrids::operator=(const ModifierGrids& other) {
    if (this == &other) return *this;
    resolution_ = other.resolution_;
    grids_ = other.grids_;
    shared_.fill(true);
    other.shared_.fill(true);
    return *this;
}

void ModifierGrids::Clear(int resolution) {
    resolution_ = std::max(resolution, 0);
    const auto n = static_cast<std::size_t>(resolution_) * static_cast<std::size_t>(resolution_);
    // Fresh grids are allocated instead of zeroing the old ones, so a snapshot still holding those
    // keeps its values. A resolution of 0 gives empty grids, not null ones.
    for (auto& g : grids_) g = std::make_shared<Grid>(n, 0.0f);
    shared_.fill(false);
}

const ModifierGrids::Grid* ModifierGrids::Get(SurfacePosition sp) const {
    if (!IsValidFace(sp)) return nullptr;
    return grids_[static_cast<std::size_t>(sp)].get();
}

// The pointer is good for writing only until this object is next copied, which shares the grid
// again; fetch it anew after each snapshot.
ModifierGrids::Grid* ModifierGrids::Writable(SurfacePosition sp) {
    if (!IsValidFace(sp)) return nullptr;
    auto& g = grids_[static_cast<std::size_t>(sp)];
    if (!g) return nullptr;
    bool& shared = shared_[static_cast<std::size_t>(sp)];
    if (shared) {
        g = std::make_shared<Grid>(*g);
        shared = false;
    }
    return g.get();
}

bool ModifierGrids::Set(SurfacePosition sp, Grid values) {
    if (!IsValidFace(sp) || resolution_ <= 0) return false;
    if (values.size() != static_cast<std::size_t>(resolution_) * static_cast<std::size_t>(resolution_)) return false;
    grids_[static_cast<std::size_t>(sp)] = std::make_shared<Grid>(std::move(values));
    shared_[static_cast<std::size_t>(sp)] = false;
    return true;
}

// With R = 4, (-1, 2) on TOP becomes row 2, col 0 on LEFT, and (4, 1) on TOP becomes row 2, col 0
// on RIGHT. Only one edge is crossed, so (-1, -1) on TOP gives row -1 on LEFT, which the caller
// has to clamp.
SurfacePosition ModifierGrids::GetCorrectSurfacePosition(int& row, int& col, SurfacePosition sp, int R) {
    const int x = row, y = col;
    using S = SurfacePosition;
    auto set = [&](S face, int nx, int ny) {
        row = nx;
        col = ny;
        return face;
    };
    switch (sp) {
        case S::TOP:
            if (x < 0) return set(S::LEFT, y, -x - 1);
            if (x >= R) return set(S::RIGHT, R - 1 - y, x - R);
            if (y < 0) return set(S::BACK, R - 1 - x, -y - 1);
            if (y >= R) return set(S::FRONT, x, y - R);
            break;
        case S::FRONT:
            if (x < 0) return set(S::LEFT, x + R, y);
            if (x >= R) return set(S::RIGHT, x - R, y);
            if (y < 0) return set(S::TOP, x, y + R);
            if (y >= R) return set(S::BOTTOM, x, y - R);
            break;
        case S::BOTTOM:
            if (x < 0) return set(S::LEFT, R - 1 - y, x + R);
            if (x >= R) return set(S::RIGHT, y, 2 * R - 1 - x);
            if (y < 0) return set(S::FRONT, x, y + R);
            if (y >= R) return set(S::BACK, R - 1 - x, 2 * R - 1 - y);
            break;
        case S::BACK:
            if (x < 0) return set(S::RIGHT, x + R, y);
            if (x >= R) return set(S::LEFT, x - R, y);
            if (y < 0) return set(S::TOP, R - 1 - x, -y - 1);
            if (y >= R) return set(S::BOTTOM, R - 1 - x, 2 * R - 1 - y);
            break;
        case S::LEFT:
            if (x < 0) return set(S::BACK, x + R, y);
            if (x >= R) return set(S::FRONT, x - R, y);
            if (y < 0) return set(S::TOP, -y - 1, x);
            if (y >= R) return set(S::BOTTOM, y - R, R - 1 - x);
            break;
        case S::RIGHT:
            if (x < 0) return set(S::FRONT, x + R, y);
            if (x >= R) return set(S::BACK, x - R, y);
            if (y < 0) return set(S::TOP, y + R, R - 1 - x);
            if (y >= R) return set(S::BOTTOM, 2 * R - 1 - y, x);
            break;
    }
    return sp;
}

float ModifierGrids::GetModifierAt(int row, int col, SurfacePosition sp) const {
    const int R = resolution_;
    const SurfacePosition face = GetCorrectSurfacePosition(row, col, sp, R);
    const Grid* g = Get(face);
    // R must be positive before the clamps below, because std::clamp is undefined when its upper
    // bound, here R - 1, is under the lower one.
    if (!g || R <= 0) return 0.0f;
    const int x = std::clamp(row, 0, R - 1);
    const int y = std::clamp(col, 0, R - 1);
    return (*g)[static_cast<std::size_t>(x) + static_cast<std::size_t>(R) * static_cast<std::size_t>(y)];
}

float ModifierGrids::GetBilinearInterpolatedModifierAt(float row, float col, SurfacePosition sp) const {
    // floor, unlike a cast, rounds down below zero: row -0.25 gives cell -1 and fraction 0.75.
    // With R = 4, row 3.5 on FRONT blends sample 3 there with row 0 on RIGHT.
    const float fx0 = std::floor(row), fy0 = std::floor(col);
    const int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
    const float fx = row - fx0, fy = col - fy0;
    const float a = Lerp(GetModifierAt(x0, y0, sp), GetModifierAt(x0 + 1, y0, sp), fx);
    const float b = Lerp(GetModifierAt(x0, y0 + 1, sp), GetModifierAt(x0 + 1, y0 + 1, sp), fx);
    return Lerp(a, b, fy);
}

float ModifierGrids::GetBicubicInterpolatedModifierAt(float row, float col, SurfacePosition sp) const {
    const float fx0 = std::floor(row), fy0 = std::floor(col);
    const int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
    float p[4][4];
    // The 4 x 4 block starts one sample before the cell, so p[1][1] is the sample at (x0, y0) and
    // both fractions run from index 1 to 2.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) p[i][j] = GetModifierAt(x0 - 1 + i, y0 - 1 + j, sp);
    return GetBiCubicValue(p, row - fx0, col - fy0);
}

float ModifierGrids::GetBiCubicValue(const float p[4][4], float x, float y) {
    float q[4];
    for (int i = 0; i < 4; ++i) q[i] = GetCubicValue(p[i], y);
    return GetCubicValue(q, x);
}

}  // namespace planet
