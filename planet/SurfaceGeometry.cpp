#include "planet/SurfaceGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace planet {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

std::size_t SurfaceGeometry::ByteSize() const {
    return vertices.capacity() * sizeof(Vec3) + vertexColors.capacity() * sizeof(Color) +
           uvs.capacity() * sizeof(Vec2) + normals.capacity() * sizeof(Vec3) +
           indexbuffer.capacity() * sizeof(std::int32_t);
}

namespace {

// floor for values well inside the int range, as an int (the same value std::floor gives; plain
// SSE2 has no rounding instruction, so std::floor is a slow sequence there).
inline int FloorInt(float v) {
    const int i = static_cast<int>(v);
    return v < static_cast<float>(i) ? i - 1 : i;
}

float Lerp(float a, float b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}

// The modifier lookups of one mesh row. Every vertex of a row samples at the same grid row
// coordinate (col = modifierStartY + multiplier * r), so the work that depends only on the grid
// column X is done once per X for the row: the bicubic's interpolation along y (its first step),
// or the bilinear's two samples. The per-vertex step then combines four (or two) cached values in
// exactly the order ModifierGrids uses, so the results are the same bit for bit.
class RowModifier {
public:
    RowModifier(const ModifierGrids& grids, SurfacePosition face, bool bicubic)
        : grids_(grids), face_(face), bicubic_(bicubic), present_(grids.Get(face) != nullptr) {}

    // When every sample that columns colFirst .. colLast of rows rowFirst .. rowLast can read
    // lies inside the face and is +0 (an unpainted grid), every lookup is +0: the cubic and the
    // bilinear blend of +0 samples at weights in [0, 1) give +0, as a missing grid does.
    void SkipIfAllZero(float colFirst, float colLast, float rowFirst, float rowLast) {
        if (!present_) return;
        const int R = grids_.resolution();
        const int x0 = FloorInt(colFirst) - 1, x1 = FloorInt(colLast) + 2;
        const int y0 = FloorInt(rowFirst) - 1, y1 = FloorInt(rowLast) + 2;
        if (x0 < 0 || y0 < 0 || x1 >= R || y1 >= R) return;
        const std::vector<float>& grid = *grids_.Get(face_);
        std::uint32_t bits = 0;
        for (int y = y0; y <= y1; ++y) {
            const float* row = grid.data() + static_cast<std::ptrdiff_t>(R) * y;
            for (int x = x0; x <= x1; ++x) {
                std::uint32_t b;
                std::memcpy(&b, row + x, sizeof b);
                bits |= b;
            }
        }
        if (bits == 0) present_ = false;
    }

    // Prepares the row at grid row coordinate `col` for columns first .. last.
    void BeginRow(float col, float first, float last) {
        if (!present_) return;
        y0_ = FloorInt(col);
        fy_ = col - static_cast<float>(y0_);
        xMin_ = FloorInt(first) - 1;
        const int xMax = FloorInt(last) + 2;
        const auto n = static_cast<std::size_t>(xMax - xMin_ + 1);
        a_.resize(n);
        b_.resize(n);
        const std::vector<float>& grid = *grids_.Get(face_);
        const int R = grids_.resolution();
        const bool rowsInside = y0_ - 1 >= 0 && y0_ + 2 < R;
        for (std::size_t k = 0; k < n; ++k) {
            const int X = xMin_ + static_cast<int>(k);
            if (rowsInside && X >= 0 && X < R) {
                // Inside the face: the same samples GetModifierAt reads, without the edge logic.
                const float* column = grid.data() + X;
                const auto row = [&](int y) { return column[static_cast<std::ptrdiff_t>(R) * y]; };
                if (bicubic_) {
                    const float p[4] = {row(y0_ - 1), row(y0_), row(y0_ + 1), row(y0_ + 2)};
                    a_[k] = ModifierGrids::GetCubicValue(p, fy_);
                } else {
                    a_[k] = row(y0_);
                    b_[k] = row(y0_ + 1);
                }
                continue;
            }
            if (bicubic_) {
                const float p[4] = {grids_.GetModifierAt(X, y0_ - 1, face_), grids_.GetModifierAt(X, y0_, face_),
                                    grids_.GetModifierAt(X, y0_ + 1, face_), grids_.GetModifierAt(X, y0_ + 2, face_)};
                a_[k] = ModifierGrids::GetCubicValue(p, fy_);
            } else {
                a_[k] = grids_.GetModifierAt(X, y0_, face_);
                b_[k] = grids_.GetModifierAt(X, y0_ + 1, face_);
            }
        }
    }

