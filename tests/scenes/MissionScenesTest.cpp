// The mission scenes as the game runs them (physics, navigation, the retained UI and its
// pointer events, the GUI pass): every scene loads with its world and reports no error; the
// first walking mission is cleared by dragging the joystick and the first driving mission by
// driving the bus on the "Vertical" axis, through the real physics.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/RectTransform.h"
#include "game_shell/GameManager.h"
#include "game_shell/TextTyping.h"
#include "gameplay/SimpleJoystick.h"
#include "gameplay/airplain.h"
#include "gameplay/check_AI_car.h"
#include "gameplay/checkenv.h"
#include "gameplay/destination.h"
#include "gameplay/door_in.h"
#include "gameplay/halo_control.h"
#include "gameplay/parking.h"
#include "gameplay/trigger.h"
#include "gameplay/triiger_woods.h"
#include "gameplay/water_trigger.h"
#include "gameplay/zoopoints.h"
#include "scenes/GameScenes.h"
#include "scenes/MissionTable.h"
#include "tests/support/GameFixture.h"
#include "vehicle/VehicleController.h"

namespace scenes {
namespace {

using game_shell::GameManager;
using gameplay::destination;
using gameplay::SimpleJoystick;

// The engine's fixed physics step: one step per frame.
constexpr double kStep = 0.02;

class MissionScenesTest : public testsupport::GameFixture {
protected:
    engine::SceneObject* Find(const char* name) { return scene().FindIncludingInactive(name); }
    void Frames(int n) { engine.RunFrames(n, kStep); }
    // Runs frames until `done` holds or `seconds` of game time have passed; whether it held.
    template <class F>
    bool RunUntil(F done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
            if (done()) return true;
            engine.Frame(kStep);
        }
        return done();
    }
    // A finger goes down on the joystick and pushes it to the top of its range (straight ahead
    // at walking pace) and holds it there; where the finger is.
    engine::Vec2 HoldStickForward() {
        const engine::Rect stick = Find("Joystick Stick")->GetComponent<engine::ui::RectTransform>()->ScreenRect();
        const engine::Vec2 centre{stick.x + stick.width * 0.5f, stick.y + stick.height * 0.5f};
        input.PointerDown(centre);
        Frames(1);
        EXPECT_TRUE(SimpleJoystick::drag_bool);
        engine::Vec2 finger = centre;
        for (int i = 1; i <= 5; ++i) {
            finger = centre + engine::Vec2(0.0f, 12.0f * static_cast<float>(i));
            input.PointerMove(finger);
            Frames(1);
        }
        EXPECT_NEAR(SimpleJoystick::verticalValue(), 1.0f, 1e-4f);
        return finger;
    }
    bool BriefingOver() { return Find("GamePlayUI")->activeInHierarchy(); }
};

// Each mission scene holds the world its table row asks for, and a second of play reports no
// error and loses nothing.
class EveryMissionScene : public MissionScenesTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryMissionScene, HoldsItsWorld) {
    const MissionTable table = MissionTable::Load(engine.resources());
    {
        const int index = GetParam();
        const MissionParams* m = table.Find(index);
        ASSERT_NE(m, nullptr);
        engine.StartScene(index);
        Frames(50);
        EXPECT_EQ(Errors(), 0u) << testing::PrintToString(log.lines());
        EXPECT_FALSE(GameManager::GameOver);
        ASSERT_NE(Find("Town"), nullptr);

        engine::SceneObject* goal = Find("Destination");
        ASSERT_NE(goal, nullptr);
        EXPECT_EQ(goal->tag(), "Destination");
        ASSERT_NE(goal->GetComponent<destination>(), nullptr);
        EXPECT_EQ(goal->GetComponent<destination>()->canvas.get(), Find("Canvas"));
        const engine::Vec3 g = goal->transform().position();
        EXPECT_EQ(engine::Vec2(g.x, g.z), m->goalAt);
        EXPECT_EQ(scene().FindObjectOfType<gameplay::parking>(true) != nullptr, m->goal == GoalKind::Bay);

        if (m->guideIsPlayer) {
            engine::SceneObject* guide = Find("Guide");
            ASSERT_NE(guide, nullptr);
            EXPECT_EQ(guide->tag(), "Player");
            EXPECT_EQ(scene().FindWithTag("Player"), guide);
            engine::SceneObject* hips = guide->FindChild("mixamorig:Hips");
            ASSERT_NE(hips, nullptr);
            EXPECT_NE(hips->GetComponent<engine::CapsuleCollider>(), nullptr);
            const engine::Vec3 p = guide->transform().position();
            EXPECT_EQ(engine::Vec2(p.x, p.z), m->start);
            EXPECT_EQ(Find("Bus"), nullptr);
            EXPECT_EQ(scene().FindObjectOfType<SimpleJoystick>(true) != nullptr,
                      m->kind == MissionKind::Walking || index == GameScenes::kLastMission);
            for (const char* name : {"Girl", "Boy"}) {
                engine::SceneObject* t = Find(name);
                ASSERT_NE(t, nullptr) << name;
                EXPECT_EQ(t->GetComponent<engine::navigation::NavMeshAgent>() != nullptr, m->tourists && !m->airliner);
            }
        } else {
            engine::SceneObject* bus = Find("Bus");
            ASSERT_NE(bus, nullptr);
            EXPECT_EQ(bus->tag(), "Player");
            EXPECT_NE(bus->GetComponent<vehicle::VehicleController>(), nullptr);
            // Standing on its wheels where the table puts it, not fallen through the ground.
            const engine::Vec3 p = bus->transform().position();
            EXPECT_NEAR(p.x, m->start.x, 0.5f);
            EXPECT_NEAR(p.z, m->start.y, 0.5f);
            EXPECT_NEAR(p.y, 0.6f, 0.3f);
            EXPECT_EQ(Find("Guide"), nullptr);
            // The engine's loop sounds from the start (a real sound of the resources).
            auto* drone = bus->GetComponent<engine::audio::AudioSource>();
            ASSERT_NE(drone, nullptr);
            ASSERT_NE(drone->clip, nullptr);
            EXPECT_EQ(drone->clip->name(), "Audio/bus engine");
            EXPECT_GT(drone->clip->pcm().size(), 0u);
            EXPECT_TRUE(drone->loop && drone->isPlaying());
            EXPECT_EQ(scene().FindObjectsOfType<gameplay::triiger_woods>(true).size(),
                      static_cast<std::size_t>(std::max(m->trailerLogs, 0)));
        }
        EXPECT_EQ(scene().FindObjectsOfType<gameplay::trigger>(true).size(), m->obstacles.size());
        EXPECT_EQ(scene().FindObjectsOfType<gameplay::water_trigger>(true).size(), m->water.size());
        EXPECT_EQ(scene().FindObjectsOfType<gameplay::check_AI_car>(true).size(), static_cast<std::size_t>(m->traffic));
        EXPECT_EQ(scene().FindObjectsOfType<gameplay::halo_control>(true).size(), m->lights ? 2u : 0u);
        EXPECT_EQ(scene().FindObjectsOfType<gameplay::door_in>(true).size(), m->doors ? 2u : 0u);
        EXPECT_EQ(scene().FindObjectsOfType<gameplay::zoopoints>(true).size(), m->zoo ? 3u : 0u);
        EXPECT_EQ(scene().FindObjectsOfType<gameplay::airplain>(true).size(), m->airliner ? 1u : 0u);
        // Nothing of the level happened by itself in the first second.
        EXPECT_FALSE(destination::done);
        // The arrow over the player turns to the destination once it follows (6 s in).
        engine::SceneObject* arrow = Find("Destination Arrow");
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->parent(), m->guideIsPlayer ? Find("Guide") : Find("Bus"));
        Frames(300);
        const engine::Vec3 aim = arrow->transform().rotation() * engine::Vec3(0, 0, 1);
        const engine::Vec3 towards = glm::normalize(g - arrow->transform().position());
        EXPECT_GT(glm::dot(aim, towards), 0.99f);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, EveryMissionScene,
                         ::testing::Range(GameScenes::kFirstMission, GameScenes::kLastMission + 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Scene" + std::to_string(info.param);
                         });

