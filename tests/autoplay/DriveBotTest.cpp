// DriveBot on a flat ground: it follows a turn with the trailer in tow and stops on the bay at
// the route's end, waits for an AI car that crosses its way, and says why when it cannot
// drive. Then it drives each driving mission from its start along the mission's route into its
// bay (by the keys, and for two missions by fingers on the on-screen buttons), on the real
// physics with the trailer and its timber, the mission's AI traffic, lights and hazards; the
// game itself clears the level (its typed success text) and pays for it, and nothing is lost.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>

#include "autoplay/DriveBot.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game_shell/GameManager.h"
#include "gameplay/check_AI_car.h"
#include "gameplay/destination.h"
#include "tests/support/EngineFixture.h"
#include "scenes/MissionTable.h"
#include "tests/support/FlatGround.h"
#include "tests/support/GameFixture.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleFactory.h"

namespace autoplay {
namespace {

using game_shell::GameManager;
using gameplay::destination;

// One physics step per frame; some drives also run at 60 frames a second, where some frames
// have no physics step.
constexpr double kStep = 0.02;
constexpr double kSixtieth = 1.0 / 60.0;

using testsupport::ResetProcessState;

// A flat ground (a triangle mesh, as the town's) with nothing on it yet.
class DriveBotOnFlatGround : public testsupport::EngineFixture {
protected:
    DriveBotOnFlatGround() : physics(engine) {
        ResetProcessState();
        testsupport::AddFlatMesh(engine.scene().CreateObject("Ground"), 200.0f, 20);
    }
    ~DriveBotOnFlatGround() override { ResetProcessState(); }

    bool AnyKeyHeld() {
        for (const char* key : {"up", "space", "left", "right"})
            if (engine.input().GetKey(key)) return true;
        return false;
    }

