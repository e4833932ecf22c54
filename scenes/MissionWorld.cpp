#include "scenes/MissionWorld.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game_shell/FollowCameraRig.h"
#include "gameplay/AnimParams.h"
#include "gameplay/ArrowPointer.h"
#include "gameplay/DrivoCamManager.h"
#include "gameplay/DrivoCockpitCamera.h"
#include "gameplay/DrivoWheelCamera.h"
#include "gameplay/Trailer_enabled.h"
#include "gameplay/Up_Camera.h"
#include "gameplay/left_Camera.h"
#include "gameplay/right_Camera.h"
#include "gameplay/SimpleJoystick.h"
#include "gameplay/airplain.h"
#include "gameplay/checkenv.h"
#include "gameplay/check_AI_car.h"
#include "gameplay/destination.h"
#include "gameplay/destination_circle.h"
#include "gameplay/door.h"
#include "gameplay/door_in.h"
#include "gameplay/halo_control.h"
#include "gameplay/nav.h"
#include "gameplay/parking.h"
#include "gameplay/redhalo.h"
#include "gameplay/trigger.h"
#include "gameplay/triggers_object.h"
#include "gameplay/triiger_woods.h"
#include "gameplay/water_trigger.h"
#include "gameplay/zoopoints.h"
#include "scenes/SceneKit.h"
#include "scenes/LevelEnvironment.h"
#include "scenes/TownBuilder.h"
#include "scenes/VehicleModels.h"
#include "vehicle/ChaseCamera.h"
#include "vehicle/DrivingButton.h"
#include "vehicle/DrivingControls.h"
#include "vehicle/SteeringWheel.h"
#include "vehicle/VehicleFactory.h"