// Mission 1: the briefing ends, the airliner lands and lets the tourists out, and the guide,
// walked by a finger holding the joystick forward, reaches the stair; the camera sweep clears
// the level and the clear pays.
TEST_F(MissionScenesTest, TheFirstWalkingMissionIsClearedByTheJoystick) {
    engine.StartScene(3);
    ASSERT_TRUE(RunUntil([&] { return BriefingOver(); }, 30.0));
    Frames(1);                                    // the controls shown with the gameplay UI start
    EXPECT_TRUE(Find("Tourists")->activeSelf());  // the plane has landed
    EXPECT_TRUE(Find("Stair")->activeSelf());
    const engine::Vec3 start = Find("Guide")->transform().position();

    const engine::Vec2 finger = HoldStickForward();
    ASSERT_TRUE(RunUntil([] { return destination::done; }, 20.0));
    input.PointerUp(finger);
    Frames(1);
    const engine::Vec3 arrived = Find("Guide")->transform().position();
    EXPECT_GT(glm::distance(arrived, start), 12.0f);
    EXPECT_LT(glm::distance(engine::Vec2(arrived.x, arrived.z), engine::Vec2(0, -222)), 4.0f);
    EXPECT_TRUE(game_shell::TextTyping::person_controls);

    ASSERT_TRUE(RunUntil([] { return GameManager::LevelCleared; }, 12.0));
    Frames(2);
    EXPECT_FALSE(GameManager::GameOver);
    EXPECT_EQ(engine.prefs().GetInt("Money"), 200);
    EXPECT_EQ(engine.prefs().GetInt("levelscleared"), 3);
    EXPECT_EQ(Errors(), 0u) << testing::PrintToString(log.lines());
}

