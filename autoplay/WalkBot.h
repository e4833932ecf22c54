#pragma once
// WalkBot: walks the guide of a walking scene to where the scene sends it, with one finger on
// the on-screen joystick ("Joystick Stick") as a player would. It asks the navigation mesh for
// the path from the guide to the target (the zoo's active checkpoint while the chain runs, then
// the object "Destination"), follows it by pure pursuit and plans again when it strays, when
// the target changes and every few seconds. The joystick steers the guide relative to its own
// heading: the horizontal axis beyond +-0.9 turns it (25 degrees a second), the vertical axis
// moves it along its forward axis; the bot turns on the spot for large heading errors and
// walks on for small ones. Before it first holds the stick it taps the pace slider to full
// (running) when `run` is set. Until the joystick answers a tap (the airliner enables it late)
// the bot waits.
//
// Call Update() before each frame. Main thread only; the scene's objects are looked up on
// every call, so a scene switch leaves the bot idle, not dangling.

#include <string>

#include "autoplay/Route.h"
#include "engine/math/Math.h"

namespace engine {
class Engine;
class ScriptedInput;
class SceneObject;
}  // namespace engine

namespace autoplay {

class WalkBot {
public:
    WalkBot(engine::Engine& engine, engine::ScriptedInput& input, bool run = true);

    // Before each frame: reads the guide and the joystick, queues this frame's pointer events.
    void Update();
    // Lifts the finger (queued for the next frame).
    void Release();
    // The destination of the scene has been reached (its `done`, once seen false in this scene).
    bool arrived() const;
    // Empty, or why the walk is stuck (for the failure line).
    const std::string& trouble() const { return trouble_; }
    // The path being followed (ground x, z), for tests.
    const Route& route() const { return route_; }
    // Paths planned so far.
    int plans() const { return plans_; }

private:
    enum class Pace { Unset, Pressed, Done };

    engine::SceneObject* Target() const;
    bool Plan(engine::SceneObject& guide, engine::SceneObject& target);
    void Push(engine::Vec2 axes);

    engine::Engine& engine_;
    engine::ScriptedInput& input_;
    bool run_;
    Pace pace_ = Pace::Unset;
    engine::Vec2 paceAt_{0.0f};
    bool holding_ = false;
    engine::Vec2 centre_{0.0f};  // where the finger went down: the joystick's centre
    engine::Vec2 finger_{0.0f};
    float range_ = 50.0f;  // screen pixels from the centre to full deflection
    Route route_;
    engine::Vec3 planTarget_{0.0f};
    const engine::SceneObject* planFor_ = nullptr;
    double plannedAt_ = -1e9;
    int plans_ = 0;
    // Stuck detection: where the guide last stood a metre away from, and when.
    engine::Vec2 anchor_{0.0f};
    double anchorAt_ = 0.0;
    double waitingSince_ = -1.0;
    bool armed_ = false;  // `done` has been false since the bot started
    std::string trouble_;
};

}  // namespace autoplay
