// The mission triggers through the real physics world: arrival at the destination in driving,
// walking and other scenes, hazard and water volumes, the timber load, doors, the zoo chain,
// the airliner and the parking bay.

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "game_shell/FollowCameraRig.h"
#include "game_shell/PrefKeys.h"
#include "game_shell/camera_rotation_anim.h"
#include "gameplay/airplain.h"
#include "gameplay/door.h"
#include "gameplay/door_in.h"
#include "gameplay/parking.h"
#include "gameplay/trigger.h"
#include "gameplay/triiger_woods.h"
#include "gameplay/triiger_woods2.h"
#include "gameplay/water_trigger.h"
#include "gameplay/zoopoints.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleFactory.h"
#include "tests/gameplay/GameplayFixture.h"
#include "tests/gameplay/LevelBuilders.h"

namespace gameplay::testing {
namespace {

using engine::SceneObject;
using engine::Vec3;
using engine::platform::Platform;
using engine::platform::PlatformEvent;
using game_shell::GameManager;

// Counts the vibrations the headless platform has recorded so far. The number adds up within a
// test, so an unchanged count means that nothing new was triggered.
std::size_t Vibrations() { return Platform::headless().EventsOf(PlatformEvent::Kind::Vibrate).size(); }

// Adds a physics world to the gameplay fixture, so that volumes and bodies really meet. The tests
// move a body by velocity, by the vehicle's input or with Glide, and then read the static flags,
// the preferences and the log.
class MissionTriggers : public GameplayFixture {
protected:
    // Built from the base fixture's engine, so it is created after that engine and destroyed
    // before it.
    engine::PhysicsWorld physics{engine};

