// The level-end sweep stops all three walkers, and on a bare rig (no follower, no clips, no
// walkers) it still raises LevelCleared 10 s later.

#include "engine/animation/Animator.h"
#include "game_shell/camera_rotation_anim.h"
#include "tests/game_shell/GameFixture.h"

namespace game_shell::testing {
namespace {

using camera_rotation_animTest = GameFixture;

// Calls rotation_cam directly, first in a full level and then on a rig with nothing else in its
// scene. The full level shows that the call clears both walking flags on the three characters at
// once, with no frame in between. The bare rig shows that the delayed LevelCleared does not depend
// on those characters, and that its delay runs on scaled time.
TEST_F(camera_rotation_animTest, StopsTheGuideAndBothTouristsWalking) {
    Start(7);
    Frames(1);
    // The guide's animator names its two flags differently from the tourists', so the names travel
    // with each walker.
    const std::pair<const char*, std::pair<const char*, const char*>> walkers[] = {
        {"Guide", {"idle_to_walk", "walk_to_run"}},
        {"Girl", {"idle2walk", "walk2run"}},
        {"Boy", {"idle2walk", "walk2run"}}};
    for (const auto& [name, bools] : walkers) {
        auto* a = engine.scene().Find(name)->GetComponent<engine::animation::Animator>();
        // Both flags are raised first, so finding them false later is the work of rotation_cam.
        a->SetBool(bools.first, true);
        a->SetBool(bools.second, true);
    }
    engine.scene().FindObjectOfType<camera_rotation_anim>()->rotation_cam();
    for (const auto& [name, bools] : walkers) {
        auto* a = engine.scene().Find(name)->GetComponent<engine::animation::Animator>();
        EXPECT_FALSE(a->GetBool(bools.first)) << name;
        EXPECT_FALSE(a->GetBool(bools.second)) << name;
    }
}

TEST_F(camera_rotation_animTest, ABareRigStillClearsTheLevelTenScaledSecondsLater) {
    engine.scenes().Register(44, "Bare rig", [](engine::Scene& s) {
        s.CreateObject("MultipurposeCameraRig").AddComponent<camera_rotation_anim>();
    });
    Start(44);
    Frames(1);
    engine.scene().FindObjectOfType<camera_rotation_anim>()->rotation_cam();
    // At half speed 10 scaled seconds take 20 real ones: 19.9 s gives 9.95 and the further 0.2 s
    // gives 10.05.
    engine.time().SetTimeScale(0.5f);
    Run(19.9);
    EXPECT_FALSE(GameManager::LevelCleared);
    Run(0.2);
    EXPECT_TRUE(GameManager::LevelCleared);
}

}  // namespace
}  // namespace game_shell::testing