    // Whether lookups can be other than +0 (a grid that is present and not skipped).
    bool present() const { return present_; }

    // The modifier at grid column coordinate `row` of the current row.
    float At(float row) const {
        if (!present_) return 0.0f;
        const int x0 = FloorInt(row);
        const auto k = static_cast<std::size_t>(x0 - xMin_);
        const float fx = row - static_cast<float>(x0);
        if (bicubic_) {
            const float q[4] = {a_[k - 1], a_[k], a_[k + 1], a_[k + 2]};
            return ModifierGrids::GetCubicValue(q, fx);
        }
        const float a = Lerp(a_[k], a_[k + 1], fx);
        const float b = Lerp(b_[k], b_[k + 1], fx);
        return Lerp(a, b, fy_);
    }

private:
    const ModifierGrids& grids_;
    SurfacePosition face_;
    bool bicubic_;
    bool present_;
    int y0_ = 0, xMin_ = 0;
    float fy_ = 0;
    std::vector<float> a_, b_;
};

}  // namespace

// The row loops below are written to vectorise; on x86-64 a second copy is built for AVX2 and
// picked at load time when the CPU has it. The arithmetic is the same (no contraction into
// fused multiply-adds, exact square roots and divisions), so both copies give the same bits.
// Not under the thread sanitizer: its runtime is not up yet when the load-time resolver runs.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define TG_GEOMETRY_CLONES __attribute__((target_clones("avx2", "default"), flatten))
#else
#define TG_GEOMETRY_CLONES
#endif

namespace {
// Square of the smallest sine between a normal's two edges that still makes a normal.
constexpr float kDegenerateSin2 = 1e-10f;
}  // namespace

