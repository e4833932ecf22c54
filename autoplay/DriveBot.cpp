#include "autoplay/DriveBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/check_AI_car.h"
#include "gameplay/destination.h"
#include "gameplay/halo_control.h"
#include "vehicle/VehicleController.h"

namespace autoplay {

namespace {

using engine::Vec2;

constexpr const char* kKeyNames[] = {"up", "space", "left", "right"};
constexpr const char* kButtonNames[] = {"Accelerate Button", "Brake Button", "Left Button", "Right Button"};

// The bus and its trailer along the bus's forward axis, from the bus's origin: the front
// bumper and the trailer's tail.
constexpr float kFront = 6.1f;
constexpr float kTail = 12.8f;
// How near an AI car's path may come to the bus's path (centre to centre) before they meet.
constexpr float kClearance = 4.5f;
// Seconds kept between an AI car and the bus's tail at a crossing.
constexpr float kGap = 1.5f;
// Where the bus waits for a car: this far short of the car's way, braking at most this hard.
constexpr float kStopMargin = 3.0f;
constexpr float kWaitDeceleration = 2.5f;
// What an AI car can do at most (it glides from waypoint to waypoint at a town pace).
constexpr float kCarAcceleration = 4.0f;
constexpr float kCarTopSpeed = 8.5f;
// A car standing this near short of a red light (along its way) waits for the green.
constexpr float kQueueLength = 20.0f;
// Seconds over which an AI car's velocity is measured.
constexpr double kVelocityWindow = 0.1;
// How the bus can pull away, at full throttle (motor force over the bus and trailer mass).
constexpr float kBusAcceleration = 1.2f;

Vec2 Ground(const engine::Vec3& v) { return {v.x, v.z}; }

std::string Where(Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", p.x, p.y);
    return text;
}

// Seconds to cover `distance` from `speed` with `acceleration`, up to `top`.
float TimeToCover(float distance, float speed, float acceleration, float top) {
    if (distance <= 0.0f) return 0.0f;
    speed = std::clamp(speed, 0.0f, top);
    const float toTop = (top - speed) / acceleration;
    const float overTop = speed * toTop + 0.5f * acceleration * toTop * toTop;
    if (distance >= overTop) return toTop + (distance - overTop) / top;
    return (-speed + std::sqrt(speed * speed + 2.0f * acceleration * distance)) / acceleration;
}

// The path an AI car will drive: from where it is through its coming waypoints, about
// `length` metres of it. A car turns to its next waypoint when it comes within the switch
// distance of the current one, so it cuts each corner from that point on.
std::vector<Vec2> CarPath(const gameplay::check_AI_car& car, Vec2 at, float length) {
    std::vector<Vec2> path{at};
    const int n = static_cast<int>(car.target.size());
    if (n == 0) return path;
    float total = 0.0f;
    for (int i = 0; i < n + 1 && total < length; ++i) {
        const engine::SceneObject* w = car.target[static_cast<std::size_t>((car.current_way_point + i) % n)].get();
        if (!w) break;
        const Vec2 p = Ground(w->transform().position());
        const float d = glm::distance(path.back(), p);
        if (d <= gameplay::check_AI_car::kSwitchDistance) continue;
        const Vec2 turn = p + (path.back() - p) * (gameplay::check_AI_car::kSwitchDistance / d);
        total += glm::distance(path.back(), turn);
        path.push_back(turn);
    }
    return path;
}

// The nearest approach of a polyline to `q`: the distance, and how far along the line it is.
std::pair<float, float> Nearest(const std::vector<Vec2>& line, Vec2 q) {
    float best = glm::distance(line.front(), q), along = 0.0f, walked = 0.0f;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const Vec2 a = line[i - 1], ab = line[i] - a;
        const float len = glm::length(ab);
        if (len < 1e-4f) continue;
        const float t = std::clamp(glm::dot(q - a, ab) / (len * len), 0.0f, 1.0f);
        const float d = glm::distance(a + ab * t, q);
        if (d < best) {
            best = d;
            along = walked + t * len;
        }
        walked += len;
    }
    return {best, along};
}

}  // namespace

DriveBot::DriveBot(engine::Engine& engine, engine::ScriptedInput& input, Route route)
    : DriveBot(engine, input, std::move(route), Tuning{}) {}

DriveBot::DriveBot(engine::Engine& engine, engine::ScriptedInput& input, Route route, Tuning tuning)
    : engine_(engine), input_(input), route_(std::move(route)), tuning_(tuning) {}

DriveBot::~DriveBot() = default;

