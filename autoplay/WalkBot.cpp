#include "autoplay/WalkBot.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/SimpleJoystick.h"
#include "gameplay/destination.h"
#include "gameplay/zoopoints.h"

namespace autoplay {

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kLookAhead = 1.5f;          // metres of path ahead of the guide it steers for
constexpr float kStray = 2.0f;              // metres off the path that make it plan again
constexpr double kReplanEvery = 2.0;        // game seconds between plans while walking
constexpr float kTurnOnSpot = 25.0f;        // heading error (degrees) beyond which it turns standing
constexpr float kStraightEnough = 2.0f;     // heading error (degrees) below which it goes straight on
constexpr double kStuckAfter = 12.0;        // game seconds without moving a metre
constexpr double kJoystickPatience = 60.0;  // game seconds to wait for the joystick to answer

Vec2 Ground(const Vec3& p) { return {p.x, p.z}; }

std::string Where(Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", p.x, p.y);
    return text;
}

// Signed angle in degrees from heading `from` to heading `to` (ground vectors, x east, z
// north); positive turns clockwise seen from above, the way +degrees about +y turn.
float TurnDegrees(Vec2 from, Vec2 to) {
    const float a = std::atan2(from.x, from.y), b = std::atan2(to.x, to.y);
    float d = glm::degrees(b - a);
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    return d;
}

engine::Vec2 Centre(const engine::ui::RectTransform& rt) { return rt.ScreenRect().center(); }

}  // namespace

WalkBot::WalkBot(engine::Engine& engine, engine::ScriptedInput& input, bool run)
    : engine_(engine), input_(input), run_(run) {}

bool WalkBot::arrived() const { return armed_ && gameplay::destination::done; }

void WalkBot::Release() {
    if (!holding_) return;
    input_.PointerUp(finger_);
    holding_ = false;
}

engine::SceneObject* WalkBot::Target() const {
    engine::Scene& s = engine_.scene();
    // The zoo's chain: only its active checkpoint can be reached, the destination waits.
    for (gameplay::zoopoints* z : s.FindObjectsOfType<gameplay::zoopoints>()) return &z->object();
    return s.Find("Destination");
}

bool WalkBot::Plan(engine::SceneObject& guide, engine::SceneObject& target) {
    const Vec3 from = guide.transform().position(), to = target.transform().position();
    std::vector<Vec2> points;
    if (auto* nav = engine::navigation::NavigationSystem::Current()) {
        if (!nav->navMesh()) nav->Bake();
        if (const engine::navigation::NavMesh* mesh = nav->navMesh())
            for (const Vec3& c : mesh->FindPath(from, to)) points.push_back(Ground(c));
    }
    // Without a mesh, or where it finds no way, the straight line.
    if (points.size() < 2) points = {Ground(from), Ground(to)};
    // The last corner is the mesh point nearest the target; walk on into the target itself.
    if (glm::distance(points.back(), Ground(to)) > 0.05f) points.push_back(Ground(to));
    route_ = Route(std::move(points));
    planTarget_ = to;
    planFor_ = &target;
    plannedAt_ = engine_.time().gameTime();
    ++plans_;
    return true;
}

void WalkBot::Push(Vec2 axes) {
    const float length = glm::length(axes);
    // Inside the stick's range, so the base stays where the finger went down.
    if (length > 0.999f) axes *= 0.999f / length;
    const Vec2 at = centre_ + axes * range_;
    if (glm::distance(at, finger_) < 0.01f) return;
    input_.PointerMove(at);
    finger_ = at;
}

