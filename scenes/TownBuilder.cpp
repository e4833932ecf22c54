#include "scenes/TownBuilder.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Light.h"
#include "gameplay/alasourus_anim.h"
#include "gameplay/animationss.h"
#include "scenes/SceneKit.h"

namespace scenes {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

// A flat part of the ground drawn over the grass: roads, the runway, sand. No collider (the
// ground mesh carries the wheels). Overlapping parts sit a few centimetres apart by kind
// (paving and tracks, then roads, then markings) so that the depth test keeps them apart at a
// distance instead of interleaving their pixels.
struct Surface {
    const char* name;
    float x, z, width, depth;
    Color color;
};

// A solid part: buildings, walls, fences, the waterfall's cliff.
struct TownBlock {
    const char* name;
    float x, z, width, height, depth;
    Color color;
};

constexpr Color kRoad{0.22f, 0.22f, 0.24f};
constexpr Color kRunway{0.12f, 0.12f, 0.13f};
constexpr Color kMarking{0.95f, 0.95f, 0.9f};
constexpr Color kTrack{0.55f, 0.38f, 0.2f};
constexpr Color kSand{0.93f, 0.84f, 0.6f};
constexpr Color kPaving{0.7f, 0.68f, 0.64f};
constexpr Color kWall{0.92f, 0.9f, 0.84f};
constexpr Color kHotel{0.7f, 0.3f, 0.22f};
constexpr Color kFence{0.45f, 0.3f, 0.15f};
constexpr Color kRock{0.5f, 0.5f, 0.52f};
constexpr Color kFall{0.55f, 0.8f, 1.0f};

const Surface kSurfaces[] = {
    // The avenue from the airport to the hotel and on to the north road.
    {"Avenue", 0, 0, 12, 440, kRoad},
    {"Avenue Line", 0, 0, 0.3f, 440, kMarking},
    // The ring road: south and north cross roads, the east road (tuck shop to zoo) and the
    // west track (sea side to waterfall), which is offroad.
    {"South Road", 0, 0, 252, 12, kRoad},
    {"North Road", 60, 200, 132, 12, kRoad},
    {"North Track", -62, 200, 124, 12, kTrack},
    {"East Road", 120, 100, 12, 212, kRoad},
    {"West Track", -120, 100, 12, 212, kTrack},
    // Spurs to the tuck shop, the zoo gate, the waterfall and the sea side.
    {"Shop Road", 150, 0, 60, 12, kRoad},
    {"Zoo Road", 150, 200, 60, 12, kRoad},
    {"Waterfall Track", -155, 200, 70, 12, kTrack},
    {"Sea Road", -170, 0, 100, 12, kRoad},
    // The airport: runway with its centre line, apron, terminal forecourt, the parking lounge.
    {"Runway", 0, -240, 400, 40, kRunway},
    {"Runway Line", 0, -240, 380, 0.5f, kMarking},
    {"Apron", 0, -214, 60, 14, kPaving},
    {"Terminal Forecourt", -22, -150, 20, 40, kPaving},
    {"Bus Parking Lounge", 28, -160, 40, 40, kPaving},
    // The hotel's forecourt and car park, the zoo's grounds, the sea side's beach.
    {"Hotel Forecourt", -22, 105, 36, 14, kPaving},
    {"Hotel Car Park", 20, 96, 24, 20, kPaving},
    {"Zoo Grounds", 185, 228, 60, 40, kPaving},
    {"Beach", -235, 0, 50, 120, kSand},
};

// How far a surface's top stands above the paving's, by its colour's kind.
float SurfaceLift(const Surface& f) {
    constexpr float kStep = 0.03f;  // beyond the depth buffer's resolution out to several hundred metres
    const auto same = [](const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    if (same(f.color, kMarking)) return 2.0f * kStep;
    if (same(f.color, kRoad) || same(f.color, kRunway)) return kStep;
    return 0.0f;
}

const TownBlock kBlocks[] = {
    // Airport.
    {"Terminal", -45, -150, 20, 12, 60, kWall},
    {"Control Tower", -45, -195, 6, 30, 6, kWall},
    // The hotel: a block with a room at its south-west corner, whose doorway faces south.
    {"Hotel", -30, 140, 40, 18, 30, kHotel},
    {"Hotel Room West Wall", -36.2f, 117, 0.4f, 4, 14, kWall},
    {"Hotel Room East Wall", -23.8f, 117, 0.4f, 4, 14, kWall},
    {"Hotel Room Front Wall West", -34, 110, 4, 4, 0.4f, kWall},
    {"Hotel Room Front Wall East", -26, 110, 4, 4, 0.4f, kWall},
    // Waterfall: a cliff with the falling water in front of it.
    {"Cliff", -205, 248, 50, 26, 10, kRock},
    {"Waterfall", -205, 242, 12, 24, 2, kFall},
    // Zoo: the fence round the grounds, with a gate gap on the west side.
    {"Zoo Fence North", 185, 248, 60, 2, 0.5f, kFence},
    {"Zoo Fence South", 185, 208, 60, 2, 0.5f, kFence},
    {"Zoo Fence East", 215, 228, 0.5f, 2, 40, kFence},
    {"Zoo Fence West North", 155, 236, 0.5f, 2, 24, kFence},
    // Tuck shop.
    {"Tuck Shop", 192, 12, 10, 5, 8, Color(0.95f, 0.75f, 0.2f)},
    {"Tuck Shop Awning", 192, 7, 10, 0.3f, 2, Color(0.9f, 0.2f, 0.25f)},
    // Sea side: a low promenade wall along the beach, open at the steps down to the water
    // (z 2..10).
    {"Promenade Wall South", -258, -29, 0.6f, 1, 62, kWall},
    {"Promenade Wall North", -258, 35, 0.6f, 1, 50, kWall},
};

// Animals of the zoo (width, height, length) and their idle clips.
struct Animal {
    const char* name;
    float x, z;
    Vec3 size;
    Color color;
    bool dinosaur;
};

const Animal kAnimals[] = {
    {"ZEBRA", 175, 230, {1.0f, 1.5f, 2.2f}, Color(0.95f, 0.95f, 0.95f), false},
    {"ELEPHANT", 195, 240, {2.5f, 3.0f, 4.0f}, Color(0.55f, 0.55f, 0.6f), false},
    {"GOAT", 170, 240, {0.6f, 0.8f, 1.1f}, Color(0.8f, 0.7f, 0.5f), false},
    {"GOAT1", 172, 242, {0.6f, 0.8f, 1.1f}, Color(0.6f, 0.45f, 0.3f), false},
    {"Dinosaur", 205, 235, {3.0f, 5.0f, 8.0f}, Color(0.3f, 0.6f, 0.25f), true},
};

// The ground as one triangle mesh of `cells` x `cells` squares, its top at y = 0.
void BuildGround(engine::Scene& s, SceneObject& town) {
    constexpr int cells = 30;
    constexpr float half = TownBuilder::kHalfSize;
    SceneObject& ground = MakeBoxModel(s, &town, "Ground", Vec3(2 * half, 0.1f, 2 * half), Color(0.35f, 0.6f, 0.3f));
    ground.transform().SetLocalPosition(Vec3(0.0f, -0.1f, 0.0f));
    SceneObject& mesh = s.CreateObject("Ground Collider", &town);
    std::vector<Vec3> v;
    std::vector<std::int32_t> t;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i)
            v.push_back({-half + 2 * half * i / cells, 0.0f, -half + 2 * half * j / cells});
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            const int a = j * (cells + 1) + i, b = a + 1, c = a + cells + 1, e = c + 1;
            t.insert(t.end(), {a, c, b, b, c, e});
        }
    mesh.AddComponent<engine::MeshCollider>().SetMesh(v, t);
}

