// Scenes 0 (splash) and 1 (title with tap to continue).

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game_shell/CameraFader.h"
#include "game_shell/LoadingPercentage.h"
#include "game_shell/Menu.h"
#include "game_shell/SplashScene.h"
#include "game_shell/TaptoContinue.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace scenes {

namespace {

using namespace engine;
using namespace game_shell;

// The loader component is added first because the start call needs its address. Nothing in this
// scene waits for a tap: the only thing wired to leave it is that one start call.
void BuildSplash(Scene& s) {
    SceneObject& canvas = MakeCanvas(s, "Canvas");
    MakeImage(s, canvas, "Splash Image", Full(), "UI/splash");
    MakeText(s, canvas, "Studio Text", At(0, 0, 800, 80), "Tourist Guide", 48);
    SceneObject& splash = s.CreateObject("Splash");
    auto& loader = splash.AddComponent<SplashScene>();
    // The method is named by a string, so the compiler won't notice if the two drift apart; rename
    // both together.
    splash.AddComponent<StartCalls>().calls.push_back({&loader, "LoadScene"});
    s.CreateObject("Fader").AddComponent<CameraFader>().fadeOutTexture = "UI/fade";
}

void BuildTitle(Scene& s) {
    SceneObject& canvas = MakeCanvas(s, "Canvas");
    MakeImage(s, canvas, "Title Image", Full(), "UI/title");
    MakeText(s, canvas, "Title Text", At(0, 200, 900, 100), "Tourist Guide", 64);
    SceneObject& title = s.CreateObject("Title");
    auto& tap = title.AddComponent<TaptoContinue>();
    // The button stores the address of the tap component, so the title object has to exist before
    // this line.
    MakeButton(s, canvas, "Tap To Continue", At(0, -200, 600, 120), "Tap to continue", &tap, "LoadMenu");

    auto panel = MakeLoadingPanel(s, canvas, "Loading Screen");
    Menu& loading = panel.menu;
    panel.bar.object().AddComponent<LoadingPercentage1>()._MyText = &panel.percent;
    // The component was created before the panel, so this link can only be filled in once both
    // exist.
    tap.LoadingScreen = &loading;

    MakeMusic(s, "Audio/menu music");
    s.CreateObject("Fader").AddComponent<CameraFader>().fadeOutTexture = "UI/fade";
}

}  // namespace

// Only hands the builders over; no scene is built here. Both have internal linkage, so this call
// is how other files reach them.
void RegisterTitleScenes(Engine& engine) {
    engine.scenes().Register(0, "Splash", BuildSplash);
    engine.scenes().Register(1, "Title", BuildTitle);
}

}  // namespace scenes