    // Also finds inactive objects, which many checks below need. The result is dereferenced, so
    // the name must exist in the scene.
    SceneObject& Obj(const char* name) { return *scene().FindIncludingInactive(name); }
};

// --- destination ---

// A road, the destination 40 ahead and the level canvas; the bus body waits at the start.
void BuildDrivingLevel(engine::Scene& s) {
    // The road is 1 thick and centred at -0.5, which puts its top at y = 0. The bus, 3 high and
    // centred at 1.6, starts 0.1 above it.
    MakeBox(s, "Road", {{0, -0.5f, 0}, {40, 1, 200}});
    SceneObject& canvas = MakeLevelCanvas(s);
    MakeDestination(s, {0, 2, 40}, {12, 4, 6}, &canvas);
    SceneObject& bus = MakeBox(s, "Bus", {{0, 1.6f, -20}, {2.5f, 3, 11}, false, Body::Dynamic, "Player"});
    // The bus is a plain box without wheels; with no friction of its own it can slide on the
    // velocity the test gives it.
    bus.GetComponent<engine::BoxCollider>()->friction = 0.0f;
    bus.GetComponent<engine::Rigidbody>()->mass = 8000.0f;
}

TEST_F(MissionTriggers, ADrivenBusFreezesItsOwnBodyAtTheDestinationAndTheSuccessTextClearsTheLevel) {
    Start(5, BuildDrivingLevel);
    Run(10.0);  // the briefing (63 characters) is typed out
    auto* typer = scene().FindObjectOfType<game_shell::TextTyping>();
    // The flag must be down before arrival, otherwise the check for the success text would prove
    // nothing.
    ASSERT_FALSE(typer->second_bool);
    auto* bus = Obj("Bus").GetComponent<engine::Rigidbody>();
    bus->SetVelocity({0, 0, 12});
    double t = 0.0;
    // From z = -20 the bus has 51.5 m to go at 12 m/s, about 4.3 s. The limit of 10 s ends the
    // loop if it does not arrive.
    while (!destination::done && t < 10.0) {
        Frames(1);
        t += kFrame;
    }
    ASSERT_TRUE(destination::done);
    EXPECT_EQ(bus->constraints, engine::RigidbodyConstraints::FreezeAll);
    EXPECT_EQ(Vibrations(), 1u);
    EXPECT_TRUE(typer->second_bool);  // the success text is being typed
    const Vec3 arrived = Obj("Bus").transform().position();
    EXPECT_GT(arrived.z, 20.0f);  // the front of the bus is in the volume
    // The volume covers z 37 to 43 and the bus is 11 long, so its front touches when its centre is
    // at 31.5. The bounds leave room for the distance covered in a physics step.
    EXPECT_LT(arrived.z, 34.0f);
    // "Great driving Skills, Keep it Up! " is 34 characters: cleared 33 x 0.15 s after arrival.
    Run(4.9);
    // The text takes 33 x 0.15 = 4.95 s, so the level is still open after 4.9 s and cleared after
    // 5.1 s.
    EXPECT_FALSE(GameManager::LevelCleared);
    EXPECT_LT(glm::distance(Obj("Bus").transform().position(), arrived), 0.05f);  // stopped where it arrived
    EXPECT_LT(glm::length(bus->velocity()), 1e-3f);
    Run(0.2);
    EXPECT_TRUE(GameManager::LevelCleared);
    EXPECT_FALSE(game_shell::TextTyping::person_controls);
}

// The same arrival with the real vehicle, trailer and logs: the freeze has to hold against a
// driven engine, and neither the drive nor the sudden stop may shake a log onto the road.
TEST_F(MissionTriggers, TheBusStopsAtTheDestinationWithItsTimberLoadAndTheLevelClears) {
    Start(5, [](engine::Scene& s) {
        MakeRoadMesh(s);
        SceneObject& canvas = MakeLevelCanvas(s);
        MakeDestination(s, {0, 2, 60}, {12, 5, 6}, &canvas);
        SceneObject& bus = vehicle::CreateBus(s, {0, 0.62f, 0});
        SceneObject& van = vehicle::CreateTrailer(s, bus, 4);
        for (int i = 1; i <= 4; ++i) van.FindChild("Log " + std::to_string(i))->AddComponent<triiger_woods>();
    });
    auto* car = Obj("Bus").GetComponent<vehicle::VehicleController>();
    // With readInput off the controller keeps the values the test writes into input. The handbrake
    // holds the bus in place until the briefing has been typed out.
    car->readInput = false;
    car->input.handbrake = 1.0f;
    Run(10.0);  // the briefing
    // Resetting the whole input releases the handbrake before the throttle is applied.
    car->input = {};
    car->input.throttle = 1.0f;
    double t = 0.0;
    while (!destination::done && t < 30.0) {
        Frames(1);
        t += kFrame;
    }
    ASSERT_TRUE(destination::done);
    auto* body = Obj("Bus").GetComponent<engine::Rigidbody>();
    EXPECT_EQ(body->constraints, engine::RigidbodyConstraints::FreezeAll);
    const Vec3 arrived = Obj("Bus").transform().position();
    // 5.3 s is longer than the 4.95 s the success text takes, so the level must be cleared by
    // then.
    Run(5.3);  // the success text, with the throttle still held
    EXPECT_LT(glm::distance(Obj("Bus").transform().position(), arrived), 0.05f);
    EXPECT_TRUE(GameManager::LevelCleared);
    EXPECT_FALSE(GameManager::GameOver);  // no log was dropped
    EXPECT_EQ(Pref(game_shell::keys::timber), 0);
}

// The volume meets a collider that has no body of its own, so the freeze must reach the Rigidbody
// on the parent. Once the static done flag is set, neither a second destination nor a second body
// may trigger anything more.
TEST_F(MissionTriggers, AColliderOnAChildFreezesItsVehicleAndASecondArrivalDoesNothing) {
    Start(6, [](engine::Scene& s) {
        SceneObject& canvas = MakeLevelCanvas(s);
        MakeDestination(s, {0, 0, 10}, {6, 6, 6}, &canvas);
        MakeDestination(s, {0, 0, 30}, {6, 6, 6}, &canvas, "Second destination");
        // The bus's body: a kinematic root whose collider sits on its child "Collider".
        SceneObject& bus = s.CreateObject("Bus body");
        bus.AddComponent<engine::Rigidbody>().isKinematic = true;
        MakeBox(s, "Collider", {{0, 0, 0}, {2, 2, 4}, false, Body::Static, "Truck"}, &bus);
        MakeBox(s, "carMesh", {{5, 0, 0}, {2, 2, 4}, false, Body::Kinematic});
    });
    Run(10.0);
    Glide(engine, Obj("Bus body"), {0, 0, 10}, 30);
    ASSERT_TRUE(destination::done);
    EXPECT_EQ(Vibrations(), 1u);
    EXPECT_EQ(Obj("Bus body").GetComponent<engine::Rigidbody>()->constraints, engine::RigidbodyConstraints::FreezeAll);
    EXPECT_TRUE(scene().FindObjectOfType<game_shell::TextTyping>()->second_bool);
    // Glide writes the transform directly, so it moves the body although its constraints are
    // frozen.
    Glide(engine, Obj("Bus body"), {0, 0, 30}, 30);  // the other destination
    Glide(engine, Obj("carMesh"), {0, 0, 10}, 30);   // another player body
    EXPECT_EQ(Vibrations(), 1u);
    // The second body reached the first destination too late and keeps its freedom to move.
    EXPECT_EQ(Obj("carMesh").GetComponent<engine::Rigidbody>()->constraints, engine::RigidbodyConstraints::None);
}

// The guide's hips, the camera rig with its sweep, and the three walkers.
void BuildWalkingLevel(engine::Scene& s) {
    SceneObject& canvas = MakeLevelCanvas(s);
    MakeDestination(s, {0, 1, 10}, {4, 4, 4}, &canvas);
    SceneObject& guide = s.CreateObject("Guide");
    auto c = std::make_shared<engine::animation::AnimatorController>();
    c->AddBool("idle_to_walk");
    c->AddBool("walk_to_run");
    c->AddLayer("Base").AddState("Idle");
    guide.AddComponent<engine::animation::Animator>(c);
    // The hips carry the collider and have a name that the triggers look for. They are a child of
    // the guide, so gliding the guide takes them along at a height of 1, inside the volume.
    SceneObject& hips = s.CreateObject("mixamorig:Hips", &guide);
    hips.transform().SetLocalPosition({0, 1, 0});
    hips.AddComponent<engine::CapsuleCollider>();
    hips.AddComponent<engine::Rigidbody>().isKinematic = true;
    SceneObject& rig = s.CreateObject("MultipurposeCameraRig");
    rig.AddComponent<game_shell::FollowCameraRig>().target = &guide;
    auto& clips = rig.AddComponent<engine::animation::ClipPlayer>();
    // The clip lasts 10 s, the same time the walking test expects between arrival and the cleared
    // level.
    clips.AddClip(std::make_shared<engine::animation::AnimationClip>("camera anim", 10.0f));
    rig.AddComponent<game_shell::camera_rotation_anim>();
}

// In a walking scene arrival hands the camera from the follow rig to the sweep clip and switches
// person_controls on. The text still runs, but the level is cleared later, at the ten-second mark.
TEST_F(MissionTriggers, InAWalkingSceneTheSweepClearsTheLevelTenSecondsAfterArrivalNotTheText) {
    Start(3, BuildWalkingLevel);
    Run(18.0);  // the scene 3 briefing
    // The hips reach the volume's edge at z = 8 some frames before the glide ends, so slightly
    // more time has passed since arrival than the runs below add up to. The margins of 0.2 s
    // before and 0.1 s after the ten seconds allow for that.
    Glide(engine, Obj("Guide"), {0, 0, 10}, 20);
    ASSERT_TRUE(destination::done);
    EXPECT_TRUE(game_shell::TextTyping::person_controls);
    EXPECT_FALSE(Obj("MultipurposeCameraRig").GetComponent<game_shell::FollowCameraRig>()->enabled());
    EXPECT_TRUE(Obj("MultipurposeCameraRig").GetComponent<engine::animation::ClipPlayer>()->IsPlaying("camera anim"));
    // "Great Job, Now be the Tourist Guide " ends after 5.25 s and does not clear the level.
    Run(6.0);
    // The message is logged when the text ends, although the flag stays down.
    EXPECT_TRUE(log.Contains("level cleared"));
    EXPECT_FALSE(GameManager::LevelCleared);
    Run(3.8);  // 9.8 s after arrival
    EXPECT_FALSE(GameManager::LevelCleared);
    Run(0.3);
    EXPECT_TRUE(GameManager::LevelCleared);
}

// Scene 25 is neither walking nor driving. Arrival sets the done flag and vibrates, while the
// typer, the controls and the camera rig stay as they were.
TEST_F(MissionTriggers, InTheFinalSceneArrivalOnlyMarksTheDestination) {
    Start(25, BuildWalkingLevel);
    Run(1.0);
    GameManager::LevelCleared = false;
    Glide(engine, Obj("Guide"), {0, 0, 10}, 20);
    EXPECT_TRUE(destination::done);
    EXPECT_EQ(Vibrations(), 1u);
    EXPECT_FALSE(scene().FindObjectOfType<game_shell::TextTyping>()->second_bool);
    EXPECT_FALSE(game_shell::TextTyping::person_controls);
    EXPECT_TRUE(Obj("MultipurposeCameraRig").GetComponent<game_shell::FollowCameraRig>()->enabled());
}

// --- hazards ---

TEST_F(MissionTriggers, AnAICarPassesEveryVolumeWithoutEffect) {
    Start(5, [](engine::Scene& s) {
        SceneObject& canvas = MakeLevelCanvas(s);
        MakeDestination(s, {0, 0, 10}, {4, 4, 4}, &canvas);
        MakeBox(s, "Hazard", {{0, 0, 20}, {4, 4, 4}, true}).AddComponent<trigger>();
        MakeBox(s, "Water", {{0, 0, 30}, {4, 4, 4}, true}).AddComponent<water_trigger>();
        // The tag sits on the moving root, but the solid child "Body" has none. Both colliders
        // pass through the volumes, so the car must be recognised by either of them.
        SceneObject& car = MakeBox(s, "AI Car", {{0, 0, 0}, {2, 2, 4}, false, Body::Kinematic, "AICars"});
        MakeBox(s, "Body", {{0, 0, 0}, {2, 2, 4}}, &car);
    });
    Frames(1);
    // 40 m in 120 frames is a third of a metre per frame, so the car cannot jump over a volume 4 m
    // deep.
    Glide(engine, Obj("AI Car"), {0, 0, 40}, 120);
    EXPECT_FALSE(destination::done);
    EXPECT_FALSE(GameManager::GameOver);
    EXPECT_EQ(log.Count("trigger"), 0u);
    EXPECT_EQ(Vibrations(), 0u);
    // Two seconds of frames contain about 100 physics steps. This shows that the world was running
    // and that the missing reactions are not due to idle physics.
    EXPECT_GT(physics.stepCount(), 50u);
}

// The water remembers its catch in collide_Water_bool, so the second pass leaves GameOver down,
// whereas the hazard raises it and logs again on each entry.
TEST_F(MissionTriggers, WaterCatchesThePlayerOnceWhileAHazardFiresOnEveryContact) {
    Start(5, [](engine::Scene& s) {
        MakeBox(s, "Hazard", {{0, 0, 10}, {4, 4, 4}, true}).AddComponent<trigger>();
        MakeBox(s, "Water", {{20, 0, 10}, {4, 4, 4}, true}).AddComponent<water_trigger>();
        MakeBox(s, "Player body", {{0, 0, 0}, {1, 1, 1}, false, Body::Kinematic, "Player"});
    });
    Frames(1);
    SceneObject& body = Obj("Player body");
    auto* water = Obj("Water").GetComponent<water_trigger>();
    for (int pass = 1; pass <= 2; ++pass) {
        // GameOver is static and stays up once raised. It is lowered before each contact so that
        // every volume is judged by itself.
        GameManager::GameOver = false;
        Glide(engine, body, {0, 0, 10}, 15);  // into the hazard
        EXPECT_TRUE(GameManager::GameOver) << pass;
        EXPECT_EQ(log.Count("trigger"), static_cast<std::size_t>(pass));
        // Going back to the start takes the body out of the volume, which makes the next pass a
        // new entry.
        Glide(engine, body, {0, 0, 0}, 15);
        GameManager::GameOver = false;
        Glide(engine, body, {20, 0, 10}, 15);  // into the water
        EXPECT_EQ(GameManager::GameOver, pass == 1) << pass;
        EXPECT_TRUE(water->collide_Water_bool);
        Glide(engine, body, {0, 0, 0}, 15);
    }
}

// --- timber ---

// A trailer ("Traila") with one log on it, a road below and a post tagged `postTag` beside it.
template <class Wood>
void BuildTimber(engine::Scene& s, const char* postTag) {
    // With its top at y = 0 the road overlaps a log lowered to y = 0.2, whose underside is then at
    // -0.1. The template lets both kinds of log be tested in the same scene.
    MakeBox(s, "Road", {{0, -0.5f, 0}, {40, 1, 40}});
    SceneObject& trailer = MakeBox(s, "Trailer", {{0, 1.5f, 0}, {2.4f, 1, 6}, false, Body::Kinematic, "Traila"});
    // The log starts as a kinematic trigger, so it reports contacts without being pushed or
    // falling; the tests carry it with Glide.
    SceneObject& log = MakeBox(s, "Log", {{0, 2.5f, 0}, {0.6f, 0.6f, 5}, true, Body::Kinematic});
    log.AddComponent<Wood>();
    (void)trailer;
    MakeBox(s, "Post", {{3, 2.5f, 0}, {1, 3, 1}, false, Body::Static, postTag});
    // A trigger volume beside the road, used to check that a log already dropped no longer reacts.
    MakeBox(s, "Puddle", {{-10, 0.2f, -8}, {3, 1, 3}, true});
}

// Touching the road raises GameOver, adds one to the stored timber count, makes the collider solid
// and disables the component. The disabled component is what keeps a second drop from counting.
TEST_F(MissionTriggers, ALogTouchingTheRoadLosesTheLevelOnceAndTouchingTheTrailerDoesNot) {
    // Starting from 4 shows that a drop adds to the stored count, giving 5, instead of setting it
    // to 1.
    engine.prefs().SetInt(game_shell::keys::timber, 4);
    Start(5, [](engine::Scene& s) { BuildTimber<triiger_woods>(s, "Truck"); });
    Run(1.0);
    SceneObject& logObj = Obj("Log");
    EXPECT_FALSE(GameManager::GameOver);      // lying on the trailer
    Glide(engine, logObj, {3, 2.5f, 0}, 20);  // into the truck's post
    EXPECT_FALSE(GameManager::GameOver);
    EXPECT_EQ(Pref(game_shell::keys::timber), 4);
    log.Clear();
    Glide(engine, logObj, {0, 0.2f, 8}, 30);  // down onto the road
    EXPECT_TRUE(GameManager::GameOver);
    EXPECT_EQ(Pref(game_shell::keys::timber), 5);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"5", "Road"}));
    EXPECT_FALSE(logObj.GetComponent<engine::BoxCollider>()->isTrigger);
    EXPECT_FALSE(logObj.GetComponent<triiger_woods>()->enabled());
    // The flag is lowered and the log lifted and dropped again at the other end of the road; the
    // count must stay at 5.
    GameManager::GameOver = false;
    Glide(engine, logObj, {0, 2.5f, 0}, 20);
    Glide(engine, logObj, {0, 0.2f, -8}, 20);
    // Trigger volumes still report the solid log to its components; the dropped log ignores them.
    Glide(engine, logObj, {-10, 0.2f, -8}, 20);
    EXPECT_EQ(log.Count("Puddle"), 0u);
    EXPECT_FALSE(GameManager::GameOver);
    EXPECT_EQ(Pref(game_shell::keys::timber), 5);
}