// Mission 5 in the hotel: walking north from the forecourt, the guide passes the room's outer
// door volume first, which swings the door open with "door" and spends the level's one door
// opening; the inner volume then does nothing; the room is the destination. The tourists keep
// up over the navigation mesh.
TEST_F(MissionScenesTest, TheHotelDoorOpensFromTheSideTheGuideComesFrom) {
    engine.StartScene(7);
    ASSERT_TRUE(RunUntil([&] { return BriefingOver(); }, 30.0));
    Frames(1);
    engine::SceneObject* hinge = Find("Hotel Door");
    auto* clips = hinge->GetComponent<engine::animation::ClipPlayer>();
    EXPECT_EQ(engine.prefs().GetInt("Open_door"), 0);
    const engine::Vec2 finger = HoldStickForward();
    ASSERT_TRUE(RunUntil([&] { return engine.prefs().GetInt("Open_door") == 1; }, 10.0));
    EXPECT_TRUE(clips->IsPlaying("door"));
    EXPECT_LT(Find("Guide")->transform().position().z, 110.0f);  // still outside the doorway
    ASSERT_TRUE(RunUntil([] { return destination::done; }, 15.0));
    input.PointerUp(finger);
    Frames(60);
    EXPECT_FALSE(clips->IsPlaying("door 2"));
    // Swung a quarter turn about its post, into the room (the panel now runs north).
    const engine::Vec3 panel = hinge->transform().rotation() * engine::Vec3(1, 0, 0);
    EXPECT_NEAR(panel.z, 1.0f, 0.01f);
    const engine::Vec3 guide = Find("Guide")->transform().position();
    EXPECT_GT(guide.z, 116.0f);
    for (const char* name : {"Girl", "Boy"})
        EXPECT_LT(glm::distance(Find(name)->transform().position(), guide), 6.0f) << name;
    EXPECT_FALSE(GameManager::GameOver);
    EXPECT_EQ(Errors(), 0u) << testing::PrintToString(log.lines());
}