namespace scenes {

namespace {

using engine::Color;
using engine::Scene;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
namespace anim = engine::animation;

// The bus's origin stands at its wheel centres.
constexpr float kBusHeight = 0.62f;
// Headroom left under an obstacle's slab in the navigation bake, metres: more than the highest
// step an agent climbs (0.4, or it would step onto the slab) and less than its height (2).
constexpr float kSlabLift = 0.6f;
// The showroom bus models' box (model_selection's children).
constexpr Vec3 kParkedBus{2.5f, 3.2f, 11.0f};
// The bus engine's loop.
constexpr const char* kEngineClip = "Audio/bus engine";
// The tourists' height against the guide's.
constexpr float kTouristScale = 0.85f;

Vec3 Ground(Vec2 p, float y = 0.0f) { return {p.x, y, p.y}; }
engine::Quat Heading(float degrees) { return engine::AngleAxis(degrees, Vec3(0, 1, 0)); }

SceneObject& FindOrCreate(Scene& s, const char* name) {
    if (SceneObject* o = s.FindIncludingInactive(name)) return *o;
    return s.CreateObject(name);
}

// The camera behind the guide: the rig follows the guide's heading, its camera looks down at
// the guide's shoulders.
void BuildGuideCamera(Scene& s, SceneObject& rig, SceneObject& guide) {
    auto* follow = rig.GetComponent<game_shell::FollowCameraRig>();
    if (!follow) follow = &rig.AddComponent<game_shell::FollowCameraRig>();
    follow->target = &guide;
    follow->followHeading = true;
    const engine::Transform& g = guide.transform();
    rig.transform().SetPositionAndRotation(g.position() + g.rotation() * follow->offset, g.rotation());
    SceneObject& camera = s.CreateObject("Main Camera", &rig);
    const float pitch = glm::degrees(std::atan2(follow->offset.y - 1.5f, -follow->offset.z));
    camera.transform().SetLocalRotation(engine::Euler(Vec3(pitch, 0.0f, 0.0f)));
    camera.AddComponent<engine::Camera>();
}

SceneObject& BuildGuide(Scene& s, const MissionParams& m) {
    SceneObject& guide = FindOrCreate(s, "Guide");
    guide.SetTag("Player");
    guide.transform().SetPositionAndRotation(Ground(m.start), Heading(m.heading));
    // The walk and run clips move the bones below.
    auto controller = MakeWalkerController(gameplay::params::idle_to_walk, gameplay::params::walk_to_run, "mixamorig:");
    if (auto* animator = guide.GetComponent<anim::Animator>())
        animator->SetController(std::move(controller));
    else
        guide.AddComponent<anim::Animator>(std::move(controller));
    SceneObject& hips =
        MakeCharacterBones(s, guide, "mixamorig:", 1.0f, Color(0.1f, 0.35f, 0.8f), Color(0.15f, 0.15f, 0.2f));
    auto& capsule = hips.AddComponent<engine::CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    hips.AddComponent<engine::Rigidbody>().isKinematic = true;
    return guide;
}

// The two tourists, a little behind the guide; they follow it over the navigation mesh when
// `follow` is set. Under `parent` when given (the airliner's arriving passengers).
void BuildTourists(Scene& s, const MissionParams& m, SceneObject& guide, bool follow, SceneObject* parent, Vec3 at) {
    const char* names[] = {"Girl", "Boy"};
    for (int i = 0; i < 2; ++i) {
        SceneObject& t = FindOrCreate(s, names[i]);
        if (parent) t.SetParent(parent, false);
        const Vec3 side = guide.transform().TransformDirection(Vec3(i == 0 ? -1.2f : 1.2f, 0.0f, -2.0f));
        t.transform().SetPositionAndRotation(
            parent ? at + Vec3(i == 0 ? -1.2f : 1.2f, 0, 0) : guide.transform().position() + side, Heading(m.heading));
        const std::string prefix = std::string(names[i]) + " ";
        auto controller =
            MakeWalkerController(gameplay::params::idle2walk, gameplay::params::walk2run, prefix, kTouristScale);
        if (auto* animator = t.GetComponent<anim::Animator>())
            animator->SetController(std::move(controller));
        else
            t.AddComponent<anim::Animator>(std::move(controller));
        MakeCharacterBones(s, t, prefix, kTouristScale, i == 0 ? Color(0.9f, 0.3f, 0.6f) : Color(0.2f, 0.7f, 0.3f),
                           Color(0.3f, 0.25f, 0.2f));
        if (follow) {
            t.AddComponent<engine::navigation::NavMeshAgent>().stoppingDistance = 2.0f;
            t.AddComponent<gameplay::nav>().target = &guide;
        }
    }
}

// The floor the guide and the tourists walk on: the ground round the mission's start, goal and
// checkpoints. What stands in the way there reaches the bake as blocking geometry: the static
// solid colliders (buildings, walls, fences, trees, crates, the parked bus) and the water and
// hazard volumes.
void BuildWalkArea(Scene& s, const MissionParams& m) {
    Vec2 lo = glm::min(m.start, m.goalAt), hi = glm::max(m.start, m.goalAt);
    if (m.zoo)
        for (const Vec2& p : TownBuilder::kZooPoints) lo = glm::min(lo, p), hi = glm::max(hi, p);
    lo -= Vec2(25.0f);
    hi += Vec2(25.0f);
    SceneObject& area = s.CreateObject("Walk Area");
    const Vec2 c = (lo + hi) * 0.5f;
    area.transform().SetPosition(Vec3(c.x, -0.1f, c.y));
    auto& source = area.AddComponent<engine::navigation::NavMeshSource>();
    source.SetBox(Vec3(hi.x - lo.x, 0.2f, hi.y - lo.y));
    source.walkable = true;
    // Inactive ones too: the parked bus model is shown by its selection when the scene starts.
    for (engine::BoxCollider* box : s.FindObjectsOfType<engine::BoxCollider>(true)) {
        SceneObject& o = box->object();
        const bool hazard = o.GetComponent<gameplay::water_trigger>() || o.GetComponent<gameplay::trigger>();
        if ((box->isTrigger && !hazard) || o.GetComponentInParent<engine::Rigidbody>()) continue;
        // The box's footprint on the ground, from its eight corners.
        Vec2 bmin(INFINITY), bmax(-INFINITY);
        const engine::Mat4 toWorld = o.transform().localToWorld();
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner =
                box->center + box->size * Vec3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
            const engine::Vec4 w = toWorld * engine::Vec4(corner, 1.0f);
            bmin = glm::min(bmin, Vec2(w.x, w.z));
            bmax = glm::max(bmax, Vec2(w.x, w.z));
        }
        if (bmax.x < lo.x || bmin.x > hi.x || bmax.y < lo.y || bmin.y > hi.y) continue;
        // The bake sees surfaces, not solids, and a box source has no bottom face: a tall box
        // would leave the floor under its top walkable. A closed slab whose bottom face lies just
        // above the ground leaves no headroom there, so the whole footprint is cut out. (The
        // town's obstacles stand upright and unscaled.)
        const float ground = -o.transform().position().y;  // y 0 in the object's frame
        const float bottom = std::max(box->center.y - box->size.y * 0.5f, ground) + kSlabLift;
        const float top = std::max(box->center.y + box->size.y * 0.5f, bottom + kSlabLift);
        std::vector<Vec3> corners;
        for (int i = 0; i < 8; ++i)
            corners.push_back(Vec3(box->center.x + box->size.x * ((i & 1) ? 0.5f : -0.5f), (i & 2) ? top : bottom,
                                   box->center.z + box->size.z * ((i & 4) ? 0.5f : -0.5f)));
        o.AddComponent<engine::navigation::NavMeshSource>().SetTriangles(
            std::move(corners), {0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
                                 2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6});
    }
}

// The walking joystick (left half of the screen) and the pace slider, on a canvas of their
// own under the gameplay UI (hidden with it during the briefing).
engine::ui::Canvas& BuildJoystick(Scene& s, SceneObject& gameplayUi) {
    SceneObject& holder = MakeElement(s, gameplayUi, "Joystick Canvas", Full());
    auto& canvas = holder.AddComponent<engine::ui::Canvas>();
    canvas.sortingOrder = 1;
    SceneObject& area = MakeElement(s, holder, "Touch Area", At(-320, -60, 640, 480));
    area.AddComponent<engine::ui::Image>().color = Color(1, 1, 1, 0.02f);
    auto& stick = area.AddComponent<gameplay::SimpleJoystick>();
    auto& base = MakeImage(s, area, "Joystick Base", At(-120, -120, 160, 160), "UI/joystick base");
    base.color = Color(1, 1, 1, 0.35f);
    auto& knob = MakeImage(s, area, "Joystick Stick", At(-120, -120, 80, 80), "UI/joystick stick");
    knob.color = Color(1, 1, 1, 0.8f);
    // The touch area takes the finger; the drawn stick and base let it through.
    base.raycastTarget = knob.raycastTarget = false;
    stick.JoystickBase = &base;
    stick.Stick = &knob;
    stick.speed_character = &MakeSlider(s, holder, "Pace", At(460, -300, 300, 40), 0.0f);
    return canvas;
}

// The on-screen driving controls: the steering wheel or the left and right buttons, and the
// three pedals.
void BuildDrivingControls(Scene& s, SceneObject& gameplayUi) {
    SceneObject& holder = MakeElement(s, gameplayUi, "Driving Controls", Full());
    auto& controls = holder.AddComponent<vehicle::DrivingControls>();
    auto& wheel = MakeImage(s, holder, "Steering Wheel", At(-480, -200, 240, 240), "UI/steering wheel");
    wheel.object().AddComponent<vehicle::SteeringWheel>();
    controls.steeringWheel = &wheel.object();
    SceneObject& buttons = MakeElement(s, holder, "Steer Buttons", At(-480, -240, 360, 160));
    struct Pedal {
        SceneObject* parent;
        const char* name;
        Place place;
        const char* axis;
        float value;
        const char* label;
    };
    const Pedal pedals[] = {
        {&buttons, "Left Button", At(-90, 0, 140, 140), "Horizontal", -1.0f, "<"},
        {&buttons, "Right Button", At(90, 0, 140, 140), "Horizontal", 1.0f, ">"},
        {&holder, "Accelerate Button", At(540, -220, 140, 180), "Vertical", 1.0f, "Go"},
        {&holder, "Brake Button", At(380, -240, 140, 140), "Brake", 1.0f, "Brake"},
        {&holder, "Handbrake Button", At(380, -90, 140, 100), "Handbrake", 1.0f, "Hand"},
    };
    for (const Pedal& p : pedals) {
        auto& image = MakeImage(s, *p.parent, p.name, p.place, "UI/button");
        image.object().AddComponent<vehicle::DrivingButton>(p.axis, p.value);
        MakeText(s, image.object(), "Label", Full(), p.label, 28);
    }
    controls.steerButtons = &buttons;
    // The player switches between the two modes (kept in the preferences store).
    MakeButton(s, holder, "Wheel Mode Button", At(230, 300, 150, 60), "Wheel", &controls, "SteeringWheelControls");
    MakeButton(s, holder, "Buttons Mode Button", At(400, 300, 150, 60), "Buttons", &controls, "ButtonControls");
}

// The showroom's bus models are drawn (on the driven bus, or parked); the player is the guide
// or the driven bus, so the models give up the player's tag.
void ShowroomModelsAsScenery(SceneObject& models) {
    for (const auto& child : models.children()) child->SetTag("Untagged");
}

SceneObject& BuildBus(Scene& s, const MissionParams& m) {
    SceneObject& bus = vehicle::CreateBus(s, Ground(m.start, kBusHeight), Heading(m.heading));
    // The engine's drone, looped for as long as the level runs.
    auto& engineSound = bus.AddComponent<engine::audio::AudioSource>();
    engineSound.clip = engine::audio::AudioClip::Load(kEngineClip);
    engineSound.volume = 0.5f;
    engineSound.loop = true;
    engineSound.playOnAwake = true;
    // The bus chosen in the showroom is the body drawn on it.
    if (SceneObject* models = s.FindIncludingInactive("model_selection")) {
        ShowroomModelsAsScenery(*models);
        models->SetParent(&bus, false);
        models->transform().SetLocalPosition(Vec3(0.0f, 0.3f, 0.3f));
    }
    if (m.trailerLogs >= 0) {
        SceneObject& van = vehicle::CreateTrailer(s, bus, m.trailerLogs);
        // The three trailer models of the shop; the chosen one is shown. Model 2 is the closed
        // van, which carries no timber (its logs remove themselves).
        SceneObject& models = s.CreateObject("Trailer Models", &van);
        auto& shown = models.AddComponent<gameplay::Trailer_enabled>();
        engine::Handle<SceneObject>* slots[] = {&shown.Trailer0, &shown.Trailer1, &shown.Trailer2};
        for (int i = 0; i < VehicleModels::kTrailers; ++i) {
            SceneObject& model = VehicleModels::Trailer(s, &models, "Trailer" + std::to_string(i), i);
            model.transform().SetLocalPosition(Vec3(0.0f, 0.4f, 0.5f));
            model.SetActive(false);
            *slots[i] = &model;
        }
        for (int i = 1; i <= m.trailerLogs; ++i) {
            SceneObject* log = van.FindChild("Log " + std::to_string(i));
            if (!log) continue;
            log->AddComponent<gameplay::triiger_woods>();
            VehicleModels::Log(s, log, "Log Model", 5.0f).transform().SetLocalPosition(Vec3(0.0f, -0.2f, 0.0f));
        }
    }
    // The chase camera and the fixed views of the camera button, posed by markers on the bus.
    SceneObject& camera = s.CreateObject("Main Camera");
    camera.AddComponent<engine::Camera>();
    auto& chase = camera.AddComponent<vehicle::ChaseCamera>();
    chase.target = &bus;
    auto& views = camera.AddComponent<gameplay::DrivoCamManager>();
    views.carCamera = &chase;
    views.target = &bus;
    auto marker = [&](const char* name, Vec3 at, Vec3 euler) -> SceneObject& {
        SceneObject& o = s.CreateObject(name, &bus);
        o.transform().SetLocalPosition(at);
        o.transform().SetLocalRotation(engine::Euler(euler));
        return o;
    };
    views.up_camera =
        &marker("Up Camera", {0.0f, 14.0f, -8.0f}, {55.0f, 0.0f, 0.0f}).AddComponent<gameplay::Up_Camera>();
    views.left_cam =
        &marker("Left Camera", {-8.0f, 3.0f, 0.0f}, {10.0f, 90.0f, 0.0f}).AddComponent<gameplay::left_Camera>();
    views.right_cam =
        &marker("Right Camera", {8.0f, 3.0f, 0.0f}, {10.0f, -90.0f, 0.0f}).AddComponent<gameplay::right_Camera>();
    views.cockpitCamera =
        &marker("Cockpit Camera", {-0.6f, 2.4f, 5.2f}, {5.0f, 0.0f, 0.0f}).AddComponent<gameplay::DrivoCockpitCamera>();
    views.wheelCamera =
        &marker("Wheel Camera", {1.7f, 0.5f, 2.0f}, {0.0f, 0.0f, 0.0f}).AddComponent<gameplay::DrivoWheelCamera>();
    return bus;
}

// The destination volume with its marker; a bay adds the parking bay, a ring the HUD ring.
SceneObject& BuildGoal(Scene& s, const MissionParams& m, SceneObject* canvas, SceneObject* gameplayUi) {
    const bool bay = m.goal == GoalKind::Bay;
    const Vec3 size = bay ? Vec3(8.0f, 4.0f, 8.0f) : Vec3(5.0f, 4.0f, 5.0f);
    SceneObject& goal = TownBuilder::Volume(s, nullptr, "Destination", Ground(m.goalAt, 2.0f), size);
    goal.SetTag("Destination");
    goal.AddComponent<engine::audio::AudioSource>().playOnAwake = false;
    goal.AddComponent<gameplay::destination>().canvas = canvas;
    SceneObject& marker = MakeBoxModel(s, &goal, bay ? "Parking Bay" : "Destination Marker",
                                       Vec3(size.x, 0.03f, size.z), bay ? Color(1, 0, 0) : Color(1.0f, 0.85f, 0.1f));
    marker.transform().SetLocalPosition(Vec3(0.0f, -1.97f, 0.0f));
    if (bay) marker.AddComponent<gameplay::parking>();
    if (m.goal == GoalKind::Ring && gameplayUi) {
        auto& ring = MakeImage(s, *gameplayUi, "Destination Ring", At(0, 200, 120, 120), "UI/ring");
        ring.type = engine::ui::Image::Type::Filled;
        ring.object().AddComponent<gameplay::destination_circle>();
    }
    return goal;
}

// The arrow over the player that turns towards the destination.
void BuildArrow(Scene& s, SceneObject& player, SceneObject& goal, float height) {
    SceneObject& arrow = s.CreateObject("Destination Arrow", &player);
    arrow.transform().SetLocalPosition(Vec3(0.0f, height, 0.0f));
    MakeBoxModel(s, &arrow, "Arrow Shaft", Vec3(0.15f, 0.15f, 0.9f), Color(0.1f, 0.9f, 0.2f));
    MakeBoxModel(s, &arrow, "Arrow Head", Vec3(0.45f, 0.15f, 0.3f), Color(0.1f, 0.9f, 0.2f))
        .transform()
        .SetLocalPosition(Vec3(0.0f, 0.0f, 0.55f));
    auto& pointer = arrow.AddComponent<gameplay::ArrowPointer>();
    pointer.L1_target = &goal;
    pointer.RotationSpeed = 4.0f;
}

void BuildHazards(Scene& s, const MissionParams& m) {
    for (const Vec2& p : m.obstacles) {
        SceneObject& o = TownBuilder::Volume(s, nullptr, "Obstacle", Ground(p, 0.75f), Vec3(3.0f, 1.5f, 1.0f));
        o.SetTag("Obsticle");
        o.AddComponent<gameplay::trigger>();
        MakeBoxModel(s, &o, "Barrier", Vec3(3.0f, 1.5f, 1.0f), Color(1.0f, 0.45f, 0.0f))
            .transform()
            .SetLocalPosition(Vec3(0.0f, -0.75f, 0.0f));
    }
    for (const WaterArea& w : m.water) {
        SceneObject& o =
            TownBuilder::Volume(s, nullptr, "Water", Ground(w.centre, 0.3f), Vec3(w.size.x, 1.6f, w.size.y));
        o.AddComponent<gameplay::water_trigger>();
        MakeBoxModel(s, &o, "Water Surface", Vec3(w.size.x, 0.05f, w.size.y), Color(0.1f, 0.4f, 0.85f))
            .transform()
            .SetLocalPosition(Vec3(0.0f, -0.28f, 0.0f));
    }
    for (const Vec2& p : m.props)
        TownBuilder::SolidBox(s, nullptr, "Crate", Ground(p), Vec3(1.5f, 1.5f, 1.5f), Color(0.6f, 0.45f, 0.25f));
}

// AI cars spread evenly round the ring road's loop, each with its stop sensor and wheels. The
// loop's corners are joined by waypoints at most kTrafficSpacing apart: a car glides towards
// its next waypoint, so their spacing sets its pace (a town pace, not a sprint down a 200 m leg).
constexpr float kTrafficSpacing = 40.0f;

void BuildTraffic(Scene& s, int cars) {
    if (cars <= 0) return;
    SceneObject& traffic = s.CreateObject("Traffic");
    std::vector<Vec2> loop;
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = TownBuilder::kTrafficLoop[i], b = TownBuilder::kTrafficLoop[(i + 1) % 4];
        const int parts = std::max(1, static_cast<int>(std::ceil(glm::distance(a, b) / kTrafficSpacing)));
        for (int k = 0; k < parts; ++k)
            loop.push_back(glm::mix(a, b, static_cast<float>(k) / static_cast<float>(parts)));
    }
    const int n = static_cast<int>(loop.size());
    std::vector<SceneObject*> waypoints;
    for (int i = 0; i < n; ++i) {
        SceneObject& w = s.CreateObject("Waypoint " + std::to_string(i + 1), &traffic);
        w.transform().SetPosition(Ground(loop[static_cast<std::size_t>(i)]));
        waypoints.push_back(&w);
    }
    auto point = [&](int i) { return loop[static_cast<std::size_t>(i % n)]; };
    float perimeter = 0.0f;
    for (int i = 0; i < n; ++i) perimeter += glm::distance(point(i), point(i + 1));
    auto spin = std::make_shared<anim::AnimationClip>("spin", 0.5f, true);
    spin->AddRotation("", {{0.0f, engine::Quat(1, 0, 0, 0)},
                           {0.25f, engine::AngleAxis(180.0f, Vec3(1, 0, 0))},
                           {0.5f, engine::AngleAxis(359.0f, Vec3(1, 0, 0))}});
    const Color colours[] = {{0.8f, 0.1f, 0.1f}, {0.1f, 0.5f, 0.9f}, {0.95f, 0.95f, 0.95f}, {0.1f, 0.6f, 0.2f}};
    for (int c = 0; c < cars; ++c) {
        // Walk the loop to this car's share of the perimeter.
        float along = perimeter * static_cast<float>(c) / static_cast<float>(cars);
        int leg = 0;
        for (; leg < n; ++leg) {
            const float l = glm::distance(point(leg), point(leg + 1));
            if (along < l) break;
            along -= l;
        }
        leg %= n;
        const Vec2 a = point(leg), b = point(leg + 1);
        const Vec2 dir = glm::normalize(b - a);
        const Vec2 at = a + dir * along;
        SceneObject& car =
            MakeBoxModel(s, &traffic, "AI Car " + std::to_string(c + 1), Vec3(2.0f, 1.5f, 4.0f), colours[c % 4]);
        car.SetTag("AICars");
        car.transform().SetPositionAndRotation(Ground(at), engine::LookAlong(Vec3(dir.x, 0, dir.y), Vec3(0, 1, 0)));
        auto& box = car.AddComponent<engine::BoxCollider>();
        box.size = Vec3(2.0f, 1.5f, 4.0f);
        box.center = Vec3(0.0f, 0.75f, 0.0f);
        car.AddComponent<engine::Rigidbody>().isKinematic = true;
        auto& ai = car.AddComponent<gameplay::check_AI_car>();
        for (SceneObject* w : waypoints) ai.target.emplace_back(w);
        ai.current_way_point = (leg + 1) % n;
        SceneObject& sensor = s.CreateObject("Stop Sensor", &car);
        sensor.transform().SetLocalPosition(Vec3(0.0f, 0.75f, 3.5f));
        auto& sensorBox = sensor.AddComponent<engine::BoxCollider>();
        sensorBox.size = Vec3(1.5f, 1.0f, 3.0f);
        sensorBox.isTrigger = true;
        sensor.AddComponent<gameplay::triggers_object>().script_AI = &ai;
        for (const Vec3& local :
             {Vec3(-1.0f, 0.0f, -2.0f), Vec3(1.0f, 0.0f, -2.0f), Vec3(-1.0f, 0.0f, 1.3f), Vec3(1.0f, 0.0f, 1.3f)}) {
            SceneObject& wheel = MakeBoxModel(s, &sensor, "Wheel", Vec3(0.25f, 0.7f, 0.7f), Color(0.05f, 0.05f, 0.05f));
            wheel.SetTag("Wheel");
            wheel.transform().SetLocalPosition(local + Vec3(0.0f, -0.75f, -3.5f));
            auto& clips = wheel.AddComponent<anim::ClipPlayer>();
            clips.AddClip(spin);
            clips.clip = "spin";
            clips.playAutomatically = true;
        }
    }
}