// This kind also becomes solid and counts the drop, but it does not end the level. It writes a
// second line with the tag as well, which is "Untagged" because the road was given none.
TEST_F(MissionTriggers, TheSecondKindOfLogOnlyCountsAndIgnoresTheHitch) {
    Start(9, [](engine::Scene& s) { BuildTimber<triiger_woods2>(s, "Attach"); });
    Run(1.0);
    SceneObject& logObj = Obj("Log");
    Glide(engine, logObj, {3, 2.5f, 0}, 20);  // the hitch
    EXPECT_EQ(Pref(game_shell::keys::timber), 0);
    log.Clear();
    Glide(engine, logObj, {0, 0.2f, 8}, 30);
    EXPECT_FALSE(GameManager::GameOver);
    EXPECT_EQ(Pref(game_shell::keys::timber), 1);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"1", "woods collides with Road", "woods collides with tag == Untagged"}));
    EXPECT_FALSE(logObj.GetComponent<engine::BoxCollider>()->isTrigger);
}

TEST_F(MissionTriggers, TrailerModelTwoCarriesNoTimberAndLogsPlayTheirSceneIdle) {
    struct Case {
        int scene;
        int van;
        bool logs;
        const char* clip;
    };
    // Trailer model 2 removes the log, as the first case shows. The clip depends on the scene
    // instead: 5, 9 and 13 each have their own, and 6 has none.
    for (const Case& c : {Case{5, 2, false, "idleLookAround"}, Case{5, 0, true, "idleLookAround"},
                          Case{9, 1, true, "idleEat"}, Case{13, 0, true, "angry1"}, Case{6, 0, true, nullptr}}) {
        engine.prefs().SetInt(game_shell::keys::Van_Selected, c.van);
        // An earlier case may have dropped its log, which leaves the static flag raised.
        GameManager::GameOver = false;
        Start(c.scene, [](engine::Scene& s) {
            BuildTimber<triiger_woods>(s, "Truck");
            auto& clips = s.FindIncludingInactive("Log")->AddComponent<engine::animation::ClipPlayer>();
            // All three clips are present in every case, so the one that plays shows the choice
            // made for the scene.
            for (const char* n : {"idleLookAround", "idleEat", "angry1"})
                clips.AddClip(std::make_shared<engine::animation::AnimationClip>(n, 1.0f));
        });
        // The idle clip starts from a timer, so the check waits for 2.1 s.
        Run(2.1);
        SceneObject& logObj = Obj("Log");
        EXPECT_EQ(logObj.activeSelf(), c.logs) << c.scene << " van " << c.van;
        EXPECT_EQ(logObj.GetComponent<triiger_woods>()->idle_anim, c.clip ? c.clip : "") << c.scene;
        auto* clips = logObj.GetComponent<engine::animation::ClipPlayer>();
        if (c.clip) {
            EXPECT_TRUE(clips->IsPlaying(c.clip)) << c.scene;  // the timer runs on a removed log too
        } else {
            EXPECT_FALSE(clips->IsPlaying()) << c.scene;
        }
        // A removed log cannot be dropped.
        Glide(engine, logObj, {0, 0.2f, 8}, 20);
        EXPECT_EQ(GameManager::GameOver, c.logs) << c.scene << " van " << c.van;
    }
}