TG_GEOMETRY_CLONES
void CalculateGeometry(int d, const SurfaceFrame& frame, const PlanetShape& shape, SurfaceGeometry& out) {
    // Every element of the five arrays is written below, so arrays handed in at the right size
    // (recycled from a released mesh) are used as they are: no allocation, no clearing pass.
    const std::size_t vertexCount = SurfaceVertexCount(d);
    out.vertices.resize(vertexCount);
    out.normals.resize(vertexCount);
    out.vertexColors.resize(vertexCount);
    out.uvs.resize(vertexCount);
    out.indexbuffer.resize(SurfaceIndexCount(d));
    Vec3* vertices = out.vertices.data();
    Vec3* normals = out.normals.data();
    Color* colors = out.vertexColors.data();
    Vec2* uvs = out.uvs.data();
    std::int32_t* index = out.indexbuffer.data();

    const Vec3 tl = frame.topleft;
    const Vec3 step = (frame.bottomright - frame.topleft) / static_cast<float>(d - 1);
    const float radius = shape.radius;
    const float hv = shape.heightVariation;
    const noise::ModuleBase& module = *shape.module;
    const float fd = static_cast<float>(d);
    const float mx0 = frame.modifierStartX, my0 = frame.modifierStartY, mm = frame.modifierMultiplier;
    RowModifier modifier(shape.modifiers, frame.surfacePosition, shape.useBicubicInterpolation);
    modifier.SkipIfAllZero(mx0 + mm * -1.0f, mx0 + mm * static_cast<float>(d - 1), my0 + mm * -1.0f,
                           my0 + mm * static_cast<float>(d - 1));
    const auto D = static_cast<std::size_t>(d);

    // The face's constant axis, as the cube point tests decide it (a later test that holds wins).
    enum class Axis { None, X, Y, Z };
    Axis axis = Axis::None;
    if (step.x == 0.0f) axis = Axis::X;
    if (step.y == 0.0f) axis = Axis::Y;
    if (step.z == 0.0f) axis = Axis::Z;

    // Row scratch, structure of arrays so the arithmetic vectorises. Batch entry 0 is column -1.
    std::vector<float> bx(D + 1), by(D + 1), bz(D + 1), bh(D + 1);
    std::vector<float> m(D), hm(D), px(D), py(D), pz(D), vx(D), vy(D), vz(D);
    std::vector<float> ux(D), uy(D), uz(D);         // the row above (final positions)
    std::vector<float> nx(D), ny(D), nz(D), ab(D);  // ab: |A|^2 |B|^2 of each normal's edges

    // Cube points of row r, columns cFirst .., onto the unit sphere, then the terrain there.
    auto loadBatch = [&](int r, int cFirst, std::size_t n) {
        float* X = bx.data();
        float* Y = by.data();
        float* Z = bz.data();
        const float fr = static_cast<float>(r);
        // One loop per axis (the choice is per patch), so that each vectorises.
        const auto column = [cFirst](std::size_t k) { return static_cast<float>(cFirst + static_cast<int>(k)); };
        switch (axis) {
            case Axis::X:
                for (std::size_t k = 0; k < n; ++k)
                    X[k] = tl.x, Y[k] = tl.y + step.y * fr, Z[k] = tl.z + step.z * column(k);
                break;
            case Axis::Y:
                for (std::size_t k = 0; k < n; ++k)
                    X[k] = tl.x + step.x * column(k), Y[k] = tl.y, Z[k] = tl.z + step.z * fr;
                break;
            case Axis::Z:
                for (std::size_t k = 0; k < n; ++k)
                    X[k] = tl.x + step.x * column(k), Y[k] = tl.y + step.y * fr, Z[k] = tl.z;
                break;
            case Axis::None:
                for (std::size_t k = 0; k < n; ++k) X[k] = 0.0f, Y[k] = 0.0f, Z[k] = 0.0f;
                break;
        }
        constexpr float kThird = 0.33333334f;
        for (std::size_t k = 0; k < n; ++k) {
            const float x = X[k], y = Y[k], z = Z[k];
            const float x2 = x * x, y2 = y * y, z2 = z * z;
            X[k] = x * std::sqrt((1.0f - y2 * 0.5f - z2 * 0.5f) + y2 * z2 * kThird);
            Y[k] = y * std::sqrt((1.0f - z2 * 0.5f - x2 * 0.5f) + z2 * x2 * kThird);
            Z[k] = z * std::sqrt((1.0f - x2 * 0.5f - y2 * 0.5f) + x2 * y2 * kThird);
        }
        module.GetValues(X, Y, Z, bh.data(), n);
    };
    auto columnCoord = [&](int c) { return mx0 + mm * static_cast<float>(c); };
    auto beginRow = [&](int r) {
        modifier.BeginRow(my0 + mm * static_cast<float>(r), columnCoord(-1), columnCoord(d - 1));
    };
    // A point beyond the patch (batch entry k, column c), displaced in the order the normals use.
    auto outsidePoint = [&](std::size_t k, int c) {
        const Vec3 p(bx[k], by[k], bz[k]);
        const float h = bh[k] + modifier.At(columnCoord(c));
        return (p + (p * hv) * h) * radius;
    };

    // Row -1, for the normals of row 0.
    loadBatch(-1, 0, D);
    beginRow(-1);
    for (std::size_t c = 0; c < D; ++c) {
        const Vec3 a = outsidePoint(c, static_cast<int>(c));
        ux[c] = a.x, uy[c] = a.y, uz[c] = a.z;
    }

    // The triangles of the quads between rows 0 and 1.
    std::vector<std::int32_t> rowIndices(static_cast<std::size_t>(d - 1) * 6);
    for (int c = 0; c < d - 1; ++c) {
        const std::int32_t a = c, b = a + 1, n = a + d, e = a + d + 1;
        std::int32_t* q = rowIndices.data() + static_cast<std::size_t>(c) * 6;
        q[0] = a, q[1] = n, q[2] = b, q[3] = n, q[4] = e, q[5] = b;
    }

    // Texture u of each column (the same in every row).
    std::vector<float> us(D);
    for (int c = 0; c < d; ++c)
        us[static_cast<std::size_t>(c)] = frame.uvStartX + frame.uvResolution * static_cast<float>(c + 1) / fd;

    for (int r = 0; r < d; ++r) {
        loadBatch(r, -1, D + 1);
        beginRow(r);
        const Vec3 left = outsidePoint(0, -1);
        if (modifier.present())
            for (std::size_t c = 0; c < D; ++c) m[c] = modifier.At(columnCoord(static_cast<int>(c)));
        else
            std::fill(m.begin(), m.end(), 0.0f);
        // p = p + (p * (h + m)) * heightVariation, vertex = p * radius.
        for (std::size_t c = 0; c < D; ++c) {
            const float h = bh[c + 1] + m[c];
            const float x = bx[c + 1], y = by[c + 1], z = bz[c + 1];
            hm[c] = h;
            px[c] = x + (x * h) * hv;
            py[c] = y + (y * h) * hv;
            pz[c] = z + (z * h) * hv;
            vx[c] = px[c] * radius;
            vy[c] = py[c] * radius;
            vz[c] = pz[c] * radius;
        }
        // Normals: cross(vertex - P, vertex - Q), P the vertex above, Q the one to the left
        // (beyond the patch on its first row and column).
        for (std::size_t c = 0; c < D; ++c) {
            const float qx = c == 0 ? left.x : vx[c - 1];
            const float qy = c == 0 ? left.y : vy[c - 1];
            const float qz = c == 0 ? left.z : vz[c - 1];
            const float ax = vx[c] - ux[c], ay = vy[c] - uy[c], az = vz[c] - uz[c];
            const float bxv = vx[c] - qx, byv = vy[c] - qy, bzv = vz[c] - qz;
            nx[c] = ay * bzv - byv * az;
            ny[c] = az * bxv - bzv * ax;
            nz[c] = ax * byv - bxv * ay;
            ab[c] = (ax * ax + ay * ay + az * az) * (bxv * bxv + byv * byv + bzv * bzv);
        }
        // A cross product shorter than 1e-5 of |A| |B| (a zero edge, or edges all but parallel)
        // is degenerate and gives the zero normal, as short vectors normalise to zero in the
        // engine; NaN edges do too. The test is relative to the edges, so the small real normals
        // of deep patches on a small planet stay unit length.
        for (std::size_t c = 0; c < D; ++c) {
            const float len2 = nx[c] * nx[c] + ny[c] * ny[c] + nz[c] * nz[c];
            const bool real = len2 > kDegenerateSin2 * ab[c];
            const float inv = 1.0f / std::sqrt(real ? len2 : 1.0f);
            nx[c] = real ? nx[c] * inv : 0.0f;
            ny[c] = real ? ny[c] * inv : 0.0f;
            nz[c] = real ? nz[c] * inv : 0.0f;
        }
        const std::size_t rowStart = static_cast<std::size_t>(r) * D;
        const float v = frame.uvStartY + frame.uvResolution * static_cast<float>(r + 1) / fd;
        for (std::size_t c = 0; c < D; ++c) {
            const std::size_t i = rowStart + c;
            vertices[i] = Vec3(vx[c], vy[c], vz[c]);
            normals[i] = Vec3(nx[c], ny[c], nz[c]);
            colors[i] = Color(hm[c], std::fabs(py[c]), 0.0f, 1.0f);
            uvs[i] = Vec2(us[c], v);
        }
        if (r < d - 1) {
            // Row r's triangles are row 0's shifted by r * d.
            const auto shift = static_cast<std::int32_t>(rowStart);
            for (std::size_t k = 0; k < rowIndices.size(); ++k) index[k] = rowIndices[k] + shift;
            index += rowIndices.size();
        }
        ux.swap(vx);
        uy.swap(vy);
        uz.swap(vz);
    }

    // Skirts.
    const auto DI = static_cast<std::int32_t>(d);
    auto gridIndex = [DI](int block, std::int32_t k) -> std::int32_t {
        switch (block) {
            case 0:
                return k * DI;
            case 1:
                return k;
            case 2:
                return k * DI + DI - 1;
            default:
                return (DI - 1) * DI + k;
        }
    };
    auto put = [&index](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t e, std::int32_t f,
                        std::int32_t g) {
        index[0] = a;
        index[1] = b;
        index[2] = c;
        index[3] = e;
        index[4] = f;
        index[5] = g;
        index += 6;
    };
    for (int block = 0; block < 4; ++block) {
        const std::int32_t base = DI * DI + block * DI;
        for (std::int32_t k = 0; k < DI; ++k) {
            const auto g = static_cast<std::size_t>(gridIndex(block, k));
            const auto s = static_cast<std::size_t>(base + k);
            const Vec3 vg = vertices[g];
            // A grid vertex at the centre (the terrain cancelled the radius) has no direction
            // to hang along: its skirt vertex stays with it instead of becoming NaN.
            const Vec3 down = glm::dot(vg, vg) > 0.0f ? glm::normalize(vg) : Vec3(0.0f);
            vertices[s] = vg + (down * radius) * (-0.025f);
            normals[s] = normals[g];
            colors[s] = colors[g];
            uvs[s] = uvs[g];
            if (k < DI - 1) {
                const std::int32_t g0 = gridIndex(block, k), g1 = gridIndex(block, k + 1);
                const std::int32_t s0 = base + k, s1 = base + k + 1;
                switch (block) {
                    case 0:
                        put(g0, s0, g1, g1, s0, s1);
                        break;
                    case 1:
                        put(g0, g1, s0, s0, g1, s1);
                        break;
                    case 2:
                        put(g0, g1, s0, g1, s1, s0);
                        break;
                    default:
                        put(g0, s0, g1, s0, s1, g1);
                        break;
                }
            }
        }
    }
}

}  // namespace planet
