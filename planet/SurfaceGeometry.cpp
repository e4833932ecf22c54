#include "planet/SurfaceGeometry.h"

#include <algorithm>
#include <cmath>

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

    // Prepares the row at grid row coordinate `col` for columns first .. last.
    void BeginRow(float col, float first, float last) {
        if (!present_) return;
        const float fy0 = std::floor(col);
        y0_ = static_cast<int>(fy0);
        fy_ = col - fy0;
        xMin_ = static_cast<int>(std::floor(first)) - 1;
        const int xMax = static_cast<int>(std::floor(last)) + 2;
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

    // The modifier at grid column coordinate `row` of the current row.
    float At(float row) const {
        if (!present_) return 0.0f;
        const float fx0 = std::floor(row);
        const auto k = static_cast<std::size_t>(static_cast<int>(fx0) - xMin_);
        const float fx = row - fx0;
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

// Cube point of mesh row r, column c (r or c may be -1: the points beyond the patch).
inline Vec3 CubePoint(const Vec3& tl, const Vec3& step, int r, int c) {
    const float fr = static_cast<float>(r), fc = static_cast<float>(c);
    Vec3 q(0.0f);
    if (step.x == 0.0f) q = Vec3(tl.x, tl.y + step.y * fr, tl.z + step.z * fc);
    if (step.y == 0.0f) q = Vec3(tl.x + step.x * fc, tl.y, tl.z + step.z * fr);
    if (step.z == 0.0f) q = Vec3(tl.x + step.x * fc, tl.y + step.y * fr, tl.z);
    return q;
}

}  // namespace

void CalculateGeometry(int d, const SurfaceFrame& frame, const PlanetShape& shape, SurfaceGeometry& out) {
    const std::size_t vertexCount = SurfaceVertexCount(d);
    out.vertices.assign(vertexCount, Vec3(0.0f));
    out.normals.assign(vertexCount, Vec3(0.0f));
    out.vertexColors.assign(vertexCount, Color());
    out.uvs.assign(vertexCount, Vec2(0.0f));
    out.indexbuffer.assign(SurfaceIndexCount(d), 0);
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

    // Scratch for one batch: up to d + 1 points (column -1 and the row's d columns).
    const std::size_t batch = static_cast<std::size_t>(d) + 1;
    std::vector<float> bx(batch), by(batch), bz(batch), bh(batch);
    std::vector<Vec3> sphere(batch);
    std::vector<Vec3> above(static_cast<std::size_t>(d));  // row -1, final positions

    // Cube points to the unit sphere in structure-of-arrays form (the square roots vectorise),
    // then the terrain for the whole batch.
    auto loadBatch = [&](int r, int cFirst, int count) {
        const auto n = static_cast<std::size_t>(count);
        float* X = bx.data();
        float* Y = by.data();
        float* Z = bz.data();
        for (std::size_t k = 0; k < n; ++k) {
            const Vec3 q = CubePoint(tl, step, r, cFirst + static_cast<int>(k));
            X[k] = q.x;
            Y[k] = q.y;
            Z[k] = q.z;
        }
        constexpr float kThird = 0.33333334f;
        for (std::size_t k = 0; k < n; ++k) {
            const float x = X[k], y = Y[k], z = Z[k];
            const float x2 = x * x, y2 = y * y, z2 = z * z;
            X[k] = x * std::sqrt((1.0f - y2 * 0.5f - z2 * 0.5f) + y2 * z2 * kThird);
            Y[k] = y * std::sqrt((1.0f - z2 * 0.5f - x2 * 0.5f) + z2 * x2 * kThird);
            Z[k] = z * std::sqrt((1.0f - x2 * 0.5f - y2 * 0.5f) + x2 * y2 * kThird);
        }
        for (std::size_t k = 0; k < n; ++k) sphere[k] = Vec3(X[k], Y[k], Z[k]);
        module.GetValues(X, Y, Z, bh.data(), n);
    };
    auto columnCoord = [&](int c) { return mx0 + mm * static_cast<float>(c); };
    auto beginRow = [&](int r) {
        modifier.BeginRow(my0 + mm * static_cast<float>(r), columnCoord(-1), columnCoord(d - 1));
    };
    // A point beyond the patch, displaced in the order the normals use.
    auto outsidePoint = [&](std::size_t k, int c) {
        const Vec3 p = sphere[k];
        const float hm = bh[k] + modifier.At(columnCoord(c));
        return (p + (p * hv) * hm) * radius;
    };

    // Row -1, for the normals of row 0.
    loadBatch(-1, 0, d);
    beginRow(-1);
    for (int c = 0; c < d; ++c) above[static_cast<std::size_t>(c)] = outsidePoint(static_cast<std::size_t>(c), c);

    // Texture u of each column (the same in every row).
    std::vector<float> us(static_cast<std::size_t>(d));
    for (int c = 0; c < d; ++c)
        us[static_cast<std::size_t>(c)] = frame.uvStartX + frame.uvResolution * static_cast<float>(c + 1) / fd;
    // One row's unnormalised normals, structure of arrays, so the normalisation vectorises.
    std::vector<float> nx(static_cast<std::size_t>(d)), ny(static_cast<std::size_t>(d)), nz(static_cast<std::size_t>(d));

    for (int r = 0; r < d; ++r) {
        loadBatch(r, -1, d + 1);  // entry 0 is column -1
        beginRow(r);
        const Vec3 left = outsidePoint(0, -1);
        const float v = frame.uvStartY + frame.uvResolution * static_cast<float>(r + 1) / fd;
        const std::size_t rowStart = static_cast<std::size_t>(r) * static_cast<std::size_t>(d);
        for (int c = 0; c < d; ++c) {
            const std::size_t k = static_cast<std::size_t>(c) + 1;
            const std::size_t i = rowStart + static_cast<std::size_t>(c);
            const float h = bh[k];
            const float m = modifier.At(columnCoord(c));
            Vec3 p = sphere[k];
            p = p + (p * (h + m)) * hv;
            colors[i] = Color(h + m, std::fabs(p.y), 0.0f, 1.0f);
            vertices[i] = p * radius;
            uvs[i] = Vec2(us[static_cast<std::size_t>(c)], v);
            if (r < d - 1 && c < d - 1) {
                const auto a = static_cast<std::int32_t>(i);
                const std::int32_t b = a + 1, n = a + d, e = a + d + 1;
                index[0] = a;
                index[1] = n;
                index[2] = b;
                index[3] = n;
                index[4] = e;
                index[5] = b;
                index += 6;
            }
        }
        // Normals: cross(vertex - P, vertex - Q), P the vertex above (row r - 1), Q the one to the
        // left (column c - 1), beyond the patch on its first row and column.
        for (int c = 0; c < d; ++c) {
            const std::size_t i = rowStart + static_cast<std::size_t>(c);
            const Vec3 vert = vertices[i];
            const Vec3 P = r == 0 ? above[static_cast<std::size_t>(c)] : vertices[i - static_cast<std::size_t>(d)];
            const Vec3 Q = c == 0 ? left : vertices[i - 1];
            const Vec3 n = glm::cross(vert - P, vert - Q);
            const auto ci = static_cast<std::size_t>(c);
            nx[ci] = n.x;
            ny[ci] = n.y;
            nz[ci] = n.z;
        }
        for (std::size_t c = 0; c < static_cast<std::size_t>(d); ++c) {
            const float inv = 1.0f / std::sqrt(nx[c] * nx[c] + ny[c] * ny[c] + nz[c] * nz[c]);
            nx[c] *= inv;
            ny[c] *= inv;
            nz[c] *= inv;
        }
        for (std::size_t c = 0; c < static_cast<std::size_t>(d); ++c) normals[rowStart + c] = Vec3(nx[c], ny[c], nz[c]);
    }

    // Skirts.
    const auto D = static_cast<std::int32_t>(d);
    auto gridIndex = [D](int block, std::int32_t k) -> std::int32_t {
        switch (block) {
            case 0: return k * D;
            case 1: return k;
            case 2: return k * D + D - 1;
            default: return (D - 1) * D + k;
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
        const std::int32_t base = D * D + block * D;
        for (std::int32_t k = 0; k < D; ++k) {
            const auto g = static_cast<std::size_t>(gridIndex(block, k));
            const auto s = static_cast<std::size_t>(base + k);
            const Vec3 vg = vertices[g];
            vertices[s] = vg + (glm::normalize(vg) * radius) * (-0.025f);
            normals[s] = normals[g];
            colors[s] = colors[g];
            uvs[s] = uvs[g];
            if (k < D - 1) {
                const std::int32_t g0 = gridIndex(block, k), g1 = gridIndex(block, k + 1);
                const std::int32_t s0 = base + k, s1 = base + k + 1;
                switch (block) {
                    case 0: put(g0, s0, g1, g1, s0, s1); break;
                    case 1: put(g0, g1, s0, s0, g1, s1); break;
                    case 2: put(g0, g1, s0, g1, s1, s0); break;
                    default: put(g0, s0, g1, s0, s1, g1); break;
                }
            }
        }
    }
}

}  // namespace planet