void BuildAnimal(engine::Scene& s, SceneObject& parent, const Animal& a) {
    SceneObject& o = MakeAnimal(s, parent, a.name, Vec3(a.x, 0.0f, a.z), a.size, a.color, a.dinosaur);
    if (a.dinosaur)
        o.AddComponent<gameplay::alasourus_anim>();
    else
        o.AddComponent<gameplay::animationss>();
}

}  // namespace

SceneObject& TownBuilder::SolidBox(engine::Scene& s, SceneObject* parent, const std::string& name, Vec3 at, Vec3 size,
                                   Color color) {
    SceneObject& o = MakeBoxModel(s, parent, name, size, color);
    o.transform().SetPosition(at);
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.size = size;
    box.center = Vec3(0.0f, size.y * 0.5f, 0.0f);
    return o;
}

SceneObject& TownBuilder::Volume(engine::Scene& s, SceneObject* parent, const std::string& name, Vec3 centre,
                                 Vec3 size) {
    SceneObject& o = s.CreateObject(name, parent);
    o.transform().SetPosition(centre);
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.size = size;
    box.isTrigger = true;
    return o;
}

SceneObject& TownBuilder::Build(engine::Scene& s) {
    SceneObject& town = s.CreateObject("Town");
    // The afternoon sun, from the south-west.
    SceneObject& sun = s.CreateObject("Sun", &town);
    sun.transform().SetRotation(engine::LookAlong(glm::normalize(Vec3(0.4f, -1.0f, 0.6f))));
    sun.AddComponent<engine::Light>().intensity = 0.9f;
    BuildGround(s, town);
    for (const Surface& f : kSurfaces) {
        SceneObject& o = MakeBoxModel(s, &town, f.name, Vec3(f.width, 0.02f, f.depth), f.color);
        o.transform().SetLocalPosition(Vec3(f.x, SurfaceLift(f), f.z));
    }
    for (const TownBlock& b : kBlocks)
        SolidBox(s, &town, b.name, Vec3(b.x, 0.0f, b.z), Vec3(b.width, b.height, b.depth), b.color);
    SceneObject& zoo = s.CreateObject("Jurassic Zoo", &town);
    for (const Animal& a : kAnimals) BuildAnimal(s, zoo, a);
    // Trees along the avenue, where no road or paving crosses its verge.
    auto paved = [](float x, float z) {
        constexpr float margin = 1.5f;
        for (const Surface& f : kSurfaces)
            if (std::abs(x - f.x) < f.width * 0.5f + margin && std::abs(z - f.z) < f.depth * 0.5f + margin) return true;
        return false;
    };
    for (int i = 0; i < 10; ++i) {
        const float z = -120.0f + 24.0f * static_cast<float>(i);
        for (float x : {-9.0f, 9.0f}) {
            if (paved(x, z)) continue;
            SceneObject& tree =
                SolidBox(s, &town, "Tree", Vec3(x, 0.0f, z), Vec3(0.5f, 3.0f, 0.5f), Color(0.4f, 0.25f, 0.1f));
            SceneObject& crown = MakeBoxModel(s, &tree, "Crown", Vec3(2.5f, 2.5f, 2.5f), Color(0.15f, 0.45f, 0.15f));
            crown.transform().SetLocalPosition(Vec3(0.0f, 3.0f, 0.0f));
        }
    }
    return town;
}

}  // namespace scenes