// Mission 17 on the sea side: a guide that walks straight on west, past the promenade point it
// was sent to, ends in the sea, and the water loses the level once.
TEST_F(MissionScenesTest, WalkingIntoTheSeaLosesTheLevel) {
    engine.StartScene(19);
    ASSERT_TRUE(RunUntil([&] { return BriefingOver(); }, 30.0));
    Frames(1);
    const engine::Vec2 finger = HoldStickForward();
    ASSERT_TRUE(RunUntil([] { return GameManager::GameOver; }, 45.0));
    const engine::Vec3 guide = Find("Guide")->transform().position();
    EXPECT_LT(guide.x, -255.0f);  // at the water's edge
    EXPECT_FALSE(destination::done);
    auto* water = scene().FindObjectOfType<gameplay::water_trigger>();
    ASSERT_NE(water, nullptr);
    EXPECT_TRUE(water->collide_Water_bool);
    input.PointerUp(finger);
    Frames(2);
    EXPECT_FALSE(GameManager::LevelCleared);
    EXPECT_EQ(engine.prefs().GetInt("Money"), 0);
}

// The trailer model shown is the one chosen in the shop; the closed van (2) carries no timber.
// Key C moves the driving camera from the chase view to the fixed view over the bus.
TEST_F(MissionScenesTest, DrivingScenesShowTheChosenTrailerAndTheCameraViews) {
    for (int chosen = 0; chosen <= 2; ++chosen) {
        SCOPED_TRACE("Van_Selected " + std::to_string(chosen));
        engine.prefs().SetInt("Van_Selected", chosen);
        engine.StartScene(5);
        Frames(2);
        for (int model = 0; model <= 2; ++model)
            EXPECT_EQ(Find(("Trailer" + std::to_string(model)).c_str())->activeSelf(), model == chosen) << model;
        std::size_t logs = 0;
        for (auto* log : scene().FindObjectsOfType<gameplay::triiger_woods>(true))
            logs += log->object().activeInHierarchy();
        EXPECT_EQ(logs, chosen == 2 ? 0u : 6u);
    }
    engine::SceneObject* camera = Find("Main Camera");
    EXPECT_EQ(camera->parent(), nullptr);
    input.KeyDown("c");
    Frames(1);
    input.KeyUp("c");
    Frames(1);
    EXPECT_EQ(camera->parent(), Find("Bus"));
    EXPECT_LT(glm::distance(camera->transform().position(), Find("Up Camera")->transform().position()), 0.01f);
}

// Mission 3, the first driving mission: after the briefing the bus is driven on the throttle
// axis down the avenue into the parking bay; the bay freezes it, turns green, and the typed
// success text clears the level with its pay. The timber stays on the trailer.
TEST_F(MissionScenesTest, TheFirstDrivingMissionIsClearedByDrivingTheBus) {
    engine.StartScene(5);
    ASSERT_TRUE(RunUntil([&] { return BriefingOver(); }, 30.0));
    engine::SceneObject* bus = Find("Bus");
    const engine::Vec3 start = bus->transform().position();
    input.SetAxis("Vertical", 1.0f);
    input.SetAxis("Horizontal", 0.0f);
    ASSERT_TRUE(RunUntil([] { return destination::done || GameManager::GameOver; }, 30.0));
    ASSERT_FALSE(GameManager::GameOver) << testing::PrintToString(log.lines());
    input.SetAxis("Vertical", 0.0f);
    const engine::Vec3 arrived = bus->transform().position();
    EXPECT_GT(arrived.z - start.z, 35.0f);
    EXPECT_NEAR(arrived.x, 3.0f, 1.5f);
    Frames(25);
    // Frozen where it arrived, and the bay is green.
    EXPECT_LT(glm::distance(bus->transform().position(), arrived), 0.05f);
    EXPECT_EQ(bus->GetComponent<engine::Rigidbody>()->constraints, engine::RigidbodyConstraints::FreezeAll);
    ASSERT_TRUE(RunUntil([] { return GameManager::LevelCleared; }, 15.0));
    Frames(2);
    EXPECT_FALSE(GameManager::GameOver);
    EXPECT_EQ(engine.prefs().GetInt("Money"), 200);
    EXPECT_EQ(engine.prefs().GetInt("levelscleared"), 5);
    EXPECT_EQ(engine.prefs().GetInt("timber"), 0);
    EXPECT_EQ(Errors(), 0u) << testing::PrintToString(log.lines());
}