// The ring road's two traffic lights: a red volume on the lane before the crossing with its
// stop line for the AI cars, a lamp for each colour.
void BuildLights(Scene& s) {
    for (int i = 0; i < 2; ++i) {
        const Vec2 p = TownBuilder::kLights[i];
        const float back = i == 0 ? -6.0f : 6.0f;  // the lane's approach side
        SceneObject& light = s.CreateObject("Traffic Light " + std::to_string(i + 1));
        light.transform().SetPosition(Ground(p));
        auto& control = light.AddComponent<gameplay::halo_control>();
        MakeBoxModel(s, &light, "Pole", Vec3(0.3f, 4.0f, 0.3f), Color(0.2f, 0.2f, 0.2f))
            .transform()
            .SetLocalPosition(Vec3(0.0f, 0.0f, i == 0 ? -4.0f : 4.0f));
        SceneObject& red =
            TownBuilder::Volume(s, &light, "Red Halo", Ground(p + Vec2(back, 0.0f), 1.0f), Vec3(10.0f, 2.0f, 5.0f));
        red.AddComponent<gameplay::redhalo>();
        SceneObject& line = TownBuilder::Volume(s, &red, "Stop Line", Ground(p, 1.0f), Vec3(1.0f, 2.0f, 5.0f));
        line.SetTag("Obsticle");
        MakeBoxModel(s, &red, "Red Lamp", Vec3(0.5f, 0.5f, 0.5f), Color(1, 0, 0))
            .transform()
            .SetPosition(Ground(p + Vec2(0.0f, i == 0 ? -4.0f : 4.0f), 4.0f));
        SceneObject& green = MakeBoxModel(s, &light, "Green Halo", Vec3(0.5f, 0.5f, 0.5f), Color(0, 1, 0));
        green.transform().SetLocalPosition(Vec3(0.0f, 3.4f, i == 0 ? -4.0f : 4.0f));
        green.SetActive(false);
        control.red_Halo = &red;
        control.Green_Halo = &green;
    }
}

