// Brush painting of the planet's height modifier grids (Planet::Paint and Planet::Add).

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "planet/Planet.h"

namespace planet {

using engine::Vec2;

namespace {
// Grid coordinate given to a value too large for a grid (or not a number): outside every face
// even after one edge correction, and small enough that the correction cannot overflow.
constexpr int kFarOutside = -(1 << 24);

// Nearest integer, ties to the even one; kFarOutside when that is not a sensible grid coordinate.
int RoundEven(float v) {
    const float r = std::nearbyint(v);
    constexpr float kLimit = static_cast<float>(1 << 24);
    if (!(r > -kLimit && r < kLimit)) return kFarOutside;
    return static_cast<int>(r);
}
}  // namespace

void Planet::Paint(Surface& surface, const Vec2& pos) {
    const SurfacePosition sp = surface.surfacePosition;
    // The grids' own size, which the samplers and the mesh builds read too (modifierResolution
    // is the size the next ClearModifiers makes).
    const int R = modifiers.resolution();
    if (!IsValidFace(sp) || !modifiers.Get(sp) || R <= 0) {
        engine::Log::Error("Planet: Paint on a face without a modifier grid: " +
                           std::to_string(static_cast<std::int32_t>(sp)));
        return;
    }
    const float s = 1.0f / static_cast<float>(R);
    const int b = RoundEven(brushSize / s);
    std::vector<Surface*> rebuild;
    const int k0 = -b / 2, k1 = b / 2;
    const bool sampleTexture = useBrushTexture && brushTexture;
    for (int i = k0; i < k1; ++i)
        for (int j = k0; j < k1; ++j) {
            const int x = RoundEven((pos.x + s * static_cast<float>(j)) * static_cast<float>(R));
            const int y = RoundEven((pos.y + s * static_cast<float>(i)) * static_cast<float>(R));
            const Vec2 brushPosition(static_cast<float>(x), static_cast<float>(y));
            engine::Color pixel(0, 0, 0, 1);
            if (sampleTexture) {
                const float fb = static_cast<float>(b);
                pixel = brushTexture->GetPixelBilinear((fb * 0.5f + static_cast<float>(j)) / fb,
                                                       (fb * 0.5f + static_cast<float>(i)) / fb);
            }
            int cx = x, cy = y;
            const SurfacePosition face = GetCorrectSurfacePosition(cx, cy, sp, R);
            const float fx = static_cast<float>(cx), fy = static_cast<float>(cy);
            for (const auto& h : surfaces) {
                Surface* root = h.get();
                if (!root || root->surfacePosition != face) continue;
                if (root->modifierStartX <= fx && fx < root->modifierStartX + root->modifierResolution &&
                    root->modifierStartY <= fy && fy < root->modifierStartY + root->modifierResolution) {
                    if (std::find(rebuild.begin(), rebuild.end(), root) == rebuild.end()) rebuild.push_back(root);
                    break;
                }
            }
            Add(face, pos, Vec2(fx, fy), brushPosition, pixel);
        }
    // Rebuilding may destroy nothing, but walk handles all the same.
    const std::vector<engine::Handle<Surface>> roots = surfaces;
    for (const auto& h : roots)
        if (Surface* root = h.get())
            if (std::find(rebuild.begin(), rebuild.end(), root) != rebuild.end()) root->GenerateMesh(meshResolution);
}

void Planet::Add(SurfacePosition sp, const Vec2& brushCenter, const Vec2& position, const Vec2& brushPosition,
                 const engine::Color& brushPixel) {
    const int R = modifiers.resolution();
    const float last = static_cast<float>(R - 1);
    if (position.x < 0.0f || position.y > last || position.y < 0.0f || position.x > last) return;
    ModifierGrids::Grid* grid = modifiers.Writable(sp);
    const std::size_t index =
        static_cast<std::size_t>(position.x) + static_cast<std::size_t>(R) * static_cast<std::size_t>(position.y);
    if (!grid || index >= grid->size()) {
        engine::Log::Error("Planet: no modifier grid for face " + std::to_string(static_cast<std::int32_t>(sp)));
        return;
    }
    float v = (*grid)[index];
    float f = 1.0f;
    if (brushFalloff) {
        const float d = glm::distance(brushCenter, brushPosition / static_cast<float>(R));
        f = 1.0f - falloff.Evaluate(d / (brushSize * 0.5f));
    }
    float t = brushStrength;
    if (useBrushTexture)
        t *= useBrushAlpha ? brushPixel.a : 0.299f * brushPixel.r + 0.587f * brushPixel.g + 0.114f * brushPixel.b;
    const float w = f * t;
    switch (brushMode) {
        case BrushMode::ADD:
            v = v + w;
            break;
        case BrushMode::SUBSTRACT:
            v = v - w;
            break;
        case BrushMode::SET:
            v = v + (brushSetValue - v) * std::clamp(w, 0.0f, 1.0f);
            break;
    }
    v = std::min(v, highLimit);
    v = std::max(v, lowLimit);
    (*grid)[index] = v;
}

}  // namespace planet