// How far a bone is turned from its rest pose, degrees.
float TurnedDegrees(const engine::SceneObject& bone) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(bone.transform().localRotation().w))));
}

// Mission 5 in the hotel: standing after the briefing, the guide's and the tourists' legs keep
// still; with the joystick held forward the guide walks, its legs swing from the hips, its
// arms against them, and its upper body bobs; the tourists, following, walk the same way.
TEST_F(MissionScenesTest, CharactersSwingTheirLegsWhileWalkingAndKeepThemStillStanding) {
    engine.StartScene(7);
    ASSERT_TRUE(RunUntil([&] { return BriefingOver(); }, 30.0));
    Frames(1);
    struct Bone {
        const char* character;
        const char* path;
        float walkingDegrees;  // the least swing while walking
    };
    const Bone bones[] = {
        {"Guide", "mixamorig:Hips/mixamorig:LeftUpLeg", 20.0f},
        {"Guide", "mixamorig:Hips/mixamorig:RightUpLeg", 20.0f},
        {"Guide", "mixamorig:Hips/mixamorig:Spine/mixamorig:LeftArm", 15.0f},
        {"Girl", "Girl Hips/Girl LeftUpLeg", 20.0f},
        {"Boy", "Boy Hips/Boy RightUpLeg", 20.0f},
    };
    std::vector<engine::SceneObject*> found;
    for (const Bone& b : bones) {
        found.push_back(Find(b.character)->FindChild(b.path));
        ASSERT_NE(found.back(), nullptr) << b.character << " " << b.path;
    }
    engine::SceneObject* spine = Find("Guide")->FindChild("mixamorig:Hips/mixamorig:Spine");
    ASSERT_NE(spine, nullptr);
    struct Range {
        float lo = 1e9f, hi = -1e9f;
        void Add(float v) { lo = std::min(lo, v), hi = std::max(hi, v); }
    };
    // The range of each bone's turn and of the spine's height over `frames` frames.
    auto watch = [&](int frames, std::vector<Range>& turns, Range& bob) {
        turns.assign(found.size(), Range{});
        bob = Range{};
        for (int f = 0; f < frames; ++f) {
            Frames(1);
            for (std::size_t i = 0; i < found.size(); ++i) turns[i].Add(TurnedDegrees(*found[i]));
            bob.Add(spine->transform().localPosition().y);
        }
    };
    std::vector<Range> turns;
    Range bob;
    watch(100, turns, bob);
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (std::string_view(bones[i].path).find("Arm") != std::string_view::npos) continue;  // arms breathe
        EXPECT_LT(turns[i].hi, 0.5f) << "standing: " << bones[i].path;
    }
    const engine::Vec2 finger = HoldStickForward();
    Frames(30);  // into the walk, the tourists starting after the guide
    watch(100, turns, bob);
    input.PointerUp(finger);
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_GT(turns[i].hi - turns[i].lo, bones[i].walkingDegrees) << "walking: " << bones[i].path;
        EXPECT_LT(turns[i].hi, 60.0f) << bones[i].path;  // a swing, not a spin
    }
    EXPECT_GT(bob.hi - bob.lo, 0.02f);
    // Standing again: the legs come to rest.
    Frames(40);
    watch(20, turns, bob);
    EXPECT_LT(turns[0].hi, 0.5f);
    EXPECT_EQ(Errors(), 0u) << testing::PrintToString(log.lines());
}