// The hotel room's door, swung by its clips; with `volumes` the "Outer" and "Inner" volumes
// that open it when the guide walks up.
void BuildHotelDoor(Scene& s, bool volumes) {
    const Vec2 d = TownBuilder::kHotelDoor;
    SceneObject& hinge = s.CreateObject("Hotel Door");
    hinge.transform().SetPosition(Ground(d + Vec2(-2.0f, 0.0f)));
    MakeBoxModel(s, &hinge, "Door Panel", Vec3(4.0f, 3.0f, 0.1f), Color(0.45f, 0.25f, 0.1f))
        .transform()
        .SetLocalPosition(Vec3(2.0f, 0.0f, 0.0f));
    auto& clips = hinge.AddComponent<anim::ClipPlayer>();
    for (const auto& [name, degrees] : {std::pair{"door", -90.0f}, std::pair{"door 2", 90.0f}}) {
        auto clip = std::make_shared<anim::AnimationClip>(name, 1.0f);
        clip->AddRotation("", {{0.0f, engine::Quat(1, 0, 0, 0)}, {1.0f, engine::AngleAxis(degrees, Vec3(0, 1, 0))}});
        clips.AddClip(clip);
    }
    hinge.AddComponent<gameplay::door>();
    if (!volumes) return;
    for (const auto& [name, dz] : {std::pair{"Outer", -3.0f}, std::pair{"Inner", 3.0f}}) {
        SceneObject& v =
            TownBuilder::Volume(s, nullptr, name, Ground(d + Vec2(0.0f, dz), 1.0f), Vec3(4.0f, 2.0f, 2.0f));
        v.AddComponent<gameplay::door_in>().Door = &hinge;
    }
}