// --- doors, zoo, airliner ---

// Two doors, each with an "Outer" volume at z < 0 and an "Inner" one at z > 0.
void BuildDoors(engine::Scene& s) {
    // The doors are 20 apart and the volumes 3 wide, so a walk through one door does not touch the
    // other. Both volumes of a door point to the same object and cover z -3 to -1 and 1 to 3.
    for (int i = 0; i < 2; ++i) {
        const float x = i * 20.0f;
        SceneObject& d = s.CreateObject("Door " + std::to_string(i));
        d.transform().SetPosition({x, 0, 0});
        auto& clips = d.AddComponent<engine::animation::ClipPlayer>();
        clips.AddClip(std::make_shared<engine::animation::AnimationClip>("door", 1.0f));
        clips.AddClip(std::make_shared<engine::animation::AnimationClip>("door 2", 1.0f));
        d.AddComponent<door>();
        MakeBox(s, "Outer", {{x, 1, -2}, {3, 3, 2}, true}).AddComponent<door_in>().Door = &d;
        MakeBox(s, "Inner", {{x, 1, 2}, {3, 3, 2}, true}).AddComponent<door_in>().Door = &d;
    }
    SceneObject& hips = s.CreateObject("mixamorig:Hips");
    hips.AddComponent<engine::CapsuleCollider>();
    hips.AddComponent<engine::Rigidbody>().isKinematic = true;
    MakeBox(s, "Tourist", {{0, 1, -6}, {1, 2, 1}, false, Body::Kinematic, "Player"});
}

