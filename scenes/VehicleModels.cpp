#include "scenes/VehicleModels.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "scenes/SceneKit.h"

namespace scenes {

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

constexpr Color kGlass{0.18f, 0.28f, 0.4f};
constexpr Color kTyre{0.06f, 0.06f, 0.07f};
constexpr Color kHub{0.7f, 0.7f, 0.74f};
constexpr Color kBumper{0.12f, 0.12f, 0.13f};
constexpr Color kHeadlamp{1.0f, 0.97f, 0.8f};
constexpr Color kTaillamp{0.9f, 0.08f, 0.05f};

void ModelPart(engine::Scene& s, SceneObject& parent, const char* name, Vec3 at, Vec3 size, Color c) {
    MakeBoxModel(s, &parent, name, size, c).transform().SetLocalPosition(at);
}

// A wheel of radius `r` centred at (x, y, z): a tyre box with its hub on the outer side.
void ModelWheel(engine::Scene& s, SceneObject& parent, float x, float y, float z, float r) {
    ModelPart(s, parent, "Tyre", Vec3(x, y - r, z), Vec3(0.32f, 2 * r, 2 * r), kTyre);
    ModelPart(s, parent, "Hub", Vec3(x + (x < 0 ? -0.17f : 0.17f), y - r * 0.45f, z), Vec3(0.04f, r * 0.9f, r * 0.9f),
              kHub);
}

Color Darker(Color c, float f) { return Color(c.r * f, c.g * f, c.b * f); }

}  // namespace

Color VehicleModels::BusPaint(int model) {
    switch (model) {
        case 1:
            return Color(0.2f, 0.4f, 0.9f);
        case 2:
            return Color(0.8f, 0.1f, 0.1f);
        default:
            return Color(0.9f, 0.8f, 0.1f);
    }
}

SceneObject& VehicleModels::Bus(engine::Scene& s, SceneObject* parent, const std::string& name, int model) {
    const Color paint = BusPaint(model);
    // Height of the body, rows of side windows (bottom, height), axles.
    const float height = model == 2 ? 4.2f : model == 1 ? 3.4f : 2.9f;
    SceneObject& bus = s.CreateObject(name, parent);
    ModelPart(s, bus, "Body", Vec3(0.0f), Vec3(2.5f, height, 11.0f), paint);
    ModelPart(s, bus, "Skirt", Vec3(0.0f, 0.0f, 0.0f), Vec3(2.54f, 0.35f, 10.6f), Darker(paint, 0.55f));
    // Side windows: one band for the city bus and the coach (the coach's deeper), two for the
    // double-decker; a roof stripe of the body colour separates them from the roof.
    struct Band {
        float bottom, size;
    };
    const Band bands[2] = {{model == 1 ? 1.6f : 1.3f, model == 1 ? 1.3f : 1.1f}, {2.9f, 0.9f}};
    const int rows = model == 2 ? 2 : 1;
    for (int row = 0; row < rows; ++row)
        for (int w = 0; w < 5; ++w)
            ModelPart(s, bus, "Window", Vec3(0.0f, bands[row].bottom, -4.3f + 1.72f * static_cast<float>(w)),
                      Vec3(2.56f, bands[row].size, 1.45f), kGlass);
    ModelPart(s, bus, "Door", Vec3(1.26f, 0.2f, 4.2f), Vec3(0.04f, std::min(height - 0.6f, 2.3f), 1.1f), kGlass);
    // The front: windscreen, headlamps and bumper; the back: a small window, tail lamps, bumper.
    ModelPart(s, bus, "Windscreen", Vec3(0.0f, 1.2f, 5.49f), Vec3(2.2f, std::min(height - 1.5f, 1.5f), 0.04f), kGlass);
    if (model == 2) ModelPart(s, bus, "Upper Windscreen", Vec3(0.0f, 2.9f, 5.49f), Vec3(2.2f, 0.9f, 0.04f), kGlass);
    ModelPart(s, bus, "Destination Sign", Vec3(0.0f, height - 0.45f, 5.5f), Vec3(1.6f, 0.3f, 0.04f),
              Color(1.0f, 0.6f, 0.1f));
    for (float x : {-0.9f, 0.9f}) {
        ModelPart(s, bus, "Headlamp", Vec3(x, 0.55f, 5.5f), Vec3(0.4f, 0.25f, 0.04f), kHeadlamp);
        ModelPart(s, bus, "Tail Lamp", Vec3(x, 0.6f, -5.52f), Vec3(0.3f, 0.35f, 0.04f), kTaillamp);
    }
    ModelPart(s, bus, "Rear Window", Vec3(0.0f, height - 0.9f, -5.52f), Vec3(1.6f, 0.5f, 0.04f), kGlass);
    ModelPart(s, bus, "Front Bumper", Vec3(0.0f, -0.05f, 5.6f), Vec3(2.5f, 0.35f, 0.25f), kBumper);
    ModelPart(s, bus, "Rear Bumper", Vec3(0.0f, -0.05f, -5.6f), Vec3(2.5f, 0.35f, 0.25f), kBumper);
    if (model == 1) {
        // The coach: a roof rack and a chrome line along each side.
        ModelPart(s, bus, "Roof Rack", Vec3(0.0f, height, -1.0f), Vec3(2.0f, 0.25f, 6.0f), Color(0.25f, 0.25f, 0.28f));
        ModelPart(s, bus, "Chrome Line", Vec3(0.0f, 1.35f, 0.0f), Vec3(2.56f, 0.08f, 10.8f), Color(0.85f, 0.85f, 0.9f));
    }
    // Wheels on the driven bus's axles (0.3 m below the model's origin, 3.6 m ahead and 2.6 m
    // behind the bus's origin), the coach with a third axle.
    const float r = kBusWheelDepth - 0.3f;
    for (float x : {-1.1f, 1.1f}) {
        ModelWheel(s, bus, x, -0.3f, 3.3f, r);
        ModelWheel(s, bus, x, -0.3f, -2.9f, r);
        if (model == 1) ModelWheel(s, bus, x, -0.3f, -4.2f, r);
    }
    return bus;
}

