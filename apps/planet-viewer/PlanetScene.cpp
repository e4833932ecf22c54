/*
 * Builds the viewer's world and works out directions on its planet. BuildPlanetScene reads the
 * terrain file, sets up the planet, adds the camera, fog and tools as components, and calls
 * Generate once the settings are in place. LandingDirection samples the planet's terrain module
 * against the colour thresholds to find a varied spot. FaceCoordinatesOf goes from a direction
 * back to a cube face and a position on it.
 */
#include "apps/planet-viewer/PlanetScene.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "apps/planet-viewer/BallDropper.h"
#include "apps/planet-viewer/BrushPainter.h"
#include "apps/planet-viewer/ClipPlanes.h"
#include "apps/planet-viewer/ViewerHud.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "noise/TerrainResources.h"
#include "planet/FlyCamera.h"
#include "planet/FogController.h"
#include "planet/Orbisk.h"
#include "planet/Planet.h"
#include "planet/SurfaceColor.h"
#include "planet/SurfaceGeometry.h"

namespace planet_viewer {

using engine::Vec2;
using engine::Vec3;
using planet::SurfacePosition;

namespace {

engine::Color Rgb(int r, int g, int b) { return engine::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

// Gives null when the name does not resolve, so a missing file leaves its texture slot null and
// does not stop the build.
std::shared_ptr<engine::Texture> LoadTexture(engine::Engine& e, const std::string& relative) {
    auto file = e.resources().Resolve(relative);
    return file ? engine::Texture::LoadPng(file->string()) : nullptr;
}

// The look of the viewer's planet: sand at the coast, grass, rock, snow on the peaks.
void Colour(engine::Engine& e, planet::SurfaceColor& c) {
    // LandingDirection reads these three back as its band limits, so changing them can also move
    // the landing spot.
    c.value1 = 0.04f;
    c.value2 = 0.26f;
    c.value3 = 0.56f;
    c.color1 = Rgb(201, 186, 140);
    c.color2 = Rgb(92, 140, 62);
    c.color3 = Rgb(128, 104, 80);
    c.color4 = Rgb(244, 244, 240);
    c.texture1 = LoadTexture(e, "textures/Band2.png");
    c.texture2 = LoadTexture(e, "textures/Band3.png");
    c.texture3 = LoadTexture(e, "textures/Band1.png");
    c.texture4 = LoadTexture(e, "textures/Band4.png");
    c.textureScales = engine::Vec4(160, 120, 120, 90);
    c.useBumpMaps = true;
    c.normal1 = LoadTexture(e, "textures/Band2_normal.png");
    c.normal2 = LoadTexture(e, "textures/Band3_normal.png");
    c.normal3 = LoadTexture(e, "textures/Band1_normal.png");
    c.normal4 = LoadTexture(e, "textures/Band4_normal.png");
    c.normalScales = c.textureScales;
    c.polarity = 0.9f;
    c.polarStrenght = 1.0f;
    c.equatorWidth = 0.12f;
    c.equatorStrenght = 0.35f;
    c.brightness = 1.1f;
}

// Fibonacci points on the unit sphere.
Vec3 Fibonacci(int i, int n) {
    // The golden angle in radians: turning by it at each step keeps the points from lining up in
    // columns.
    const float golden = 2.39996323f;
    // Even steps in y give each point an equal share of the sphere's area, and the half step keeps
    // them off the poles: n = 4 gives 0.75, 0.25, -0.25, -0.75.
    const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    const float a = golden * static_cast<float>(i);
    return Vec3(r * std::cos(a), y, r * std::sin(a));
}

}  // namespace

// The largest component picks the face, with ties going to y and then z, so (1, 1, 0) is on TOP.
// The mapping is inverted by sampling SperifyPoint itself, so no separate inverse formula has to
// be kept in step with it.
FaceCoordinates FaceCoordinatesOf(const Vec3& direction) {
    const Vec3 d = engine::SafeNormalize(direction);
    const Vec3 a(std::fabs(d.x), std::fabs(d.y), std::fabs(d.z));
    FaceCoordinates out;
    if (a.y >= a.x && a.y >= a.z)
        out.face = d.y > 0 ? SurfacePosition::TOP : SurfacePosition::BOTTOM;
    else if (a.z >= a.x)
        out.face = d.z > 0 ? SurfacePosition::FRONT : SurfacePosition::BACK;
    else
        out.face = d.x < 0 ? SurfacePosition::LEFT : SurfacePosition::RIGHT;
    // Start at the central projection, then Newton steps on the patches' own mapping.
    auto sphere = [&](float u, float v) { return planet::SperifyPoint(planet::FacePoint(out.face, u, v, 1.0f)); };
    // Dividing by the largest component moves the direction out to the cube's face: (0.6, 0.8, 0)
    // becomes (0.75, 1, 0).
    const Vec3 cube = d / std::max({a.x, a.y, a.z});
    // (u, v) of the cube point, from the face table's axes.
    const Vec3 pu = planet::FacePoint(out.face, 1, 0, 1) - planet::FacePoint(out.face, 0, 0, 1);
    const Vec3 pv = planet::FacePoint(out.face, 0, 1, 1) - planet::FacePoint(out.face, 0, 0, 1);
    float u = glm::dot(cube, pu);
    float v = glm::dot(cube, pv);
    for (int it = 0; it < 8; ++it) {
        const Vec3 s = sphere(u, v);
        // Central differences for the two tangents; h is small against a face 2 wide, yet large
        // enough for the difference to survive float rounding.
        const float h = 1e-3f;
        const Vec3 su = (sphere(u + h, v) - sphere(u - h, v)) / (2 * h);
        const Vec3 sv = (sphere(u, v + h) - sphere(u, v - h)) / (2 * h);
        // The remaining error has three components but only u and v can change, so the step has to
        // be a best fit.
        const Vec3 r = d - s;
        // Least squares on the 2 x 2 normal equations.
        const float a11 = glm::dot(su, su), a12 = glm::dot(su, sv), a22 = glm::dot(sv, sv);
        const float b1 = glm::dot(su, r), b2 = glm::dot(sv, r);
        const float det = a11 * a22 - a12 * a12;
        // Tangents that vanish or run almost parallel give no usable step; the last u and v are
        // kept.
        if (std::fabs(det) < 1e-12f) break;
        // The clamp holds the search on the chosen face, so a direction at an edge cannot step
        // past it.
        u = std::clamp(u + (b1 * a22 - b2 * a12) / det, -1.0f, 1.0f);
        v = std::clamp(v + (a11 * b2 - a12 * b1) / det, -1.0f, 1.0f);
    }
    out.position = Vec2((u + 1.0f) * 0.5f, (v + 1.0f) * 0.5f);
    return out;
}

// Scores 1500 fixed candidates and keeps the best, the first one winning a tie, so the same
// terrain and direction give the same spot. Without a terrain module, or when no candidate
// qualifies, the result is `toward` normalized.
Vec3 LandingDirection(planet::Planet& planet, const Vec3& toward) {
    planet::SurfaceColor* c = planet.object().GetComponent<planet::SurfaceColor>();
    const float v1 = c ? c->value1 : 0.33f, v2 = c ? c->value2 : 0.66f, v3 = c ? c->value3 : 1.0f;
    auto module = planet.Terrain() ? planet.Terrain()->module : nullptr;
    const Vec3 front = engine::SafeNormalize(toward);
    if (!module) return front;
    auto band = [&](const Vec3& d) {
        const float h = module->GetValue(d.x, d.y, d.z);
        // Band -1 is below height 0, bands 0 to 3 are land. With the limits 0.04, 0.26 and 0.56 a
        // height of 0.3 is in band 2.
        return h < 0.0f ? -1 : h < v1 ? 0 : h < v2 ? 1 : h < v3 ? 2 : 3;
    };
    Vec3 best = front;
    float bestScore = -1e9f;
    const int n = 1500;
    for (int i = 0; i < n; ++i) {
        const Vec3 d = Fibonacci(i, n);
        const float facing = glm::dot(d, front);
        // The dot product is tested first: it drops points more than 60 degrees from `front`,
        // about three quarters of the sphere, before the costlier terrain lookup.
        if (facing < 0.5f || band(d) < 1) continue;  // visible from the start, on grass or higher
        // Bands seen within about 3 degrees.
        bool seen[5] = {false, false, false, false, false};
        // t1 and t2 span the tangent plane at d. Near the poles the helper axis changes, because
        // the cross product with a nearly parallel kUp would shrink towards zero.
        const Vec3 t1 = engine::SafeNormalize(glm::cross(d, std::fabs(d.y) < 0.9f ? engine::kUp : engine::kRight));
        const Vec3 t2 = glm::cross(d, t1);
        // Two rings of 24 samples, so every candidate that gets this far costs 48 more terrain
        // lookups.
        for (int k = 0; k < 24; ++k) {
            const float ang = 6.2831853f * static_cast<float>(k) / 24.0f;
            for (float r : {0.02f, 0.05f})
                seen[band(engine::SafeNormalize(d + (t1 * std::cos(ang) + t2 * std::sin(ang)) * r)) + 1] = true;
        }
        // seen is shifted by one to make room for band -1 at index 0, which leaves 1 to 4 for
        // land.
        const int land = seen[1] + seen[2] + seen[3] + seen[4];
        // A land band counts 2 and water 1, while facing varies by only about 0.5, so it decides
        // just between equal counts. Three land bands, water and facing 0.8 score 7.8.
        const float score = static_cast<float>(land) * 2.0f + static_cast<float>(seen[0]) + facing;
        if (score > bestScore) {
            bestScore = score;
            best = d;
        }
    }
    return best;
}

// The result holds plain pointers to scene objects and components and owns none of them, so it
// must not be used after they are gone.
std::optional<PlanetScene> BuildPlanetScene(engine::Engine& engine, const SceneSettings& settings, std::string& why) {
    PlanetScene s;
    engine::Scene& scene = engine.scene();

    // The terrain module file: read now, so a bad path is reported before anything is built.
    std::string readWhy;
    auto bytes = noise::TerrainResources::ReadFile(settings.terrainFile, readWhy);
    if (!bytes) {
        why = settings.terrainFile + ": " + readWhy;
        return std::nullopt;
    }
    auto asset = std::make_shared<noise::TextAsset>();
    asset->path = settings.terrainFile;
    asset->bytes = std::move(*bytes);

    s.planet = planet::Orbisk::CreatePlanet();
    if (!s.planet) {
        why = "no planet could be made";
        return std::nullopt;
    }
    planet::Planet& p = *s.planet;
    p.terrainAsset = asset;
    p.radius = kPlanetRadius;
    p.heightVariation = 0.02f;
    p.subdivisions = 2;
    p.meshResolution = 32;
    p.simultaneousSubdivisions = 8;
    p.rendererCullingAngle = 75.0f;
    // A planet without a SurfaceColor leaves colour null and keeps the look it was made with.
    s.colour = p.object().GetComponent<planet::SurfaceColor>();
    if (s.colour) Colour(engine, *s.colour);

    // Camera in orbit, looking at the planet.
    s.cameraObject = &scene.CreateObject("Main Camera");
    s.cameraObject->SetTag("MainCamera");
    s.cameraObject->transform().SetPosition(Vec3(0, 0, -kOrbitDistance));
    s.camera = &s.cameraObject->AddComponent<engine::Camera>();
    s.camera->fieldOfView = 55.0f;
    s.fly = &s.cameraObject->AddComponent<planet::FlyCamera>();
    s.fly->planet = &p.object();
    s.fly->speed = 0.1f;

    // Level of detail around the camera: level 0 splits within one radius, each level halves it.
    p.lodTarget = s.cameraObject;
    p.lodDistances = {kPlanetRadius * 1.2f};
    p.SetMaxLodLevel(9);
    p.SetUseLod(true);

    s.atmosphere = planet::Orbisk::CreateAtmosphere(kPlanetRadius);
    s.hydrosphere = planet::Orbisk::CreateHydrosphere(kPlanetRadius);
    if (!s.atmosphere || !s.hydrosphere) {
        why = "the atmosphere or sea template is missing (Prefabs/Atmosphere.txt, Prefabs/Hydrosphere.txt)";
        return std::nullopt;
    }

    s.fog = &p.object().AddComponent<planet::FogController>();
    s.fog->camera = s.camera;
    s.fog->atmosphere = s.atmosphere->GetComponent<engine::Renderer>();
    s.fog->atmospheriFogColor = engine::Color(0.62f, 0.74f, 0.92f, 1.0f);
    s.fog->atmospheriFogDensity = 0.03f;
    s.fog->atmospheriFogStartDistance = 1.6f * kPlanetRadius;

    auto& clip = s.cameraObject->AddComponent<ClipPlanes>();
    clip.planet = &p;
    clip.camera = s.camera;
    // Called after both links are set, so the planes are fitted before the first frame.
    clip.Fit();

    auto& brush = s.cameraObject->AddComponent<BrushPainter>();
    brush.planet = &p;
    brush.camera = s.camera;
    auto& hud = s.cameraObject->AddComponent<ViewerHud>();
    hud.planet = &p;
    hud.viewer = s.cameraObject;
    hud.brush = &brush;

    // Further tools hook in here (a ball dropped under gravity, say): add their components to
    // the camera object or the planet object after this point.
    auto& balls = s.cameraObject->AddComponent<BallDropper>();
    balls.viewer = s.cameraObject;
    // Attached ahead of Generate, so the tool is already connected when the surfaces are made.
    balls.Attach(p);

    // Generation has to follow the settings above. An empty surface list afterwards is taken as
    // failure, even though the file itself could be read.
    p.Generate();
    if (p.surfaces.empty()) {
        why = settings.terrainFile + ": TerrainModule file not found.";
        return std::nullopt;
    }
    return s;
}

}  // namespace planet_viewer