// The volume entered first decides the clip: coming from z = -6 the guide meets "Outer" and "door"
// plays, from z = 6 it meets "Inner" and "door 2" plays. Open_door then becomes 1, and after that
// neither the second volume nor the other door reacts.
TEST_F(MissionTriggers, TheFirstDoorOpensAwayFromTheGuideAndNoOtherDoorOpens) {
    struct Case {
        float fromZ;
        const char* clip;
    };
    for (const Case& c : {Case{-6.0f, "door"}, Case{6.0f, "door 2"}}) {
        // The preference outlives the scene, so without this reset the door of the second case
        // would stay shut.
        engine.prefs().SetInt(game_shell::keys::Open_door, 0);
        Start(11, BuildDoors);
        SceneObject& hips = Obj("mixamorig:Hips");
        // The hips are created at the origin, between the two volumes, and are put on the approach
        // side before the first frame runs.
        hips.transform().SetPosition({0, 1, c.fromZ});
        Frames(2);
        Glide(engine, Obj("Tourist"), {0, 1, 6}, 30);  // anything else opens nothing
        EXPECT_EQ(Pref(game_shell::keys::Open_door), 0);
        Glide(engine, hips, {0, 1, -c.fromZ}, 40);  // through both volumes of door 0
        auto* first = Obj("Door 0").GetComponent<engine::animation::ClipPlayer>();
        // The walk takes 40 frames, about 0.67 s, so the one-second clip is still playing when it
        // ends.
        EXPECT_TRUE(first->IsPlaying(c.clip)) << c.clip;
        EXPECT_EQ(Pref(game_shell::keys::Open_door), 1);
        // The guide crosses over to door 1 on the original side, passing outside its volumes, so
        // the next glide approaches it the same way as door 0.
        Glide(engine, hips, {20, 1, c.fromZ}, 20);
        Glide(engine, hips, {20, 1, -c.fromZ}, 40);  // door 1 stays shut
        EXPECT_FALSE(Obj("Door 1").GetComponent<engine::animation::ClipPlayer>()->IsPlaying()) << c.clip;
    }
}