// The zoo's chain: checkpoints visited in order, each leading on to the next by its arrow; the
// last leads to the destination, which waits inactive until then.
void BuildZooChain(Scene& s, SceneObject& goal) {
    constexpr int n = 3;
    SceneObject* points[n];
    SceneObject* arrows[n + 1];
    for (int i = 0; i < n; ++i) {
        const Vec2 p = TownBuilder::kZooPoints[i];
        points[i] = &TownBuilder::Volume(s, nullptr, "Zoo Point " + std::to_string(i + 1), Ground(p, 1.0f),
                                         Vec3(4.0f, 2.0f, 4.0f));
        points[i]->AddComponent<engine::audio::AudioSource>().playOnAwake = false;
        MakeBoxModel(s, points[i], "Zoo Point Marker", Vec3(4.0f, 0.03f, 4.0f), Color(0.2f, 0.9f, 0.9f))
            .transform()
            .SetLocalPosition(Vec3(0.0f, -0.97f, 0.0f));
    }
    for (int i = 0; i <= n; ++i) {
        const Vec2 p =
            i < n ? TownBuilder::kZooPoints[i] : Vec2(goal.transform().position().x, goal.transform().position().z);
        arrows[i] = &MakeBoxModel(s, nullptr, "Zoo Arrow " + std::to_string(i + 1), Vec3(0.6f, 0.6f, 1.6f),
                                  Color(1.0f, 0.2f, 0.8f));
        arrows[i]->transform().SetPosition(Ground(p, 3.0f));
    }
    for (int i = 0; i < n; ++i) {
        auto& z = points[i]->AddComponent<gameplay::zoopoints>();
        z.next_obj = i + 1 < n ? points[i + 1] : &goal;
        z.pre_arrow = arrows[i];
        z.next_arrow = arrows[i + 1];
    }
    for (int i = 1; i < n; ++i) points[i]->SetActive(false);
    for (int i = 1; i <= n; ++i) arrows[i]->SetActive(false);
    goal.SetActive(false);
}