// The zoo's animals and dinosaur move their heads and tails by their idle clips (replayed every
// 2 s and 1 s); the clips end where they began.
TEST_F(MissionScenesTest, TheZoosAnimalsMoveTheirHeadsAndTailsByTheirIdleClips) {
    engine.StartScene(15);
    const char* animals[] = {"ZEBRA", "ELEPHANT", "GOAT", "GOAT1", "Dinosaur"};
    for (const char* name : animals) {
        SCOPED_TRACE(name);
        engine::SceneObject* animal = Find(name);
        ASSERT_NE(animal, nullptr);
        EXPECT_NE(animal->GetComponent<engine::animation::ClipPlayer>(), nullptr);
        // A body of several parts, not one box.
        EXPECT_GE(animal->children().size(), 5u);
    }
    std::vector<float> head(std::size(animals), 0.0f), tail(std::size(animals), 0.0f);
    for (int f = 0; f < 200; ++f) {  // 4 s
        Frames(1);
        for (std::size_t i = 0; i < std::size(animals); ++i) {
            head[i] = std::max(head[i], TurnedDegrees(*Find(animals[i])->FindChild("Head")));
            tail[i] = std::max(tail[i], TurnedDegrees(*Find(animals[i])->FindChild("Tail")));
        }
    }
    for (std::size_t i = 0; i < std::size(animals); ++i) {
        EXPECT_GT(head[i], 8.0f) << animals[i];
        EXPECT_GT(tail[i], 8.0f) << animals[i];
    }
}

// Every mission level has one copy of its surroundings, from the "env prefab" template.
TEST_F(MissionScenesTest, EveryLevelHasOneCopyOfItsSurroundings) {
    for (int scene : {3, 5, 15, 27}) {
        SCOPED_TRACE(scene);
        engine.StartScene(scene);
        Frames(2);
        auto envs = this->scene().FindObjectsOfType<gameplay::checkenv>(true);
        ASSERT_EQ(envs.size(), 1u);
        engine::SceneObject* go = envs[0]->go.get();
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->name(), "Environment");
        std::size_t copies = 0;
        for (const auto& root : this->scene().roots()) copies += root->name() == "Environment";
        EXPECT_EQ(copies, 1u);
        EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "template not found: \"env prefab\""));
        EXPECT_EQ(Errors(), 0u) << testing::PrintToString(log.lines());
    }
}

// The walk area's navigation mesh leaves out what stands on it: buildings and walls, trees,
// fences, the parked bus and the water. The mesh point nearest each one's centre lies outside
// its footprint by at least the agents' radius.
TEST_F(MissionScenesTest, TheWalkAreaMeshGoesRoundWhatStandsOnIt) {
    struct Case {
        int scene;
        const char* object;
    };
    const Case cases[] = {{8, "Hotel Room West Wall"},  {8, "Tree"},  {8, "Bus 1"}, {13, "Zoo Fence South"},
                          {13, "Zoo Fence West North"}, {19, "Water"}};
    int loaded = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " in scene " + std::to_string(c.scene));
        if (loaded != c.scene) {
            engine.StartScene(c.scene);
            Frames(2);
            ASSERT_TRUE(navigation.Bake());
            loaded = c.scene;
        }
        const engine::navigation::NavMesh* mesh = navigation.navMesh();
        ASSERT_NE(mesh, nullptr);
        // The object of that name nearest the walk area's centre (the avenue has many trees).
        const engine::Vec3 area = Find("Walk Area")->transform().position();
        engine::BoxCollider* box = nullptr;
        for (engine::BoxCollider* b : scene().FindObjectsOfType<engine::BoxCollider>())
            if (b->object().name() == c.object && (!box || glm::distance(b->transform().position(), area) <
                                                               glm::distance(box->transform().position(), area)))
                box = b;
        ASSERT_NE(box, nullptr);
        const engine::Vec3 centre = box->transform().TransformPoint(box->center);
        const auto p = mesh->NearestPoint(engine::Vec3(centre.x, 0.0f, centre.z), engine::Vec3(40.0f, 2.0f, 40.0f));
        ASSERT_TRUE(p.has_value());
        // The footprint, turned with the object (the parked bus may stand across).
        const engine::Vec3 local =
            glm::inverse(box->transform().localToWorld()) * engine::Vec4(p->x, centre.y, p->z, 1.0f);
        const engine::Vec3 half = box->size * 0.5f;
        const engine::Vec3 d = glm::abs(local - box->center) - half;
        const float outside = std::max(d.x, d.z);
        EXPECT_GE(outside, navigation.settings.agentRadius - 0.3f) << p->x << ", " << p->z;
    }
}

}  // namespace
}  // namespace scenes