SceneObject& VehicleModels::Trailer(engine::Scene& s, SceneObject* parent, const std::string& name, int model) {
    SceneObject& t = s.CreateObject(name, parent);
    const float r = 0.5f;
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.4f, -2.6f}) ModelWheel(s, t, x, -0.4f, z, r);
    ModelPart(s, t, "Drawbar", Vec3(0.0f, 0.3f, 3.6f), Vec3(0.25f, 0.2f, 1.4f), kBumper);
    for (float x : {-0.8f, 0.8f}) ModelPart(s, t, "Rail", Vec3(x, 0.3f, 0.0f), Vec3(0.2f, 0.4f, 6.2f), kBumper);
    for (float x : {-1.0f, 1.0f}) {
        ModelPart(s, t, "Mudguard", Vec3(x, 0.62f, -2.0f), Vec3(0.36f, 0.12f, 2.6f), kBumper);
        ModelPart(s, t, "Tail Lamp", Vec3(x, 0.75f, -3.12f), Vec3(0.25f, 0.2f, 0.04f), kTaillamp);
    }
    switch (model) {
        case 2: {
            // The closed van: a tall box with ribs and two rear doors.
            const Color red(0.75f, 0.2f, 0.2f);
            ModelPart(s, t, "Box", Vec3(0.0f, 0.7f, 0.0f), Vec3(2.3f, 2.6f, 6.2f), red);
            for (int i = 0; i < 5; ++i)
                ModelPart(s, t, "Rib", Vec3(0.0f, 0.7f, -2.4f + 1.2f * static_cast<float>(i)), Vec3(2.36f, 2.6f, 0.08f),
                          Darker(red, 0.7f));
            for (float x : {-0.57f, 0.57f})
                ModelPart(s, t, "Rear Door", Vec3(x, 0.8f, -3.11f), Vec3(1.1f, 2.4f, 0.04f), Darker(red, 0.85f));
            ModelPart(s, t, "Roof", Vec3(0.0f, 3.3f, 0.0f), Vec3(2.34f, 0.08f, 6.24f), Color(0.9f, 0.9f, 0.9f));
            break;
        }
        case 1: {
            // The blue bed with low side boards and a headboard.
            const Color blue(0.2f, 0.35f, 0.75f);
            ModelPart(s, t, "Bed", Vec3(0.0f, 0.7f, 0.0f), Vec3(2.3f, 0.7f, 6.2f), blue);
            for (float x : {-1.1f, 1.1f})
                ModelPart(s, t, "Side Board", Vec3(x, 1.4f, 0.0f), Vec3(0.1f, 0.5f, 6.2f), blue);
            ModelPart(s, t, "Headboard", Vec3(0.0f, 1.4f, 3.05f), Vec3(2.3f, 1.2f, 0.1f), Darker(blue, 0.7f));
            break;
        }
        default: {
            // The open timber bed: a deck with stakes that hold the logs.
            const Color deck(0.85f, 0.85f, 0.8f);
            ModelPart(s, t, "Bed", Vec3(0.0f, 0.7f, 0.0f), Vec3(2.3f, 0.7f, 6.2f), deck);
            for (float x : {-1.1f, 1.1f})
                for (float z : {-2.8f, 0.0f, 2.8f})
                    ModelPart(s, t, "Stake", Vec3(x, 1.4f, z), Vec3(0.12f, 1.2f, 0.12f), Color(0.3f, 0.3f, 0.32f));
            break;
        }
    }
    return t;
}

SceneObject& VehicleModels::Log(engine::Scene& s, SceneObject* parent, const std::string& name, float length) {
    SceneObject& log = MakeBoxModel(s, parent, name, Vec3(0.4f, 0.4f, length), Color(0.5f, 0.3f, 0.12f));
    for (float z : {-0.5f * length - 0.01f, 0.5f * length + 0.01f})
        ModelPart(s, log, "Cut End", Vec3(0.0f, 0.03f, z), Vec3(0.34f, 0.34f, 0.02f), Color(0.85f, 0.68f, 0.42f));
    ModelPart(s, log, "Bark Line", Vec3(0.0f, 0.4f, 0.0f), Vec3(0.1f, 0.01f, length * 0.9f), Color(0.35f, 0.2f, 0.08f));
    return log;
}

}  // namespace scenes
