// The 25 mission scenes: one table of parameters over one builder.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game_shell/CameraChangeMenu.h"
#include "game_shell/CameraFader.h"
#include "game_shell/FPSDisplay.h"
#include "game_shell/FollowCameraRig.h"
#include "game_shell/GameManager.h"
#include "game_shell/LoadingPercentage.h"
#include "game_shell/Menu.h"
#include "game_shell/Screenshot.h"
#include "game_shell/TextTyping.h"
#include "game_shell/camera_rotation_anim.h"
#include "game_shell/check_fps.h"
#include "game_shell/gamplaymanager.h"
#include "game_shell/level_manager.h"
#include "game_shell/model_selection.h"
#include "scenes/GameScenes.h"
#include "scenes/MissionWorld.h"
#include "scenes/SceneKit.h"
#include "scenes/VehicleModels.h"
#include "scenes/Scenes.h"

namespace scenes {

namespace {

using namespace engine;
using namespace game_shell;
namespace anim = engine::animation;
// Short names keep the table rows readable. In BuildMission the kind decides whether walkers and
// the camera rig are made and which controls hint is shown.
constexpr auto W = MissionKind::Walking;
constexpr auto D = MissionKind::Driving;
constexpr auto O = MissionKind::Other;

// Each row gives the scene index, the mission number, the kind, whether a level_manager is made,
// and the scene name. Rows must run in scene order without gaps, because GameScenes::Mission uses
// scene minus kFirstMission as the array index: scene 12 is row 9 and holds mission 10. The scene
// index is the mission number plus 2 throughout. Scene 25 is the one row without a level_manager.
constexpr std::array<MissionScene, 25> kMissions{{
    {3, 1, W, true, "Level1"},    {4, 2, W, true, "Level2"},     {5, 3, D, true, "Level3"},
    {6, 4, D, true, "Level4"},    {7, 5, W, true, "Level5"},     {8, 6, W, true, "Level6"},
    {9, 7, D, true, "Level7"},    {10, 8, W, true, "Level8"},    {11, 9, W, true, "Level9"},
    {12, 10, D, true, "Level10"}, {13, 11, W, true, "Level11"},  {14, 12, W, true, "Level12"},
    {15, 13, D, true, "Level13"}, {16, 14, W, true, "Level14"},  {17, 15, W, true, "Level15"},
    {18, 16, D, true, "Level16"}, {19, 17, W, true, "Level17"},  {20, 18, W, true, "Level18"},
    {21, 19, D, true, "Level19"}, {22, 20, W, true, "Level20"},  {23, 21, W, true, "Level21"},
    {24, 22, D, true, "Level22"}, {25, 23, O, false, "Level23"}, {26, 24, O, true, "Level24"},
    {27, 25, O, true, "Level25"},
}};

// Briefings of the scenes that have no built-in text.
std::string SceneStory(int scene) {
    // The test is on the scene index, not the level number, so 26 stands for level 24. For other
    // scenes the result is empty and the typed briefing has to come from the text built into
    // TextTyping.
    if (scene == 26) return "Level 24: Drive the tourists to the airport terminal, their flight is waiting!";
    if (scene == 27) return "Level 25: Say goodbye to the tourists at the airport!";
    return {};
}

// Both controllers are made once, on the first call, and then shared by the walkers of every
// mission. The names are compared by content through string_view, since comparing the char
// pointers would test addresses. The arguments only choose between the two: any pair other than
// the guide's exact one yields the tourist controller.
const anim::AnimatorControllerRef& WalkerController(const char* toWalk, const char* toRun) {
    static const anim::AnimatorControllerRef guide = MakeWalkerController("idle_to_walk", "walk_to_run");
    static const anim::AnimatorControllerRef tourist = MakeWalkerController("idle2walk", "walk2run");
    return std::string_view(toWalk) == "idle_to_walk" && std::string_view(toRun) == "walk_to_run" ? guide : tourist;
}

// The last two arguments are not stored on the walker. They only select one of the two shared
// controllers, so a new pair of names also needs a new controller in WalkerController.
void MakeWalker(Scene& s, const char* name, Vec3 at, const char* a, const char* b) {
    SceneObject& o = s.CreateObject(name);
    o.transform().SetPosition(at);
    o.AddComponent<anim::Animator>(WalkerController(a, b));
}

// This must run after the Guide has been created, because the target is looked up by name at once
// and not again later in this function.
void BuildCameraRig(Scene& s) {
    SceneObject& rig = s.CreateObject("MultipurposeCameraRig");
    auto& follow = rig.AddComponent<FollowCameraRig>();
    follow.target = s.FindIncludingInactive("Guide");
    auto sweep = std::make_shared<anim::AnimationClip>("camera anim", 10.0f);
    // The turn is given in two legs so that it keeps going the same way round. The second leg,
    // from 180 to 359 degrees, is 179 degrees and thus just under a half turn. A key at 360 would
    // describe the same orientation as the first one.
    sweep->AddRotation(
        "", {{0.0f, Quat()}, {5.0f, AngleAxis(180.0f, Vec3(0, 1, 0))}, {10.0f, AngleAxis(359.0f, Vec3(0, 1, 0))}});
    auto& clips = rig.AddComponent<anim::ClipPlayer>();
    clips.AddClip(sweep);
    // The player picks its clip by name, so this string has to match the name given to the clip
    // above.
    clips.clip = "camera anim";
    rig.AddComponent<camera_rotation_anim>();
}

// Builds one mission from its table row. The order carries dependencies: the Guide exists before
// the camera rig looks for it, the managers exist before the buttons that call them, and the menus
// exist before they are handed to the managers. The town is built last, on a scene whose buses,
// walkers and canvas are already there, and it gets only the scene, not the row.
void BuildMission(Scene& s, const MissionScene& m) {
    // Gameplay objects.
    if (m.kind == MissionKind::Walking) {
        // The guide stands at the origin with the two tourists one unit behind and one to either
        // side. Driving and Other scenes get no walkers and no camera rig from this function.
        MakeWalker(s, "Guide", Vec3(0, 0, 0), "idle_to_walk", "walk_to_run");
        MakeWalker(s, "Girl", Vec3(-1, 0, -1), "idle2walk", "walk2run");
        MakeWalker(s, "Boy", Vec3(1, 0, -1), "idle2walk", "walk2run");
        BuildCameraRig(s);
    }
    SceneObject& buses = s.CreateObject("model_selection");
    auto& selection = buses.AddComponent<model_selection>();
    // The objects are named from 1 but the variants count from 0, so "Bus 1" is variant 0. The
    // conditional at the end of the loop yields the field itself, which is then assigned: i = 2
    // fills Bus2.
    for (int i = 1; i <= 3; ++i) {
        SceneObject& bus = VehicleModels::Bus(s, &buses, "Bus " + std::to_string(i), i - 1);
        // All three buses carry the tag, so whichever one is switched on is found as the player.
        // They start inactive, and model_selection holds a field for each.
        bus.SetTag("Player");
        bus.SetActive(false);
        (i == 1 ? selection.Bus1 : i == 2 ? selection.Bus2 : selection.Bus3) = &bus;
    }
    SceneObject& timber = s.CreateObject("Timber");  // the heavy object check_fps switches

    // Canvas: gameplay HUD, in-play panel, the four menus, loading, briefing.
    SceneObject& canvas = MakeCanvas(s, "Canvas");
    // The gameplay canvas (HUD and camera view): hidden until the briefing ends (show_Alpha).
    SceneObject& controls = MakeElement(s, canvas, "Controls", Full());
    // The title shows the mission number, not the scene index, so scene 12 reads "Mission 10".
    MakeText(s, controls, "Mission Title", At(0, 320, 600, 50), "Mission " + std::to_string(m.mission));

    // The on-screen driving or walking controls (hidden during the briefing).
    SceneObject& gameplayUi = MakeElement(s, canvas, "GamePlayUI", Full());
    MakeText(s, gameplayUi, "Controls Hint", At(0, -320, 800, 50),
             m.kind == MissionKind::Driving ? "Steer, accelerate, brake" : "Walk with the joystick");
    // Briefing: the backdrop, then the typed text in front of it (a sibling, so hiding the
    // backdrop does not stop the typing); the menus are drawn above both.
    auto& bg = MakeImage(s, canvas, "BG", Full(), "UI/briefing");
    bg.color = Color(1, 1, 1, 0.92f);  // the dark map of the briefing picture, the level faintly behind it
    auto& text = MakeText(s, canvas, "Text", At(0, 0, 1100, 400), "", 36);
    // The sound source shares an object with TextTyping and does not start by itself, so no typing
    // is heard until something plays it.
    auto& typing = text.object().AddComponent<audio::AudioSource>();
    typing.clip = audio::AudioClip::Load("Audio/typing");
    typing.playOnAwake = false;
    auto& typer = text.object().AddComponent<TextTyping>();
    typer.story = SceneStory(m.scene);
    typer.BG = &bg.object();

    Menu& gameplayMenu = MakePanel(s, canvas, "Gameplay Menu", At(560, 300, 140, 100));

    // The two managers share the work: pausing and picture quality go to gm, while replay, resume,
    // next, main menu and more apps go to gpm. They are made here because the buttons below need
    // their addresses.
    SceneObject& managers = s.CreateObject("GameManager");
    auto& gm = managers.AddComponent<GameManager>();
    auto& gpm = managers.AddComponent<gamplaymanager>();
    MakeButton(s, gameplayMenu.object(), "Pause Button", At(0, 0, 120, 80), "Pause", &gm, "gamepause");

    // The component, its button and its menu all live under Controls, so they disappear with it
    // during the briefing.
    auto& camera = controls.AddComponent<CameraChangeMenu>();
    MakeButton(s, controls, "Camera Button", At(560, 180, 140, 80), "Camera", &camera, "ChangeView");
    Menu& cameraMenu = MakePanel(s, controls, "Camera Change Menu", At(420, 180, 140, 200));
    MakeText(s, cameraMenu.object(), "Camera Text", At(0, 0, 140, 60), "Views");
    camera.Camera_Change_Menu = &cameraMenu;

    // These capture the component itself, which the scene owns, and so stay valid after this
    // function returns. Each button passes the panel it stands on, which tells gpm which menu the
    // request came from.
    auto replay = [&gpm = gpm](Menu* p) { gpm.Replay(p); };
    auto resume = [&gpm = gpm](Menu* p) { gpm.Resume(p); };
    auto next = [&gpm = gpm](Menu* p) { gpm.Next(p); };
    auto mainmenu = [&gpm = gpm](Menu* p) { gpm.Mainmenu(p); };

    Menu& clear = MakePanel(s, canvas, "Level Clear Menu", At(0, 0, 600, 420));
    MakeText(s, clear.object(), "Level Clear Text", At(0, 130, 560, 60), "Level Cleared");
    MakePanelButton(s, clear.object(), "Next Button", At(-180, -120, 160, 80), "Next", "Next", next, &clear);
    MakePanelButton(s, clear.object(), "Replay Button", At(0, -120, 160, 80), "Replay", "Replay", replay, &clear);
    MakePanelButton(s, clear.object(), "Main Menu Button", At(180, -120, 160, 80), "Menu", "Mainmenu", mainmenu,
                    &clear);

    Menu& pause = MakePanel(s, canvas, "Pause Menu", At(0, 0, 600, 420));
    MakeText(s, pause.object(), "Pause Text", At(0, 130, 560, 60), "Paused");
    MakePanelButton(s, pause.object(), "Resume Button", At(-180, -120, 160, 80), "Resume", "Resume", resume, &pause);
    MakePanelButton(s, pause.object(), "Replay Button", At(0, -120, 160, 80), "Replay", "Replay", replay, &pause);
    MakePanelButton(s, pause.object(), "Main Menu Button", At(180, -120, 160, 80), "Menu", "Mainmenu", mainmenu,
                    &pause);
    MakeButton(s, pause.object(), "High Button", At(-180, 20, 160, 60), "High", &gm, "High_Quality");
    MakeButton(s, pause.object(), "Medium Button", At(0, 20, 160, 60), "Medium", &gm, "Med_Quality");
    MakeButton(s, pause.object(), "Low Button", At(180, 20, 160, 60), "Low", &gm, "Low_Quality");

    // With neither Next nor Resume there are only two buttons here, so they sit at -90 and 90 and
    // not on the three-column layout of the other menus.
    Menu& over = MakePanel(s, canvas, "Game Over Menu", At(0, 0, 600, 420));
    MakeText(s, over.object(), "Game Over Text", At(0, 130, 560, 60), "Game Over");
    MakePanelButton(s, over.object(), "Replay Button", At(-90, -120, 160, 80), "Replay", "Replay", replay, &over);
    MakePanelButton(s, over.object(), "Main Menu Button", At(90, -120, 160, 80), "Menu", "Mainmenu", mainmenu, &over);

    MakeButton(s, controls, "More Apps Button", At(-560, 300, 140, 80), "More", &gpm, "MoreApps");

    auto panel = MakeLoadingPanel(s, canvas, "Loading Menu");
    Menu& loading = panel.menu;
    panel.bar.object().AddComponent<LoadingPercentage2>()._MyText = &panel.percent;

    gm.Levelclear_menu = &clear;
    gm.Pause_Menu = &pause;
    gm.GameOver_Menu = &over;
    gm.gameplaymenu = &gameplayMenu;
    gm.Manager = &gpm;
    // Play begins with the gameplay menu as the current one. The same panel is also stored on its
    // own in gamplaymenu, so it can still be reached once CurrentMenu has changed.
    gpm.CurrentMenu = &gameplayMenu;
    gpm.gamplaymenu = &gameplayMenu;
    gpm.loadingmenu = &loading;

    // Controls is hidden only when a level_manager exists to bring it back. Scene 25 has none, so
    // its controls stay visible from the start; hiding them there would leave nothing here to show
    // them again.
    if (m.levelManager) {
        SceneObject& lm = s.CreateObject("Level manager");
        lm.AddComponent<level_manager>().bg_canvas = &controls;
        controls.SetActive(false);
    }

    MakeMusic(s, "Audio/level music");
    SceneObject& dev = s.CreateObject("Developer");
    dev.AddComponent<Screenshot>();
    dev.AddComponent<FPSDisplay>();
    dev.AddComponent<check_fps>().timber = &timber;
    SceneObject& fader = s.CreateObject("Fader");
    fader.AddComponent<CameraFader>().fadeOutTexture = "UI/fade";

    // The town and the mission's own objects, from the mission table.
    MissionWorld::Build(s);
}

}  // namespace

// The range check keeps the index within the table: scene 3 gives row 0 and scene 27 gives row 24,
// while the main menu's scene 2 gives null. The pointer leads into a constant table that lasts for
// the whole program, so callers may keep it and must not free it.
const MissionScene* GameScenes::Mission(int scene) {
    if (scene < kFirstMission || scene > kLastMission) return nullptr;
    return &kMissions[static_cast<std::size_t>(scene - kFirstMission)];
}

// The stored lambda refers to a row of the static table, so it is still valid when the scene is
// built long after this loop. The loop variable must stay a reference; with a copy, the lambda
// would refer to something that ends with each pass.
void RegisterMissions(Engine& engine) {
    for (const MissionScene& m : kMissions)
        engine.scenes().Register(m.scene, std::string(m.name), [&m](Scene& s) { BuildMission(s, m); });
}

}  // namespace scenes