// Each point hides itself and its pre_arrow, then shows next_obj and next_arrow. Point 0 leads to
// point 1 and point 1 to "End", so the whole chain can be run in one walk.
TEST_F(MissionTriggers, TheZooChainAdvancesOnlyOnTheGuidesHips) {
    Start(13, [](engine::Scene& s) {
        // Two points need three arrows, because arrow i + 1 is the next arrow of point i and the
        // previous arrow of the point after it.
        SceneObject* arrows[3];
        for (int i = 0; i < 3; ++i) {
            arrows[i] = &s.CreateObject("Arrow " + std::to_string(i));
            arrows[i]->SetActive(i == 0);
        }
        SceneObject* points[2];
        for (int i = 0; i < 2; ++i) {
            points[i] = &MakeBox(s, "Point " + std::to_string(i), {{0, 1, 10.0f + 10.0f * i}, {3, 3, 3}, true});
            points[i]->AddComponent<engine::audio::AudioSource>();
        }
        SceneObject& end = s.CreateObject("End");
        end.SetActive(false);
        for (int i = 0; i < 2; ++i) {
            auto& z = points[i]->AddComponent<zoopoints>();
            z.next_obj = i == 0 ? points[1] : &end;
            z.pre_arrow = arrows[i];
            z.next_arrow = arrows[i + 1];
        }
        // Point 1 starts hidden and can be reached only after point 0 has activated it.
        points[1]->SetActive(false);
        MakeBox(s, "Tourist", {{0, 1, 0}, {1, 2, 1}, false, Body::Kinematic, "Player"});
        SceneObject& hips = s.CreateObject("mixamorig:Hips");
        hips.AddComponent<engine::CapsuleCollider>();
        hips.AddComponent<engine::Rigidbody>().isKinematic = true;
    });
    Frames(1);
    Glide(engine, Obj("Tourist"), {0, 1, 20}, 60);  // passes both points
    EXPECT_EQ(log.Count("Tourist"), 1u);            // the active one logs it, the inactive one sees nothing
    EXPECT_TRUE(Obj("Point 0").activeSelf());
    EXPECT_FALSE(Obj("Point 1").activeSelf());
    EXPECT_EQ(Vibrations(), 0u);
    // At a third of a metre per frame the hips enter point 0 near z = 8.5. That activates point 1
    // long before they get to its edge at z = 18.5.
    Glide(engine, Obj("mixamorig:Hips"), {0, 1, 20}, 60);
    EXPECT_EQ(log.Count("mixamorig:Hips"), 2u);
    EXPECT_FALSE(Obj("Point 0").activeSelf());
    EXPECT_FALSE(Obj("Point 1").activeSelf());
    EXPECT_TRUE(Obj("End").activeSelf());
    EXPECT_FALSE(Obj("Arrow 0").activeSelf());
    EXPECT_FALSE(Obj("Arrow 1").activeSelf());
    EXPECT_TRUE(Obj("Arrow 2").activeSelf());
    // One vibration for each point; the tourist's walk before caused none.
    EXPECT_EQ(Vibrations(), 2u);
}