    engine::PhysicsWorld physics;
};

// 50 m north, then 40 m east into a bay: the bus keeps near the line through the turn, stops
// on the bay's centre, and holds no key once it has arrived.
TEST_F(DriveBotOnFlatGround, FollowsATurnWithItsTrailerAndStopsOnTheBay) {
    engine::SceneObject& bus = vehicle::CreateBus(engine.scene(), engine::Vec3(0, 0.62f, 0));
    vehicle::CreateTrailer(engine.scene(), bus, 6);
    engine::SceneObject& bay = engine.scene().CreateObject("Destination");
    bay.transform().SetPosition(engine::Vec3(40, 2, 50));
    auto& volume = bay.AddComponent<engine::BoxCollider>();
    volume.size = engine::Vec3(8, 4, 8);
    volume.isTrigger = true;
    bay.AddComponent<destination>();
    Frames(50, 0.02);  // settle on the suspension
    const Route line({{0, 0}, {0, 50}, {40, 50}});
    DriveBot bot(engine, input, line);
    float worst = 0.0f;
    bool steered = false;
    for (int i = 0; i < 3000 && !bot.arrived() && bot.trouble().empty(); ++i) {
        bot.Update();
        Frames(1, 0.02);
        Route probe = line;
        const engine::Vec3 p = bus.transform().position();
        probe.Track({p.x, p.z}, 1000.0f);
        worst = std::max(worst, glm::distance(probe.At(probe.progress()), engine::Vec2(p.x, p.z)));
        steered = steered || engine.input().GetKey("right");
    }
    ASSERT_TRUE(bot.arrived()) << bot.trouble();
    EXPECT_TRUE(steered);
    // The corner is sharp; an arc of the bus's smallest turning circle (about 9 m) passes it
    // 0.41 x 9 = 3.7 m inside.
    EXPECT_LT(worst, 4.5f) << "the widest it ran from the line";
    const engine::Vec3 p = bus.transform().position();
    EXPECT_LT(glm::distance(engine::Vec2(p.x, p.z), engine::Vec2(40, 50)), 1.5f);
    EXPECT_LT(std::abs(bus.GetComponent<vehicle::VehicleController>()->speed()), 0.3f);
    Frames(1, 0.02);
    EXPECT_FALSE(AnyKeyHeld());
}

// An AI car laps a loop whose two long sides cross the bus's way: the bus waits for it and
// crosses in the gaps, and no part of the bus or its trailer comes near the car.
TEST_F(DriveBotOnFlatGround, WaitsForACarThatCrossesItsWay) {
    engine::SceneObject& bus = vehicle::CreateBus(engine.scene(), engine::Vec3(0, 0.62f, 0));
    engine::SceneObject& van = vehicle::CreateTrailer(engine.scene(), bus, 6);
    std::vector<engine::SceneObject*> loop;
    for (const engine::Vec2& p : {engine::Vec2(-40, 30), engine::Vec2(0, 30), engine::Vec2(40, 30),
                                  engine::Vec2(40, 40), engine::Vec2(0, 40), engine::Vec2(-40, 40)}) {
        loop.push_back(&engine.scene().CreateObject("Waypoint"));
        loop.back()->transform().SetPosition(engine::Vec3(p.x, 0, p.y));
    }
    engine::SceneObject& car = engine.scene().CreateObject("AI Car");
    car.SetTag("AICars");
    car.transform().SetPosition(engine::Vec3(-30, 0, 30));
    auto& box = car.AddComponent<engine::BoxCollider>();
    box.size = engine::Vec3(2.0f, 1.5f, 4.0f);
    box.center = engine::Vec3(0.0f, 0.75f, 0.0f);
    car.AddComponent<engine::Rigidbody>().isKinematic = true;
    auto& ai = car.AddComponent<gameplay::check_AI_car>();
    for (engine::SceneObject* w : loop) ai.target.emplace_back(w);
    ai.current_way_point = 1;
    engine::SceneObject& bay = engine.scene().CreateObject("Destination");
    bay.transform().SetPosition(engine::Vec3(0, 2, 90));
    auto& volume = bay.AddComponent<engine::BoxCollider>();
    volume.size = engine::Vec3(8, 4, 8);
    volume.isTrigger = true;
    bay.AddComponent<destination>();
    Frames(50, 0.02);

    // The least distance between the car's outline and the bus's or the trailer's.
    auto gap = [&] {
        float least = 1e9f;
        for (const auto& [part, half, centre] :
             {std::tuple{&bus, engine::Vec2(1.25f, 5.75f), 0.3f}, std::tuple{&van, engine::Vec2(1.15f, 3.1f), 0.5f}})
            for (float x : {-1.0f, 0.0f, 1.0f})
                for (float z : {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f}) {
                    const engine::Vec3 d = part->transform().InverseTransformPoint(
                        car.transform().TransformPoint(engine::Vec3(x, 0.5f, z)));
                    least = std::min(least, std::max(std::abs(d.x) - half.x, std::abs(d.z - centre) - half.y));
                }
        return least;
    };
    DriveBot bot(engine, input, Route({{0, 0}, {0, 90}}));
    float nearest = 1e9f;
    bool waited = false;
    for (int i = 0; i < 6000 && !bot.arrived() && bot.trouble().empty(); ++i) {
        bot.Update();
        Frames(1, 0.02);
        waited = waited || bot.waiting();
        nearest = std::min(nearest, gap());
    }
    ASSERT_TRUE(bot.arrived()) << bot.trouble();
    EXPECT_TRUE(waited);
    EXPECT_GT(nearest, 1.0f) << "metres between the car and the bus or its trailer";
    EXPECT_EQ(engine.prefs().GetInt("timber"), 0);
}

TEST_F(DriveBotOnFlatGround, SaysWhyItCannotDrive) {
    DriveBot noBus(engine, input, Route({{0, 0}, {0, 50}}));
    noBus.Update();
    EXPECT_EQ(noBus.trouble(), "no player bus \"Bus\" in the scene");
    vehicle::CreateBus(engine.scene(), engine::Vec3(0, 0.62f, 0));
    DriveBot noRoute(engine, input, Route({{0, 0}}));
    noRoute.Update();
    EXPECT_EQ(noRoute.trouble(), "the route has fewer than two points");
    Frames(1, 0.02);
    EXPECT_FALSE(AnyKeyHeld());
    // Held keys are let go of on Release.
    DriveBot driving(engine, input, Route({{0, 0}, {0, 50}}));
    driving.Update();
    Frames(1, 0.02);
    EXPECT_TRUE(engine.input().GetKey("up"));
    driving.Release();
    Frames(1, 0.02);
    EXPECT_FALSE(AnyKeyHeld());
}

struct Drive {
    int scene;
    bool pays;  // a driving level: the typed success text clears it and pays
    double frame = kStep;
    DriveBot::Controls controls = DriveBot::Controls::Keys;
};

void PrintTo(const Drive& d, std::ostream* os) {
    *os << "scene " << d.scene << " at " << 1.0 / d.frame << " fps"
        << (d.controls == DriveBot::Controls::Buttons ? " by the on-screen buttons" : "");
}

class DriveBotMission : public testsupport::GameFixture, public ::testing::WithParamInterface<Drive> {
protected:
    template <class F>
    bool RunUntil(F done, double seconds) {
        const double frame = GetParam().frame;
        for (int i = 0; i < static_cast<int>(seconds / frame); ++i) {
            if (done()) return true;
            engine.Frame(frame);
        }
        return done();
    }
};

TEST_P(DriveBotMission, DrivesIntoTheBayAndTheGameClearsTheLevel) {
    const Drive drive = GetParam();
    const scenes::MissionTable table = scenes::MissionTable::Load(engine.resources());
    const scenes::MissionParams* mission = table.Find(drive.scene);
    ASSERT_NE(mission, nullptr);
    ASSERT_GE(mission->route.size(), 2u) << "the mission has no route";
    EXPECT_LT(glm::distance(mission->route.back(), mission->goalAt), 0.5f) << "the route ends in the bay";

    DriveBot::Tuning tuning;
    tuning.controls = drive.controls;
    // The buttons mode of the driving controls, as a player picks it in the settings.
    if (drive.controls == DriveBot::Controls::Buttons) engine.prefs().SetInt("buttons_controls", 1);
    engine.StartScene(drive.scene);
    DriveBot bot(engine, input, Route(mission->route), tuning);
    // Through the briefing the bot waits with the bus where it stands.
    const engine::Vec3 parked = engine.scene().Find("Bus")->transform().position();
    ASSERT_TRUE(RunUntil(
        [&] {
            bot.Update();
            return engine.scene().Find("GamePlayUI") != nullptr;
        },
        30.0))
        << "the briefing ends";
    const engine::Vec3 waited = engine.scene().Find("Bus")->transform().position();
    EXPECT_LT(glm::distance(engine::Vec2(waited.x, waited.z), engine::Vec2(parked.x, parked.z)), 0.1f)
        << "the bus settles on its wheels, and goes nowhere";
    const double started = engine.time().gameTime();
    // A generous limit: the route at a walking pace.
    const double limit = bot.route().length() / 2.0 + 30.0;
    const bool ended = RunUntil(
        [&] {
            bot.Update();
            return bot.arrived() || GameManager::GameOver || !bot.trouble().empty();
        },
        limit);
    const double seconds = engine.time().gameTime() - started;
    engine::Transform& bus = engine.scene().Find("Bus")->transform();
    ASSERT_TRUE(ended) << "still driving after " << seconds << " s at (" << bus.position().x << ", " << bus.position().z
                       << ")";
    ASSERT_FALSE(GameManager::GameOver) << testing::PrintToString(log.lines());
    ASSERT_TRUE(bot.trouble().empty()) << bot.trouble();
    ASSERT_TRUE(bot.arrived());
    EXPECT_TRUE(destination::done);
    // Stopped inside the bay: the bus's centre is within the bay's half size of its centre.
    const engine::Vec3 at = bus.position();
    EXPECT_LT(glm::distance(engine::Vec2(at.x, at.z), mission->goalAt), 12.0f);
    // Driven, not carried: no faster than the bus's top speed allows.
    EXPECT_GT(seconds,
              bot.route().length() / engine.scene().Find("Bus")->GetComponent<vehicle::VehicleController>()->topSpeed);
    std::printf("scene %d: into the bay after %.1f game seconds\n", drive.scene, seconds);

    if (drive.pays) {
        // The game's own clear: the success text is typed out and the level-clear pays once.
        EXPECT_FALSE(GameManager::LevelCleared);
        ASSERT_TRUE(RunUntil([] { return GameManager::LevelCleared; }, 15.0));
        engine.RunFrames(2, drive.frame);
        EXPECT_EQ(engine.prefs().GetInt("Money"), 200);
        EXPECT_EQ(engine.prefs().GetInt("levelscleared"), drive.scene);
    } else {
        // Arrival in a scene of the other kind only marks the destination as reached.
        engine.RunFrames(50, drive.frame);
        EXPECT_FALSE(GameManager::LevelCleared);
        EXPECT_EQ(engine.prefs().GetInt("Money"), 0);
    }
    EXPECT_FALSE(GameManager::GameOver);
    EXPECT_EQ(engine.prefs().GetInt("timber"), 0) << "the timber stays on the trailer";
}

INSTANTIATE_TEST_SUITE_P(Missions, DriveBotMission,
                         ::testing::Values(Drive{5, true}, Drive{6, true}, Drive{9, true}, Drive{12, true},
                                           Drive{15, true}, Drive{18, true}, Drive{21, true}, Drive{24, true},
                                           Drive{26, false}, Drive{18, true, kSixtieth},
                                           Drive{5, true, kStep, DriveBot::Controls::Buttons},
                                           Drive{18, true, kStep, DriveBot::Controls::Buttons}),
                         [](const testing::TestParamInfo<Drive>& i) {
                             return "Scene" + std::to_string(i.param.scene) +
                                    (i.param.frame == kStep ? "" : "At60Fps") +
                                    (i.param.controls == DriveBot::Controls::Buttons ? "ByButtons" : "");
                         });

}  // namespace
}  // namespace autoplay
