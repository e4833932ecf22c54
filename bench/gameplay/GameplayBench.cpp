// Whole headless frames (1/60 s; physics steps, navigation, every hook and timer included) of
// two level fixtures:
//   Driving  a road, 20 AI cars on five loops with stop sensors and spinning wheels, two
//            traffic lights, the bus (the vehicle package's) circling with its trailer and 8 logs,
//            the destination and its bay
//   Walking  a floor on the navigation mesh, the guide driven by the held joystick, two
//            tourists following it, 10 animals on idle timers, the destination
// Each benchmark warms its level up for 3 s of game time before measuring.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/controls/AxisRegistry.h"
#include "engine/controls/PointerInput.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "game_shell/GameManager.h"
#include "gameplay/AnimParams.h"
#include "gameplay/SimpleJoystick.h"
#include "gameplay/alasourus_anim.h"
#include "gameplay/animationss.h"
#include "gameplay/check_AI_car.h"
#include "gameplay/destination.h"
#include "gameplay/halo_control.h"
#include "gameplay/nav.h"
#include "gameplay/parking.h"
#include "gameplay/redhalo.h"
#include "gameplay/triggers_object.h"
#include "gameplay/triiger_woods.h"
#include "tests/gameplay/LevelBuilders.h"
#include "tests/support/HeadlessEngine.h"
#include "tests/support/UiPointers.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleFactory.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using gameplay::testing::Body;
using gameplay::testing::MakeBox;

// The same step serves the warm-up and the timed loops, so the measured frames continue the motion
// at the pace it settled at.
constexpr double kFrame = testsupport::kFrameTime;

// Builds a new controller on every call, so the guide and each tourist own one. Callers pass the
// parameter names because the guide's and the tourists' components use different ones. Only toWalk
// drives the transitions below.
std::shared_ptr<engine::animation::AnimatorController> Walker(const char* toWalk, const char* toRun) {
    auto c = std::make_shared<engine::animation::AnimatorController>();
    c->AddBool(toWalk);
    c->AddBool(toRun);
    // Held by reference so that the states and transitions land in the controller's own layer, not
    // in a copy.
    auto& l = c->AddLayer("Base");
    l.AddState("Idle");
    l.AddState("Walk");
    l.AddTransition("Idle", "Walk", {{toWalk, true}}, 0.2f);
    l.AddTransition("Walk", "Idle", {{toWalk, false}}, 0.2f);
    return c;
}

// Holds the bus on a steady turn at part throttle, so it circles on the road.
class CircleDriver : public engine::Component {
public:
    float throttle = 0.4f;
    float steer = 1.0f;
    // Writes the input anew in every physics step. An object without a VehicleController is passed
    // over silently. BuildDriving turns readInput off on the bus, leaving the controller to these
    // values.
    void OnPhysicsStep() override {
        if (auto* car = object().GetComponent<vehicle::VehicleController>()) {
            car->input.throttle = throttle;
            car->input.steer = steer;
        }
    }
};