TEST_F(MissionTriggers, TheStairAndTouristsAppearThreeSecondsAfterThePlaneEntersTheVolume) {
    Start(3, [](engine::Scene& s) {
        SceneObject& controls = s.CreateObject("Joystick canvas");
        auto& canvas = controls.AddComponent<engine::ui::Canvas>();
        SceneObject& stair = s.CreateObject("Stair");
        SceneObject& tourists = s.CreateObject("Tourists");
        stair.SetActive(false);
        tourists.SetActive(false);
        auto& a = MakeBox(s, "Runway", {{0, 2, 0}, {20, 4, 20}, true}).AddComponent<airplain>();
        a.stair = &stair;
        a.characters = &tourists;
        a.joystick = &canvas;
        // Both aircraft are untagged kinematic boxes, so the tag cannot tell them apart.
        MakeBox(s, "Helicopter", {{0, 2, -30}, {4, 4, 4}, false, Body::Kinematic});
        MakeBox(s, "Airplane Animated", {{0, 2, -60}, {8, 4, 30}, false, Body::Kinematic});
    });
    Frames(1);
    auto* canvas = Obj("Joystick canvas").GetComponent<engine::ui::Canvas>();
    EXPECT_FALSE(canvas->enabled());
    Glide(engine, Obj("Helicopter"), {0, 2, 0}, 30);
    // Four seconds inside the volume outlast the delay of three, so a delay started by the
    // helicopter would have shown the stair by now.
    Run(4.0);
    EXPECT_FALSE(Obj("Stair").activeSelf());
    // The volume begins at z = -10 and the plane is 30 long, so its nose enters when its centre
    // reaches -25, about frame 27 of 30. Some 0.06 s have therefore passed when the glide ends:
    // 2.9 s more stay just below the three seconds, and another 0.2 s go past them.
    Glide(engine, Obj("Airplane Animated"), {0, 2, -20}, 30);  // its nose enters
    Run(2.9);
    EXPECT_FALSE(Obj("Stair").activeSelf());
    EXPECT_FALSE(Obj("Tourists").activeSelf());
    EXPECT_FALSE(canvas->enabled());
    Run(0.2);
    EXPECT_TRUE(Obj("Stair").activeSelf());
    EXPECT_TRUE(Obj("Tourists").activeSelf());
    EXPECT_TRUE(canvas->enabled());
}