void DriveBot::Hold(Key key, bool down) {
    if (held_[key] == down) return;
    if (tuning_.controls == Controls::Keys) {
        held_[key] = down;
        if (down)
            input_.KeyDown(kKeyNames[key]);
        else
            input_.KeyUp(kKeyNames[key]);
        return;
    }
    // A finger of its own for each button (touch ids from 1: touch 0 doubles as the mouse).
    engine::InputEvent e{down ? engine::InputEvent::Kind::TouchDown : engine::InputEvent::Kind::TouchUp, {}, key + 1};
    if (down) {
        const engine::SceneObject* button = engine_.scene().Find(kButtonNames[key]);
        const auto* rect = button ? button->GetComponent<engine::ui::RectTransform>() : nullptr;
        if (!rect) {
            trouble_ = std::string("the on-screen \"") + kButtonNames[key] + "\" is not shown";
            return;
        }
        const engine::Rect r = rect->ScreenRect();
        fingerAt_[key] = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    held_[key] = down;
    e.position = fingerAt_[key];
    input_.Queue(e);
}

void DriveBot::Release() {
    for (int k = 0; k < kKeyCount; ++k) Hold(static_cast<Key>(k), false);
}

bool DriveBot::FindBus() {
    if (bus_ && controller_) return true;
    engine::SceneObject* bus = engine_.scene().Find("Bus");
    if (!bus || bus->tag() != "Player") return false;
    auto* controller = bus->GetComponent<vehicle::VehicleController>();
    if (!controller) return false;
    bus_ = bus;
    controller_ = controller;
    return true;
}

float DriveBot::SpeedForBends() const {
    // The bend within each distance ahead sets the speed there; the bus must be able to slow
    // to it from here.
    float wanted = tuning_.cruise;
    for (float ahead = 4.0f; ahead <= 60.0f; ahead += 4.0f) {
        const float turn = route_.BendAhead(ahead);
        const float share = std::clamp(turn / (engine::kPi * 0.5f), 0.0f, 1.0f);
        const float there = tuning_.cruise + (tuning_.bendSpeed - tuning_.cruise) * share;
        wanted =
            std::min(wanted, std::sqrt(there * there + 2.0f * tuning_.deceleration * std::max(0.0f, ahead - 8.0f)));
    }
    // The bay: a stop with the bus's centre on the bay's centre, at a crawl for the last metres
    // (a level that freezes the bus on arrival does so earlier, at its edge).
    const float left = route_.remaining();
    if (left < 0.7f) return 0.0f;
    return std::min(wanted, std::max(tuning_.arriveSpeed, std::sqrt(2.0f * tuning_.deceleration * left)));
}

float DriveBot::SpeedForTraffic(float speed) {
    const double now = engine_.time().gameTime();
    // The cars' velocities over the last tenth of a second or more (a frame may have no physics
    // step, in which nothing moves).
    const double dt = carsSeenAt_ < 0.0 ? 0.0 : now - carsSeenAt_;
    const bool sample = carsSeenAt_ < 0.0 || dt >= kVelocityWindow;
    std::vector<Car> seen;
    float wanted = tuning_.cruise;
    bool wait = false;
    // The traffic lights as a player sees them: which are red, and since when (known once a
    // light has been seen to change).
    std::vector<Light> lights;
    for (const gameplay::halo_control* control : engine_.scene().FindObjectsOfType<gameplay::halo_control>()) {
        const engine::SceneObject* lamp = control->red_Halo.get();
        Light light{&control->object(), Ground(control->transform().position()), lamp && lamp->activeSelf(), -1.0};
        for (const Light& before : lights_)
            if (before.object == light.object) light.since = before.red == light.red ? before.since : now;
        lights.push_back(light);
    }
    lights_ = std::move(lights);
    for (engine::SceneObject* object : engine_.scene().FindObjectsWithTag("AICars")) {
        const auto* ai = object->GetComponent<gameplay::check_AI_car>();
        if (!ai) continue;
        const Vec2 at = Ground(object->transform().position());
        Car car{object, at, Vec2(0.0f)};
        for (const Car& c : cars_)
            if (c.object == object) {
                if (sample)
                    car.velocity = (at - c.position) / static_cast<float>(dt);
                else
                    car = c;
            }
        seen.push_back(car);
        const Vec2 velocity = car.velocity;
        const float carSpeed = glm::length(velocity);
        const std::vector<Vec2> path = CarPath(*ai, at, std::max(60.0f, carSpeed * 6.0f));
        // Where the bus's path ahead (its tail included) comes within reach of the car's path.
        float first = -1.0f, last = -1.0f, carDistance = 1e9f;
        for (float s = route_.progress() - kTail; s <= route_.progress() + 70.0f; s += 1.5f) {
            const auto [d, along] = Nearest(path, route_.At(s));
            if (d >= kClearance) continue;
            if (first < 0.0f) first = s;
            last = s;
            carDistance = std::min(carDistance, along);
        }
        if (first < 0.0f) continue;
        // A car waiting at a red light stays until the green; how long, the bus knows once it
        // has seen the light turn red (otherwise it counts on no wait at all).
        float held = 0.0f;
        if (carSpeed < 0.5f)
            for (const Light& light : lights_) {
                if (!light.red) continue;
                const auto [off, along] = Nearest(path, light.at);
                if (off > kClearance || along > kQueueLength) continue;
                if (light.since >= 0.0)
                    held = std::max(held, gameplay::halo_control::kInterval - static_cast<float>(now - light.since));
            }
        const float carArrives = held + TimeToCover(carDistance - kClearance, carSpeed, kCarAcceleration, kCarTopSpeed);
        const float toEnter = first - (route_.progress() + kFront);
        const float toClear = last - route_.progress() + kTail;
        const float busClears = TimeToCover(toClear, speed, kBusAcceleration, tuning_.cruise);
        if (carArrives > busClears + kGap) continue;  // through before the car comes
        if (toEnter < -kStopMargin) {
            // Well inside the car's way already: get out of it.
            wanted = std::max(wanted, tuning_.cruise);
            continue;
        }
        // Wait short of the car's way (a nose that has crept into its edge stays there: the
        // clearance is wider than the car).
        wait = true;
        wanted = std::min(wanted, std::sqrt(2.0f * kWaitDeceleration * std::max(0.0f, toEnter - kStopMargin)));
    }
    cars_ = std::move(seen);
    if (sample) carsSeenAt_ = now;
    waiting_ = wait;
    return wanted;
}

void DriveBot::Update() {
    if (arrived_) return;
    static const std::string kNoBus = "no player bus \"Bus\" in the scene";
    if (!FindBus()) {
        trouble_ = kNoBus;
        Release();
        return;
    }
    if (trouble_ == kNoBus) trouble_.clear();
    const engine::Transform& t = bus_->transform();
    const Vec2 position = Ground(t.position());
    const engine::Vec3 f3 = t.forward();
    const Vec2 forward = glm::length(Vec2(f3.x, f3.z)) > 1e-4f ? glm::normalize(Vec2(f3.x, f3.z)) : Vec2(0, 1);
    const Vec2 right{forward.y, -forward.x};
    const float speed = controller_->speed();
    const double now = engine_.time().gameTime();

    // Arrived: the bay has taken the bus (it turns green and holds the bus still).
    if (gameplay::destination::done && std::abs(speed) < 0.3f) {
        arrived_ = true;
        Release();
        return;
    }
    // The driving controls are hidden while a text is typed (the briefing, or the success
    // text once the bay has taken the bus): hands off, as a player's.
    if (const engine::SceneObject* ui = engine_.scene().FindIncludingInactive("GamePlayUI");
        ui && !ui->activeInHierarchy()) {
        Release();
        stillSince_ = now;
        return;
    }
    if (route_.points().size() < 2) {
        trouble_ = "the route has fewer than two points";
        Release();
        return;
    }

    route_.Track(position);
    const float off = glm::distance(route_.At(route_.progress()), position);
    if (off > tuning_.offRoute)
        trouble_ = "off the route by " + std::to_string(static_cast<int>(off)) + " m at " + Where(position);

    // Steering: pure pursuit from the rear axle.
    const float lookAhead = std::clamp(5.0f + 0.6f * std::abs(speed), 7.0f, 14.0f);
    const Vec2 rear = position + forward * tuning_.rearAxle;
    const Vec2 aim = route_.Aim(lookAhead);
    const Vec2 toAim = aim - rear;
    const float reach = std::max(1.0f, glm::length(toAim));
    const float alpha = std::atan2(glm::dot(toAim, right), glm::dot(toAim, forward));
    float wantedAngle = std::atan(2.0f * tuning_.wheelBase * std::sin(alpha) / reach) * engine::kRad2Deg;
    const vehicle::VehicleController& c = *controller_;
    const float limit =
        engine::LerpClamped(c.maxSteerAngle, c.highSpeedSteerAngle, std::abs(speed) / std::max(0.1f, c.topSpeed));
    wantedAngle = std::clamp(wantedAngle, -limit, limit);
    const float error = wantedAngle - c.steerAngle();
    const bool steerRight = error > tuning_.steerTolerance;
    const bool steerLeft = error < -tuning_.steerTolerance;
    Hold(kRight, steerRight);
    Hold(kLeft, steerLeft);

    // Speed.
    wanted_ = std::min(SpeedForBends(), SpeedForTraffic(speed));
    // Far off the line (a wide corner), slow down so the steering can bring it back.
    if (std::abs(alpha) > 0.6f) wanted_ = std::min(wanted_, tuning_.bendSpeed);
    const bool stopHere = wanted_ < 0.5f;
    Hold(kUp, !stopHere && speed < wanted_ - 0.3f);
    Hold(kBrake, (stopHere && speed > -0.5f) || speed > wanted_ + 0.8f);

    // Stuck: not moving for long while it means to (counted over updates in a row).
    if (std::abs(speed) > 0.3f || waiting_ || stopHere || now - updatedAt_ > 1.0)
        stillSince_ = now;
    else if (stillSince_ < 0.0)
        stillSince_ = now;
    else if (now - stillSince_ > tuning_.stuckSeconds)
        trouble_ = "stuck at " + Where(position) + " after " + std::to_string(static_cast<int>(route_.progress())) +
                   " of " + std::to_string(static_cast<int>(route_.length())) + " m";
    updatedAt_ = now;
    if (waiting_) {
        if (waitingSince_ < 0.0) waitingSince_ = now;
        if (now - waitingSince_ > 60.0) trouble_ = "waited a minute for traffic at " + Where(position);
    } else {
        waitingSince_ = -1.0;
    }
}

}  // namespace autoplay
