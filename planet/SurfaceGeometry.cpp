#include "planet/SurfaceGeometry.h"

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

Vec3 SperifyPoint(const Vec3& point) {
    constexpr float kThird = 0.33333334f;
    const float x2 = point.x * point.x, y2 = point.y * point.y, z2 = point.z * point.z;
    return Vec3(point.x * std::sqrt((1.0f - y2 * 0.5f - z2 * 0.5f) + y2 * z2 * kThird),
                point.y * std::sqrt((1.0f - z2 * 0.5f - x2 * 0.5f) + z2 * x2 * kThird),
                point.z * std::sqrt((1.0f - x2 * 0.5f - y2 * 0.5f) + x2 * y2 * kThird));
}

namespace {

// The modifier sampler of the planet's choice, with a direct path for blocks inside the grid
// (the same values as the edge-aware sampler).
struct ModifierSampler {
    const ModifierGrids& grids;
    SurfacePosition face;
    bool bicubic;
    const float* grid = nullptr;
    int R = 0;

    ModifierSampler(const ModifierGrids& g, SurfacePosition f, bool cubic) : grids(g), face(f), bicubic(cubic) {
        if (const auto* values = g.Get(f)) {
            grid = values->data();
            R = g.resolution();
        }
    }

    float operator()(float row, float col) const {
        if (!grid) return 0.0f;
        if (!bicubic) return grids.GetBilinearInterpolatedModifierAt(row, col, face);
        const float fx0 = std::floor(row), fy0 = std::floor(col);
        const int x0 = static_cast<int>(fx0), y0 = static_cast<int>(fy0);
        if (x0 < 1 || y0 < 1 || x0 + 2 >= R || y0 + 2 >= R)
            return grids.GetBicubicInterpolatedModifierAt(row, col, face);
        float p[4][4];
        const float* base = grid + (x0 - 1) + static_cast<std::ptrdiff_t>(R) * (y0 - 1);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) p[i][j] = base[i + static_cast<std::ptrdiff_t>(R) * j];
        return ModifierGrids::GetBiCubicValue(p, row - fx0, col - fy0);
    }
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
    out.indexbuffer.clear();
    out.indexbuffer.reserve(SurfaceIndexCount(d));

    const Vec3 tl = frame.topleft;
    const Vec3 step = (frame.bottomright - frame.topleft) / static_cast<float>(d - 1);
    const float radius = shape.radius;
    const float hv = shape.heightVariation;
    const ModifierSampler modifier(shape.modifiers, frame.surfacePosition, shape.useBicubicInterpolation);
    const noise::ModuleBase& module = *shape.module;
    const float fd = static_cast<float>(d);

    // Scratch for one batch: up to d + 1 points (column -1 and the row's d columns).
    const std::size_t batch = static_cast<std::size_t>(d) + 1;
    std::vector<float> bx(batch), by(batch), bz(batch), bh(batch);
    std::vector<Vec3> sphere(batch);
    std::vector<Vec3> above(static_cast<std::size_t>(d));  // row -1, final positions

    auto loadBatch = [&](int r, int cFirst, int count) {
        for (int k = 0; k < count; ++k) {
            const Vec3 p = SperifyPoint(CubePoint(tl, step, r, cFirst + k));
            sphere[static_cast<std::size_t>(k)] = p;
            bx[static_cast<std::size_t>(k)] = p.x;
            by[static_cast<std::size_t>(k)] = p.y;
            bz[static_cast<std::size_t>(k)] = p.z;
        }
        module.GetValues(bx.data(), by.data(), bz.data(), bh.data(), static_cast<std::size_t>(count));
    };
    auto modifierAt = [&](int r, int c) {
        return modifier(frame.modifierStartX + frame.modifierMultiplier * static_cast<float>(c),
                        frame.modifierStartY + frame.modifierMultiplier * static_cast<float>(r));
    };
    // A point beyond the patch, displaced in the order the normals use.
    auto outsidePoint = [&](std::size_t k, int r, int c) {
        const Vec3 p = sphere[k];
        const float hm = bh[k] + modifierAt(r, c);
        return (p + (p * hv) * hm) * radius;
    };

    // Row -1, for the normals of row 0.
    loadBatch(-1, 0, d);
    for (int c = 0; c < d; ++c) above[static_cast<std::size_t>(c)] = outsidePoint(static_cast<std::size_t>(c), -1, c);

    for (int r = 0; r < d; ++r) {
        loadBatch(r, -1, d + 1);  // entry 0 is column -1
        Vec3 left = outsidePoint(0, r, -1);
        for (int c = 0; c < d; ++c) {
            const std::size_t k = static_cast<std::size_t>(c) + 1;
            const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(d) + static_cast<std::size_t>(c);
            const float h = bh[k];
            const float m = modifierAt(r, c);
            Vec3 p = sphere[k];
            p = p + (p * (h + m)) * hv;
            out.vertexColors[i] = Color(h + m, std::fabs(p.y), 0.0f, 1.0f);
            const Vec3 v = p * radius;
            out.vertices[i] = v;
            out.uvs[i] = Vec2(frame.uvStartX + frame.uvResolution * static_cast<float>(c + 1) / fd,
                              frame.uvStartY + frame.uvResolution * static_cast<float>(r + 1) / fd);
            if (r < d - 1 && c < d - 1) {
                const auto a = static_cast<std::int32_t>(i);
                const std::int32_t b = a + 1, n = a + d, e = a + d + 1;
                out.indexbuffer.insert(out.indexbuffer.end(), {a, n, b, n, e, b});
            }
            const Vec3 P = r == 0 ? above[static_cast<std::size_t>(c)] : out.vertices[i - static_cast<std::size_t>(d)];
            const Vec3 Q = c == 0 ? left : out.vertices[i - 1];
            out.normals[i] = glm::normalize(glm::cross(v - P, v - Q));
        }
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
    for (int block = 0; block < 4; ++block) {
        const std::int32_t base = D * D + block * D;
        for (std::int32_t k = 0; k < D; ++k) {
            const auto g = static_cast<std::size_t>(gridIndex(block, k));
            const auto s = static_cast<std::size_t>(base + k);
            const Vec3 vg = out.vertices[g];
            out.vertices[s] = vg + (glm::normalize(vg) * radius) * (-0.025f);
            out.normals[s] = out.normals[g];
            out.vertexColors[s] = out.vertexColors[g];
            out.uvs[s] = out.uvs[g];
            if (k < D - 1) {
                const std::int32_t g0 = gridIndex(block, k), g1 = gridIndex(block, k + 1);
                const std::int32_t s0 = base + k, s1 = base + k + 1;
                switch (block) {
                    case 0: out.indexbuffer.insert(out.indexbuffer.end(), {g0, s0, g1, g1, s0, s1}); break;
                    case 1: out.indexbuffer.insert(out.indexbuffer.end(), {g0, g1, s0, s0, g1, s1}); break;
                    case 2: out.indexbuffer.insert(out.indexbuffer.end(), {g0, g1, s0, g1, s1, s0}); break;
                    default: out.indexbuffer.insert(out.indexbuffer.end(), {g0, s0, g1, s0, s1, g1}); break;
                }
            }
        }
    }
}

}  // namespace planet