// The airliner at the end of the runway; landing, it glides in along the runway to its stop,
// and the airport's arrival volume lets the passengers out 3 s after it arrives.
void BuildAirliner(Scene& s, bool lands, SceneObject* passengers, engine::ui::Canvas* joystick) {
    SceneObject& plane = s.CreateObject("Airplane Animated");
    const Vec3 stop = Ground(TownBuilder::kPlaneStop);
    plane.transform().SetPositionAndRotation(stop, Heading(90.0f));
    MakeBoxModel(s, &plane, "Fuselage", Vec3(4.0f, 4.0f, 30.0f), Color(0.95f, 0.95f, 0.98f))
        .transform()
        .SetLocalPosition(Vec3(0, 1, 0));
    MakeBoxModel(s, &plane, "Wings", Vec3(28.0f, 0.5f, 5.0f), Color(0.8f, 0.8f, 0.85f))
        .transform()
        .SetLocalPosition(Vec3(0, 2, 1));
    MakeBoxModel(s, &plane, "Tail", Vec3(0.5f, 5.0f, 3.0f), Color(0.1f, 0.3f, 0.7f))
        .transform()
        .SetLocalPosition(Vec3(0, 4, -13));
    auto& body = plane.AddComponent<engine::BoxCollider>();
    body.size = Vec3(4.0f, 4.0f, 30.0f);
    body.center = Vec3(0.0f, 3.0f, 0.0f);
    plane.AddComponent<engine::Rigidbody>().isKinematic = true;
    SceneObject& stair = MakeBoxModel(s, nullptr, "Stair", Vec3(2.0f, 3.0f, 6.0f), Color(0.9f, 0.9f, 0.3f));
    stair.transform().SetPosition(Ground(TownBuilder::kStair + Vec2(0.0f, -4.0f)));
    if (!lands) return;
    auto landing = std::make_shared<anim::AnimationClip>("landing", 6.0f);
    landing->AddPosition(
        "", {{0.0f, stop + Vec3(-190.0f, 30.0f, 0.0f)}, {3.0f, stop + Vec3(-70.0f, 0.0f, 0.0f)}, {6.0f, stop}});
    auto& clips = plane.AddComponent<anim::ClipPlayer>();
    clips.AddClip(landing);
    clips.clip = "landing";
    clips.playAutomatically = true;
    plane.transform().SetPosition(stop + Vec3(-190.0f, 30.0f, 0.0f));
    SceneObject& arrival =
        TownBuilder::Volume(s, nullptr, "Airport Arrival", stop + Vec3(0.0f, 3.0f, 0.0f), Vec3(20.0f, 8.0f, 20.0f));
    auto& a = arrival.AddComponent<gameplay::airplain>();
    a.stair = &stair;
    a.characters = passengers;
    a.joystick = joystick;
    stair.SetActive(false);
}

}  // namespace