// Scene builder that BM_DrivingFrame registers under number 5. Objects that others refer to come
// first: cars before their sensors, the bus before its trailer, the canvas before the destination.
void BuildDriving(engine::Scene& s) {
    gameplay::testing::MakeRoadMesh(s, 400.0f, 80);
    // Five rectangular loops, four cars on each.
    auto spin = std::make_shared<engine::animation::AnimationClip>("spin", 0.5f, true);
    for (int loop = 0; loop < 5; ++loop) {
        // Left edges fall at -150, -90, -30, 30 and 90. Each loop is 40 wide, so 20 m stay free
        // between neighbours.
        const float x0 = -150.0f + 60.0f * loop;
        // Listed in order round the rectangle. The same indices give the cars' starting places and
        // their waypoints, so reordering them changes the route.
        const Vec3 corners[] = {{x0, 1, -100}, {x0 + 40, 1, -100}, {x0 + 40, 1, 100}, {x0, 1, 100}};
        for (int k = 0; k < 4; ++k) {
            const std::string name = "AI Car " + std::to_string(loop) + "." + std::to_string(k);
            SceneObject& car = MakeBox(s, name, {corners[k], {2, 1.5f, 4}, false, Body::Kinematic, "AICars"});
            auto& ai = car.AddComponent<gameplay::check_AI_car>();
            // Index of the corner after the one the car starts on: car 0 gets 1, and car 3 wraps
            // round to 0. It relies on target being filled in the order of corners.
            ai.current_way_point = (k + 1) % 4;
            for (int w = 0; w < 4; ++w) {
                // Each car gets four waypoint objects of its own, 80 in all over the 20 cars, and
                // they count towards the scene's size.
                SceneObject& wp = s.CreateObject(name + " waypoint");
                wp.transform().SetPosition(corners[w]);
                ai.target.emplace_back(&wp);
            }
            // The car is 4 long, so its front face is 2 ahead of its centre. The sensor is 3 long
            // and centred 3.5 ahead, so it spans 2 to 5 and begins just where the body ends.
            SceneObject& sensor = MakeBox(s, "Sensor", {corners[k] + Vec3(0, 0, 3.5f), {1.5f, 1, 3}, true}, &car);
            // The trigger sits on the child object and the driving script on the car, so the
            // sensor needs this link to reach the script.
            sensor.AddComponent<gameplay::triggers_object>().script_AI = &ai;
            for (const char* w : {"Wheel L", "Wheel R"}) {
                // The wheels are children of the sensor, not of the car directly. Each has its own
                // player, but all of them share the one spin clip.
                SceneObject& wheel = s.CreateObject(w, &sensor);
                wheel.SetTag("Wheel");
                auto& clips = wheel.AddComponent<engine::animation::ClipPlayer>();
                clips.AddClip(spin);
                clips.clip = "spin";
                clips.playAutomatically = true;
            }
        }
    }
    // Two traffic lights across the first and the last loop.
    for (int i = 0; i < 2; ++i) {
        // These are the left edges of loops 0 and 4 (-150 + 60 * 4 = 90), so each light stands
        // over a side that cars drive along.
        const float x = i == 0 ? -150.0f : 90.0f;
        SceneObject& light = s.CreateObject("Light " + std::to_string(i));
        auto& control = light.AddComponent<gameplay::halo_control>();
        // Covers z from -11 to -1, and 6 m across, wider than the 2 m cars. The stop line below
        // covers z from 0 to 1 and is a child of this object.
        SceneObject& red = MakeBox(s, "Red", {{x, 1, -6}, {6, 4, 10}, true}, &light);
        red.AddComponent<gameplay::redhalo>();
        MakeBox(s, "Stop line", {{x, 1, 0.5f}, {6, 4, 1}, true, Body::Static, "Obsticle"}, &red);
        SceneObject& green = s.CreateObject("Green", &light);
        // Red is left active and green starts inactive, so the light begins on red.
        green.SetActive(false);
        control.red_Halo = &red;
        control.Green_Halo = &green;
    }
    // The bus and its trailer with eight logs, circling beside the traffic.
    SceneObject& bus = vehicle::CreateBus(s, {0, 0.62f, -250});
    bus.GetComponent<vehicle::VehicleController>()->readInput = false;
    bus.AddComponent<CircleDriver>();
    SceneObject& van = vehicle::CreateTrailer(s, bus, 8);
    // The logs are named from 1, not 0. FindChild's result is used unchecked, so the loop's limit
    // has to match the 8 passed to CreateTrailer.
    for (int i = 1; i <= 8; ++i) van.FindChild("Log " + std::to_string(i))->AddComponent<gameplay::triiger_woods>();
    SceneObject& canvas = gameplay::testing::MakeLevelCanvas(s);
    // At x = 170 the destination lies beyond the last loop, whose right side is at 130.
    gameplay::testing::MakeDestination(s, {170, 2, 150}, {12, 4, 12}, &canvas);
    SceneObject& bay = s.CreateObject("Bay");
    bay.AddComponent<engine::Renderer>();
    bay.AddComponent<gameplay::parking>();
}