void WalkBot::Update() {
    // `done` is shared by every destination and reset only when one is first enabled: a scene
    // whose destination waits inactive (the zoo's) still shows the last scene's arrival.
    if (!gameplay::destination::done) armed_ = true;
    if (!trouble_.empty() || arrived()) {
        Release();
        return;
    }
    engine::Scene& s = engine_.scene();
    const double now = engine_.time().gameTime();
    engine::SceneObject* guide = s.FindWithTag("Player");
    engine::SceneObject* stick = s.Find("Joystick Stick");
    auto* stickRect = stick ? stick->GetComponent<engine::ui::RectTransform>() : nullptr;
    auto* joystick = stick ? stick->GetComponentInParent<gameplay::SimpleJoystick>() : nullptr;
    if (!guide || !stickRect || !joystick) {
        if (waitingSince_ < 0.0) waitingSince_ = now;
        if (now - waitingSince_ > kJoystickPatience)
            trouble_ = "scene " + std::to_string(s.buildIndex()) + " shows no guide and joystick";
        return;
    }

    if (!holding_) {
        // The joystick takes the finger only when a tap at its centre reaches it (the airliner
        // enables its canvas late; panels may cover it).
        const engine::ui::RaycastHit hit = engine::ui::UiSystem::Raycast(s, Centre(*stickRect));
        const bool live = hit.object && hit.object->GetComponentInParent<gameplay::SimpleJoystick>() == joystick;
        if (!live) {
            if (waitingSince_ < 0.0) waitingSince_ = now;
            if (now - waitingSince_ > kJoystickPatience)
                trouble_ = "the joystick never answered a tap (" +
                           (hit.object ? "covered by " + hit.object->name() : std::string("hidden")) + ")";
            return;
        }
        // The pace slider, once, before the first step: a tap at its right end runs.
        if (run_ && pace_ != Pace::Done) {
            engine::SceneObject* paceObject = s.Find("Pace");
            auto* slider = paceObject ? paceObject->GetComponent<engine::ui::Slider>() : nullptr;
            auto* paceRect = paceObject ? paceObject->GetComponent<engine::ui::RectTransform>() : nullptr;
            if (pace_ == Pace::Pressed) {
                input_.PointerUp(paceAt_);
                pace_ = Pace::Done;
                return;
            }
            if (slider && paceRect) {
                const engine::Rect r = paceRect->ScreenRect();
                paceAt_ = Vec2(r.x + r.width - 1.0f, r.y + r.height * 0.5f);
                if (engine::ui::UiSystem::Raycast(s, paceAt_).control == slider) {
                    input_.PointerDown(paceAt_);
                    pace_ = Pace::Pressed;
                    return;
                }
            }
            pace_ = Pace::Done;  // no slider a finger can reach: walk
        }
        const engine::ui::Canvas* canvas = stickRect->canvas();
        range_ = joystick->MovementRange * (canvas && canvas->scaleFactor > 0.0f ? canvas->scaleFactor : 1.0f);
        centre_ = finger_ = Centre(*stickRect);
        input_.PointerDown(centre_);
        holding_ = true;
        waitingSince_ = -1.0;
        anchor_ = Ground(guide->transform().position());
        anchorAt_ = now;
        return;
    }

    // The joystick let go (hidden under the finger, or the press never reached it): lift the
    // finger and press again once it answers.
    if (!gameplay::SimpleJoystick::drag_bool) {
        Release();
        return;
    }
    engine::SceneObject* target = Target();
    if (!target) {
        trouble_ = "scene " + std::to_string(s.buildIndex()) + " has nothing to walk to";
        Release();
        return;
    }
    const Vec2 at = Ground(guide->transform().position());
    if (route_.empty() || planFor_ != target || now - plannedAt_ >= kReplanEvery ||
        glm::distance(planTarget_, target->transform().position()) > 0.5f)
        Plan(*guide, *target);
    route_.Track(at);
    if (glm::distance(route_.At(route_.progress()), at) > kStray) {
        Plan(*guide, *target);
        route_.Track(at);
    }

    // Moving at all? A guide held by a wall or circling in one place is stuck.
    if (glm::distance(at, anchor_) > 1.0f) {
        anchor_ = at;
        anchorAt_ = now;
    } else if (now - anchorAt_ > kStuckAfter) {
        trouble_ = "the guide is stuck at " + Where(at) + ", " +
                   std::to_string(static_cast<int>(glm::distance(at, Ground(target->transform().position())))) +
                   " m from " + target->name();
        Release();
        return;
    }

    const Vec2 aim = route_.Aim(kLookAhead);
    const Vec3 f = guide->transform().forward();
    const Vec2 towards = aim - at;
    if (glm::length(towards) < 1e-3f) {
        Push(Vec2(0.0f, 1.0f));
        return;
    }
    const float error = TurnDegrees(Vec2(f.x, f.z), towards);
    const float side = error > 0.0f ? 1.0f : -1.0f;
    if (std::fabs(error) > kTurnOnSpot)
        Push(Vec2(side, 0.0f));
    else if (std::fabs(error) > kStraightEnough)
        Push(Vec2(side * 0.995f, 0.1f));
    else
        Push(Vec2(0.0f, 1.0f));
}

}  // namespace autoplay