void MissionWorld::Build(Scene& s, const MissionParams& m) {
    // The surroundings, copied from their template when the level starts.
    s.CreateObject("Level Environment").AddComponent<gameplay::checkenv>();
    TownBuilder::Build(s);
    SceneObject* canvas = s.FindIncludingInactive("Canvas");
    SceneObject* gameplayUi = s.FindIncludingInactive("GamePlayUI");
    if (!canvas) engine::Log::Error("Mission world: the scene has no \"Canvas\"; the destination types no text");

    engine::ui::Canvas* joystick = nullptr;
    SceneObject* passengers = nullptr;
    SceneObject* player = nullptr;
    if (m.guideIsPlayer) {
        SceneObject& guide = BuildGuide(s, m);
        player = &guide;
        // Walking scenes and the last scene, whose guide walks to the farewell, have the joystick.
        const bool walks = m.kind == MissionKind::Walking || m.scene == GameScenes::kLastMission;
        if (walks && gameplayUi) joystick = &BuildJoystick(s, *gameplayUi);
        if (m.airliner) {
            passengers = &s.CreateObject("Tourists");
            BuildTourists(s, m, guide, false, passengers, Ground(TownBuilder::kStair));
            passengers->SetActive(false);
        } else {
            BuildTourists(s, m, guide, m.tourists, nullptr, Vec3(0.0f));
        }
        SceneObject* rig = s.FindIncludingInactive("MultipurposeCameraRig");
        if (!rig) rig = &s.CreateObject("Camera Rig");
        BuildGuideCamera(s, *rig, guide);
        if (SceneObject* models = s.FindIncludingInactive("model_selection")) {
            ShowroomModelsAsScenery(*models);
            if (m.hasParked) {
                // Standing on its wheels, which reach below the model's origin.
                const float lift = VehicleModels::kBusWheelDepth;
                models->transform().SetPositionAndRotation(Ground(m.parkedAt, lift), Heading(m.parkedHeading));
                // The parked bus is solid down to the ground: the guide walks round it.
                for (const auto& bus : models->children()) {
                    auto& body = bus->AddComponent<engine::BoxCollider>();
                    body.size = kParkedBus + Vec3(0.0f, lift, 0.0f);
                    body.center = Vec3(0.0f, (kParkedBus.y - lift) * 0.5f, 0.0f);
                }
            }
        }
    } else {
        player = &BuildBus(s, m);
        if (gameplayUi) BuildDrivingControls(s, *gameplayUi);
    }
    SceneObject& goal = BuildGoal(s, m, canvas, gameplayUi);
    BuildArrow(s, *player, goal, m.guideIsPlayer ? 2.6f : 4.5f);
    BuildHazards(s, m);
    BuildTraffic(s, m.traffic);
    if (m.lights) BuildLights(s);
    if (m.area == "hotel") BuildHotelDoor(s, m.doors);
    if (m.zoo) BuildZooChain(s, goal);
    if (m.area == "airport") BuildAirliner(s, m.airliner, passengers, joystick);
    if (m.guideIsPlayer) BuildWalkArea(s, m);
}

void MissionWorld::Build(Scene& s) {
    // A silent stand-in for the arrival sound until the resources hold one.
    if (!engine::audio::AudioClip::Available(gameplay::destination::kClip))
        engine::audio::AudioClip::Register(gameplay::destination::kClip,
                                           engine::audio::AudioClip::Silent(gameplay::destination::kClip, 1.0f));
    const MissionTable table = MissionTable::Load(s.engine().resources());
    if (const MissionParams* m = table.Find(s.buildIndex())) {
        Build(s, *m);
        return;
    }
    engine::Log::Error("Mission world: the mission table has no scene " + std::to_string(s.buildIndex()));
}

}  // namespace scenes