// --- parking ---

TEST_F(MissionTriggers, TheParkingBayTurnsGreenWithinAFifthOfASecondOfArrivalOnItsOwnMaterial) {
    auto shared = engine::Material::Create(nullptr);
    shared->SetColor("_Color", engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
    Start(6, [&](engine::Scene& s) {
        SceneObject& canvas = MakeLevelCanvas(s);
        MakeDestination(s, {0, 0, 10}, {6, 6, 6}, &canvas);
        SceneObject& bay = s.CreateObject("Bay");
        bay.AddComponent<engine::Renderer>().SetSharedMaterial(shared);
        bay.AddComponent<parking>();
        // The kerb uses the same material as the bay, so its colour at the end shows whether the
        // shared material was changed.
        s.CreateObject("Kerb").AddComponent<engine::Renderer>().SetSharedMaterial(shared);
        MakeBox(s, "Bus", {{0, 0, 0}, {2, 2, 4}, false, Body::Kinematic, "Player"});
    });
    Frames(1);
    auto* bay = Obj("Bay").GetComponent<engine::Renderer>();
    // The bay must have its own material before its colour means anything; with the shared one,
    // the kerb would turn red and green as well.
    ASSERT_NE(bay->sharedMaterial(), shared);
    EXPECT_EQ(bay->sharedMaterial()->GetColor("_Color"), parking::kRed);
    Run(3.0);
    EXPECT_EQ(bay->sharedMaterial()->GetColor("_Color"), parking::kRed);
    Glide(engine, Obj("Bus"), {0, 0, 10}, 20);
    ASSERT_TRUE(destination::done);
    // The colour is not changed in the frame of arrival, so the test waits slightly longer than
    // the 0.2 s allowed.
    Run(0.21);
    EXPECT_EQ(bay->sharedMaterial()->GetColor("_Color"), parking::kGreen);
    EXPECT_EQ(Obj("Kerb").GetComponent<engine::Renderer>()->sharedMaterial()->GetColor("_Color"),
              engine::Color(0.5f, 0.5f, 0.5f, 1.0f));
}

}  // namespace
}  // namespace gameplay::testing
