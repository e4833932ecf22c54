#pragma once
// DriveBot: drives the scene's player bus ("Bus", tag "Player") with its trailer along a route
// of ground waypoints into the parking bay at the route's end, through the keys a player
// holds (arrows for throttle and steering, space for the brake) or with fingers held on the
// on-screen driving buttons ("Accelerate Button", "Brake Button", "Left Button", "Right
// Button": the buttons mode of the driving controls), queued on a scripted input.
// Main thread only; Update once before each frame. While the scene's "GamePlayUI" is hidden (a
// text is being typed: the briefing, or the success text) it holds nothing, as a player does.
//
// How it drives: a pure-pursuit aim on the route from the rear axle sets the steering angle it
// wants; it holds left or right while the wheels turn less than that, and lets go when they
// turn more (the wheels follow the keys at a limited rate, so the angle stays within a degree
// or so). The speed it wants is the least of its cruising speed, the speed from which it can
// still slow down gently for each bend ahead, for the bay at the end, and for AI cars whose
// path crosses the bus's path soon; it holds the throttle below that speed and the brake well
// above it. An AI car is expected to drive on along its waypoints at up to a town pace, and a
// car standing at a red light to stay there until the green (once the bus has seen that light
// turn red it knows when). It reads only what a player sees or what the scene's components
// expose: the bus's pose, speed and wheel angle, the AI cars' poses and waypoints, the lights'
// colours, the bay's colour (whether it is reached).

#include <string>
#include <vector>

#include "autoplay/Route.h"
#include "engine/core/Handle.h"
#include "engine/math/Math.h"

namespace engine {
class Engine;
class ScriptedInput;
class SceneObject;
}  // namespace engine

namespace vehicle {
class VehicleController;
}

namespace autoplay {

class DriveBot {
public:
    enum class Controls { Keys, Buttons };
    // How it drives; the defaults suit the standard bus with a loaded trailer.
    struct Tuning {
        Controls controls = Controls::Keys;
        float cruise = 11.0f;         // metres per second on a straight road
        float bendSpeed = 4.5f;       // through a right-angle bend
        float arriveSpeed = 1.0f;     // crawl over the last metres to the bay's centre
        float deceleration = 1.6f;    // planned slowing, metres per second squared
        float wheelBase = 6.2f;       // front axle to rear axle, metres
        float rearAxle = -2.6f;       // rear axle along the bus's forward axis, from its origin
        float steerTolerance = 0.8f;  // degrees of wheel angle left uncorrected
        float offRoute = 12.0f;       // metres from the route that count as lost
        float stuckSeconds = 10.0f;   // seconds without moving (not waiting) that count as stuck
    };

    // Drives the scene's player bus ("Bus", tag "Player") along `route` (the last point is the
    // bay) through the driving inputs (keys, or fingers on the on-screen buttons, queued on
    // `input`).
    DriveBot(engine::Engine& engine, engine::ScriptedInput& input, Route route);
    DriveBot(engine::Engine& engine, engine::ScriptedInput& input, Route route, Tuning tuning);
    ~DriveBot();
    DriveBot(const DriveBot&) = delete;
    DriveBot& operator=(const DriveBot&) = delete;

    void Update();                             // before each frame: reads the bus, queues this frame's inputs
    void Release();                            // lets go of every key and finger it holds
    bool arrived() const { return arrived_; }  // stopped inside the bay
    const std::string& trouble() const { return trouble_; }  // empty, or why it is stuck

    const Route& route() const { return route_; }
    // The speed it wanted in its last update (metres per second) and whether it was waiting
    // for traffic.
    float wantedSpeed() const { return wanted_; }
    bool waiting() const { return waiting_; }

private:
    enum Key { kUp, kBrake, kLeft, kRight, kKeyCount };
    void Hold(Key key, bool down);
    bool FindBus();
    float SpeedForBends() const;
    float SpeedForTraffic(float speed);

    engine::Engine& engine_;
    engine::ScriptedInput& input_;
    Route route_;
    Tuning tuning_;
    engine::Handle<engine::SceneObject> bus_;
    engine::Handle<vehicle::VehicleController> controller_;
    bool held_[kKeyCount] = {};
    engine::Vec2 fingerAt_[kKeyCount] = {};  // where each held finger presses
    bool arrived_ = false;
    bool waiting_ = false;
    float wanted_ = 0.0f;
    double stillSince_ = -1.0;
    double waitingSince_ = -1.0;
    double updatedAt_ = -1.0;
    std::string trouble_;
    // AI cars seen last update, for their velocities.
    struct Car {
        const engine::SceneObject* object;
        engine::Vec2 position;
        engine::Vec2 velocity;
    };
    std::vector<Car> cars_;
    double carsSeenAt_ = -1.0;
    // Traffic lights seen last update: red or not, and the game time it last changed (-1: not
    // seen changing yet).
    struct Light {
        const engine::SceneObject* object;
        engine::Vec2 at;
        bool red;
        double since;
    };
    std::vector<Light> lights_;
};

}  // namespace autoplay