// The log capture and the physics world exist before StartScene, so they are in place when the
// level is built. The counters after the loop show whether the level really did its work, since a
// stuck bus or idle cars would make the frame time meaningless.
void BM_DrivingFrame(benchmark::State& state) {
    engine::LogCapture log;  // muted; counts what the level reported
    engine::Engine e(testsupport::HeadlessOptions());
    engine::PhysicsWorld physics(e);
    e.scenes().Register(5, "Driving", BuildDriving);
    e.StartScene(5);
    e.RunFor(3.0, kFrame);
    // Low starts huge and high hugely negative, so the first sample replaces both.
    Vec3 busLow(1e9f), busHigh(-1e9f);
    for (auto _ : state) {
        e.Frame(kFrame);
        // The lookup by name and the two comparisons run inside the timed loop, so their small
        // cost is part of the reported frame time.
        const Vec3 p = e.scene().Find("Bus")->transform().position();
        busLow = glm::min(busLow, p);
        busHigh = glm::max(busHigh, p);
    }
    // What the level did while measured: cars held by a sensor or a light, the bus's travel.
    int stopped = 0;
    // A snapshot after the last frame, not a total over the run.
    for (auto* car : e.scene().FindObjectsOfType<gameplay::check_AI_car>()) stopped += car->stop;
    state.counters["cars"] = static_cast<double>(e.scene().FindObjectsOfType<gameplay::check_AI_car>().size());
    state.counters["cars_stopped_at_end"] = stopped;
    state.counters["bus_x_range"] = busHigh.x - busLow.x;
    state.counters["bus_z_range"] = busHigh.z - busLow.z;
    // The bus is created at y = 0.62, so a value far below that means it fell off the road.
    state.counters["bus_y_low"] = busLow.y;
    state.counters["trailer_to_bus_m"] =
        glm::distance(e.scene().Find("Bus")->transform().position(), e.scene().Find("Van")->transform().position());
    state.counters["game_over"] = game_shell::GameManager::GameOver;
    // The capture began before the warm-up, so these totals include the first 3 s. The search
    // texts must match the level's log messages exactly.
    state.counters["sensor_stops"] = static_cast<double>(log.Count("stoped"));
    state.counters["light_switches"] = static_cast<double>(log.Count("on == True") + log.Count("on == False"));
    // These flags are static and outlive the engine. The library may call this function several
    // times while choosing an iteration count, and a flag left set would carry into the next call.
    game_shell::GameManager::GameOver = game_shell::GameManager::LevelCleared = false;
}
// The 2 s minimum applies to the timed loop. Every call also builds the level again and repeats
// the warm-up, which are not timed.
BENCHMARK(BM_DrivingFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BuildWalking(engine::Scene& s) {
    // Centred at -0.1 and 0.2 thick, so its top is at y = 0, the height at which the guide,
    // tourists and animals are placed.
    SceneObject& floor = MakeBox(s, "Floor", {{0, -0.1f, 0}, {120, 0.2f, 120}});
    auto& source = floor.AddComponent<engine::navigation::NavMeshSource>();
    // Repeats the floor box's size. Change both together, or the walkable area and the physical
    // floor will differ.
    source.SetBox({120, 0.2f, 120});
    source.walkable = true;
    // The guide and its hips.
    SceneObject& guide = s.CreateObject("Guide");
    guide.SetTag("Player");
    guide.transform().SetPosition({0, 0, -40});
    guide.AddComponent<engine::animation::Animator>(
        Walker(gameplay::params::idle_to_walk, gameplay::params::walk_to_run));
    SceneObject& hips = s.CreateObject("mixamorig:Hips", &guide);
    hips.transform().SetLocalPosition({0, 1, 0});
    hips.AddComponent<engine::CapsuleCollider>();
    // Kinematic, so gravity does not pull the hips away from the guide they hang under.
    hips.AddComponent<engine::Rigidbody>().isKinematic = true;
    // The joystick.
    SceneObject& canvas = s.CreateObject("Joystick canvas");
    canvas.AddComponent<engine::ui::Canvas>();
    SceneObject& area = s.CreateObject("Touch area", &canvas);
    area.AddComponent<engine::ui::RectTransform>().StretchFull();
    area.AddComponent<engine::ui::Image>();
    auto& stick = area.AddComponent<gameplay::SimpleJoystick>();
    for (const char* name : {"Base", "Stick"}) {
        SceneObject& o = s.CreateObject(name, &area);
        // The last vector, 150, 150, is also the point that BM_WalkingFrame presses, so the touch
        // begins at the centre of the stick.
        o.AddComponent<engine::ui::RectTransform>(Vec2(0.0f, 0.0f), Vec2(80.0f, 80.0f), Vec2(150.0f, 150.0f));
        (std::string(name) == "Base" ? stick.JoystickBase : stick.Stick) = &o.AddComponent<engine::ui::Image>();
    }
    SceneObject& pace = s.CreateObject("Pace", &canvas);
    pace.AddComponent<engine::ui::RectTransform>(Vec2(1.0f, 0.0f), Vec2(200.0f, 40.0f), Vec2(-150.0f, 50.0f));
    stick.speed_character = &pace.AddComponent<engine::ui::Slider>();
    stick.speed_character->SetValue(1.0f);  // the fastest pace
    // Two tourists on the navigation mesh.
    for (int i = 0; i < 2; ++i) {
        SceneObject& t = s.CreateObject(i == 0 ? "Girl" : "Boy");
        // The tourists start at x = -2 and 2, 4 m behind the guide, which is farther than their
        // stopping distance of 2.
        t.transform().SetPosition({-2.0f + 4.0f * i, 0, -44});
        t.AddComponent<engine::navigation::NavMeshAgent>().stoppingDistance = 2.0f;
        t.AddComponent<engine::animation::Animator>(Walker(gameplay::params::idle2walk, gameplay::params::walk2run));
        t.AddComponent<gameplay::nav>().target = &guide;
    }
    // Ten animals on idle timers.
    const char* names[] = {"ZEBRA", "ELEPHANT", "GOAT", "GOAT1", "ZEBRA"};
    for (int i = 0; i < 10; ++i) {
        // names has five entries and is read only for i below 5. The others become Dino 5 to Dino
        // 9.
        SceneObject& a = s.CreateObject(i < 5 ? names[i] : "Dino " + std::to_string(i));
        a.transform().SetPosition({-40.0f + 8.0f * i, 0, 30});
        auto& clips = a.AddComponent<engine::animation::ClipPlayer>();
        for (const char* clip : {"idle", "idleLookAround", "idleEat", "angry1"})
            clips.AddClip(std::make_shared<engine::animation::AnimationClip>(clip, 1.5f));
        if (i < 5)
            a.AddComponent<gameplay::animationss>();
        else
            a.AddComponent<gameplay::alasourus_anim>();
    }
    SceneObject& levelCanvas = gameplay::testing::MakeLevelCanvas(s);
    // The guide starts 95 m away and circles near its start, so it stays clear of the destination
    // while frames are measured.
    gameplay::testing::MakeDestination(s, {0, 1, 55}, {6, 4, 6}, &levelCanvas);
}

void BM_WalkingFrame(benchmark::State& state) {
    engine::Log::SetMuted(true);
    // The axes are held in static state that survives the engine, so they are cleared before the
    // level creates its joystick.
    engine::controls::AxisRegistry::Global().Reset();
    gameplay::SimpleJoystick::HorizintalAxis.reset();
    gameplay::SimpleJoystick::VerticalAxis.reset();
    engine::Engine e(testsupport::HeadlessOptions());
    engine::PhysicsWorld physics(e);
    engine::navigation::NavigationSystem navigation(e);
    // Set before StartScene so that the mesh for this level is baked with it.
    navigation.settings.cellSize = 0.5f;
    engine::ui::UiSystem ui(e);
    engine::controls::PointerInput pointers(e, testsupport::UiPointerRaycast);
    engine::ScriptedInput input;
    e.SetInputSource(&input);
    e.scenes().Register(3, "Walking", BuildWalking);
    e.StartScene(3);
    // Runs a frame before the press so that the touch area is already there to receive it.
    e.Frame(kFrame);
    // Hold the stick right and a little up: the guide runs round a circle of about 8 m.
    input.PointerDown({150, 150});
    // A frame between press and move lets the press register at the centre first. The move is then
    // a drag of 47.5 right and 15 up, and as no release follows, the stick stays held throughout
    // the measurement.
    e.Frame(kFrame);
    input.PointerMove({197.5f, 165});
    e.RunFor(3.0, kFrame);
    for (auto _ : state) e.Frame(kFrame);
    state.counters["agents"] = static_cast<double>(navigation.agentCount());
    // About 4.5 m at the start (2 across, 4 along). A much larger value means the girl is not
    // keeping up.
    state.counters["guide_from_girl_m"] =
        glm::distance(e.scene().Find("Guide")->transform().position(), e.scene().Find("Girl")->transform().position());
    state.counters["guide_walking"] = gameplay::SimpleJoystick::drag_bool;
    // The constant repeats the guide's starting position from BuildWalking and must change with
    // it.
    state.counters["guide_from_start_m"] =
        glm::distance(e.scene().Find("Guide")->transform().position(), Vec3(0, 0, -40));
    engine::controls::AxisRegistry::Global().Reset();
    engine::Log::SetMuted(false);
}
BENCHMARK(BM_WalkingFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
