// Scene 2: the main menu with the balance, the bus and van showrooms, level select, settings,
// the reward-video button, more apps, quit and the loading panel.

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game_shell/AudioPlay.h"
#include "game_shell/Escape_RecieveMsg.h"
#include "game_shell/LoadingPercentage.h"
#include "game_shell/Menu.h"
#include "game_shell/MenuManger.h"
#include "game_shell/MissionObjectiveText.h"
#include "game_shell/ScrolMapping.h"
#include "game_shell/SelectPage.h"
#include "game_shell/Volume_value.h"
#include "scenes/SceneKit.h"
#include "scenes/VehicleModels.h"
#include "scenes/Scenes.h"

namespace scenes {

namespace {

using namespace engine;
using namespace game_shell;

// Listener that hides every model of a showroom (the display shows the next one).
std::function<void()> HideAll(std::vector<Handle<SceneObject>> models) {
    // The handles are copied into the closure, so the listener keeps working after BuildMainMenu's
    // own vectors are gone. Each press looks the models up again, and a handle that no longer
    // leads to an object is passed over.
    return [models] {
        for (const auto& m : models)
            if (SceneObject* o = m.get()) o->SetActive(false);
    };
}

// The order of the steps matters. Models come first, then the manager that is handed them, then
// the five full-size panels, and only then the buttons, because buttons point at panels in both
// directions (Play opens the bus room, whose Back button opens the main panel). The manager's menu
// and text fields are filled at the very end, once everything they point to exists.
void BuildMainMenu(Scene& s) {
    SceneObject& background = s.CreateObject("Background");
    background.AddComponent<Renderer>().SetSharedMaterial(Material::Create(Shader::Find("Standard")));
    background.AddComponent<ScrolMapping>();

    // Showroom models (3D objects), hidden until displayed.
    SceneObject& showroom = s.CreateObject("Showroom");
    std::vector<Handle<SceneObject>> buses, vans;
    // One pass makes bus i and van i, so both lists stay in index order and i also picks the
    // variant of the model. The order in which the lists are filled is the order the manager
    // receives.
    for (int i = 0; i < 3; ++i) {
        SceneObject& bus = VehicleModels::Bus(s, &showroom, "Bus Model " + std::to_string(i), i);
        bus.transform().SetLocalPosition(Vec3(0.0f, VehicleModels::kBusWheelDepth, 0.0f));
        bus.SetActive(false);
        buses.emplace_back(&bus);
        SceneObject& van = VehicleModels::Trailer(s, &showroom, "Van Model " + std::to_string(i), i);
        van.transform().SetLocalPosition(Vec3(0.0f, 0.9f, 0.0f));  // shown alone, where the bus stands
        // Vans 0 and 1 get six logs and van 2 gets none. The division k / 4 is a whole-number one:
        // k = 0 to 3 lie at x -0.75, -0.25, 0.25 and 0.75 on height 1.45, while k = 4 and 5 start
        // a second layer at x -0.75 and -0.25 on height 1.87. The logs are children of the van, so
        // hiding the van hides them too.
        if (i < 2)                                                 // the open trailers are shown with their timber
            for (int k = 0; k < 6; ++k)
                VehicleModels::Log(s, &van, "Log", 5.0f)
                    .transform()
                    .SetLocalPosition(Vec3(-0.75f + 0.5f * static_cast<float>(k % 4), 1.45f + 0.42f * (k / 4), 0.0f));
        van.SetActive(false);
        vans.emplace_back(&van);
    }

    // The showroom's stage: a floor under the models, a lamp, and the camera that shows them
    // from the front corner (each model on show stands at the origin).
    MakeBoxModel(s, &showroom, "Stage", Vec3(40.0f, 0.1f, 40.0f), Color(0.55f, 0.56f, 0.6f))
        .transform()
        .SetLocalPosition(Vec3(0.0f, -0.1f, 0.0f));
    SceneObject& lamp = s.CreateObject("Showroom Light", &showroom);
    lamp.transform().SetRotation(LookAlong(glm::normalize(Vec3(-0.7f, -0.8f, -0.6f))));  // from the camera's side
    lamp.AddComponent<Light>().intensity = 1.0f;
    SceneObject& eye = s.CreateObject("Showroom Camera", &showroom);
    const Vec3 eyeAt(12.0f, 5.0f, 11.0f), lookAt(0.0f, 1.0f, 0.0f);
    // The view direction is the target minus the eye, here (-12, -4, -11) before it is normalized.
    // The target lies one unit above the origin, so the camera aims at the body of the model and
    // not at the floor.
    eye.transform().SetPositionAndRotation(eyeAt, LookAlong(glm::normalize(lookAt - eyeAt), Vec3(0, 1, 0)));
    auto& camera = eye.AddComponent<Camera>();
    // The showroom panels are transparent, so this plain colour is what the player sees wherever
    // neither the stage nor a model covers the view.
    camera.clearFlags = CameraClear::SolidColor;
    camera.backgroundColor = Color(0.78f, 0.86f, 0.95f);

    SceneObject& managerObject = s.CreateObject("MenuManger");
    auto& mm = managerObject.AddComponent<MenuManger>();
    // Both lists are copied, not moved, because the HideAll listeners further down still need
    // them.
    mm.Models = buses;
    mm.Trailers = vans;
    auto& click = managerObject.AddComponent<AudioPlay>();
    click.Audio_Clip = "Audio/click";
    // The click must sound on a press only, so its source does not start by itself with the scene.
    managerObject.AddComponent<audio::AudioSource>().playOnAwake = false;

    // Both lambdas hold a reference to the manager component, which belongs to the scene and
    // outlives this function. Each button supplies the menu to act on as p.
    auto show = [&mm](Menu* p) { mm.ShowMenu(p); };
    auto close = [&mm](Menu* p) { mm.OtherMenu(p); };

    SceneObject& canvas = MakeCanvas(s, "Canvas");
    // This is made before the panels so that it lies behind them: later children of the canvas are
    // drawn over earlier ones.
    auto& menuBackground = MakeImage(s, canvas, "Menu Background", Full(), "UI/menu background");

    Menu& main = MakePanel(s, canvas, "Main Menu", Full());
    Menu& busRoom = MakePanel(s, canvas, "Bus Showroom", Full());
    Menu& vanRoom = MakePanel(s, canvas, "Van Showroom", Full());
    Menu& levels = MakePanel(s, canvas, "Level Select", Full());
    Menu& settings = MakePanel(s, canvas, "Settings", Full());
    // These images fill the whole canvas. Taking them out of hit testing keeps a backdrop from
    // catching presses that are meant for something else.
    for (Menu* p : {&main, &busRoom, &vanRoom, &levels, &settings})
        p->object().GetComponent<ui::Image>()->raycastTarget = false;
    // The showrooms draw no backdrop: the models on their stage are seen through them, with the
    // menu's background hidden while a showroom is open.
    for (Menu* p : {&busRoom, &vanRoom}) p->object().GetComponent<ui::Image>()->color = Color(0, 0, 0, 0);
    Handle<SceneObject> backdrop(&menuBackground.object());
    // This is a factory: showBackdrop(false) runs while the menu is being built and only returns a
    // listener, and the inner lambda does the switching on each press. It goes through a handle,
    // so a backdrop that has been destroyed is skipped.
    auto showBackdrop = [backdrop](bool shown) {
        return [backdrop, shown] {
            if (SceneObject* o = backdrop.get()) o->SetActive(shown);
        };
    };

    // Balance, price and lock icon are shared by both showrooms and sit above the panels.
    auto& total = MakeText(s, canvas, "Total Money", At(520, 320, 240, 60), "0");
    auto& price = MakeText(s, canvas, "Model Money", At(0, -200, 600, 60), "");
    auto& lock = MakeImage(s, canvas, "Lock", At(0, -140, 60, 60), "UI/lock");
    lock.raycastTarget = false;
    // The icon starts hidden, and the manager receives its object through lock_button at the end
    // of this function.
    lock.object().SetActive(false);

    // Main panel.
    {
        SceneObject& p = main.object();
        auto& play = MakePanelButton(s, p, "Play Button", At(0, 120, 320, 90), "Play", "ShowMenu", show, &busRoom);
        // There are two ways into the bus room, this button and the van room's Back button, and
        // both bind model_truck. Since all buses start hidden, a new way in needs the same
        // binding.
        play.AddBinding(mm, "model_truck");
        play.AddBinding(click, "Audio_Play");
        play.AddListener(showBackdrop(false));
        MakePanelButton(s, p, "Settings Button", At(0, 0, 320, 90), "Settings", "ShowMenu", show, &settings);
        auto& reward = MakeButton(s, p, "Reward Button", At(0, -120, 320, 90), "Free coins", &mm, "show_reward_video");
        mm.reward_button = &reward.object();
        MakeButton(s, p, "More Apps Button", At(-400, -280, 240, 80), "More apps", &mm, "MoreApps");
        MakeButton(s, p, "Quit Button", At(400, -280, 240, 80), "Quit", &mm, "Quit");
    }
    // Bus showroom.
    {
        SceneObject& p = busRoom.object();
        // The listener hides all three buses instead of the current one, so it needs no knowledge
        // of which index is on show. The manager alone keeps that index.
        MakeButton(s, p, "Next Bus", At(480, 0, 140, 90), ">", &mm, "Next_Model").AddListener(HideAll(buses));
        MakeButton(s, p, "Prev Bus", At(-480, 0, 140, 90), "<", &mm, "Prev_Model").AddListener(HideAll(buses));
        auto& buy = MakeButton(s, p, "Buy Bus", At(-160, -300, 260, 80), "Buy", &mm, "Buy_Item");
        mm.buy_button = &buy.object();
        auto& select =
            MakePanelButton(s, p, "Select Bus", At(160, -300, 260, 80), "Select", "ShowMenu", show, &vanRoom);
        // The choice is inserted at the front of the list, ahead of any binding MakePanelButton
        // has put there, so select_truck comes before the steps that move on to the van room.
        select.bindings.insert(select.bindings.begin(), {Handle<Component>(&mm), "select_truck"});
        select.AddListener(HideAll(buses));
        select.AddBinding(mm, "model_trailer");
        mm.AcceptGun = &select.object();
        // Going back to the main panel has to undo both effects of the showroom: the bus on show
        // is hidden and the menu background returns. Without the second listener the stage would
        // stay visible behind the main menu.
        auto& back = MakePanelButton(s, p, "Back Button", At(-520, 300, 160, 70), "Back", "ShowMenu", show, &main);
        back.AddListener(HideAll(buses));
        back.AddListener(showBackdrop(true));
    }
    // Van showroom.
    {
        SceneObject& p = vanRoom.object();
        MakeButton(s, p, "Next Van", At(480, 0, 140, 90), ">", &mm, "next_trailer").AddListener(HideAll(vans));
        MakeButton(s, p, "Prev Van", At(-480, 0, 140, 90), "<", &mm, "previous_trailer").AddListener(HideAll(vans));
        auto& buy = MakeButton(s, p, "Buy Van", At(-160, -300, 260, 80), "Buy", &mm, "Buy_Trailer");
        mm.buy_trailer_button = &buy.object();
        auto& select = MakePanelButton(s, p, "Select Van", At(160, -300, 260, 80), "Select", "ShowMenu", show, &levels);
        // As with the bus, the choice is placed ahead of the bindings that are already in the
        // list.
        select.bindings.insert(select.bindings.begin(), {Handle<Component>(&mm), "select_trailer"});
        select.AddListener(HideAll(vans));
        // The level page is not a showroom, so the background comes back here. The bus room's
        // Select button leaves it hidden, because the van room still needs the view of the stage.
        select.AddListener(showBackdrop(true));
        mm.accept_trailer = &select.object();
        auto& back = MakePanelButton(s, p, "Back Button", At(-520, 300, 160, 70), "Back", "ShowMenu", show, &busRoom);
        back.AddListener(HideAll(vans));
        // Select Bus hid every bus on the way in, so one has to be put on show again. The backdrop
        // is left alone, as the player is still inside the showrooms.
        back.AddBinding(mm, "model_truck");
    }
    // Level select: three pages of buttons.
    {
        SceneObject& p = levels.object();
        auto& pager = p.AddComponent<SelectPage>();
        for (int page = 0; page < 3; ++page) {
            SceneObject& pageObject = MakeElement(s, p, "Page " + std::to_string(page + 1), Full());
            pager.Pages.emplace_back(&pageObject);
            // Pages start at levels 1, 11 and 21. The first two hold ten levels each, while the
            // last one ends at kLevels and may be shorter.
            const int first = page * 10 + 1;
            const int last = page == 2 ? MenuManger::kLevels : first + 9;
            for (int n = first; n <= last; ++n) {
                // k is the place on the page, laid out five to a row. Level 17 is on the second
                // page, where first is 11, so k = 6: column 1 gives x = -200 and row 1 gives y =
                // -60.
                const int k = n - first;
                const float x = -400.0f + static_cast<float>(k % 5) * 200.0f;
                const float y = 100.0f - static_cast<float>(k / 5) * 160.0f;
                // The method name is put together from the level number, for example
                // level_17_selected, so each number up to kLevels needs a matching name on the
                // manager.
                MakeButton(s, pageObject, "Level " + std::to_string(n), At(x, y, 150, 120), std::to_string(n), &mm,
                           "level_" + std::to_string(n) + "_selected");
            }
            // Only the first page starts visible. The pager switches pages through the same Pages
            // list, so the list order must be the reading order.
            if (page > 0) pageObject.SetActive(false);
        }
        MakeButton(s, p, "Next Page", At(560, -300, 120, 80), ">", &pager, "Next");
        MakeButton(s, p, "Prev Page", At(-560, -300, 120, 80), "<", &pager, "Prev");
        // Back skips both showrooms and returns to the main panel. No backdrop listener is needed,
        // because Select Van has already restored it.
        MakePanelButton(s, p, "Back Button", At(-520, 300, 160, 70), "Back", "ShowMenu", show, &main);
    }
    // Settings.
    {
        SceneObject& p = settings.object();
        MakeButton(s, p, "High Button", At(-300, 200, 200, 80), "High", &mm, "High_Quality");
        MakeButton(s, p, "Medium Button", At(0, 200, 200, 80), "Medium", &mm, "Med_Quality");
        MakeButton(s, p, "Low Button", At(300, 200, 200, 80), "Low", &mm, "Low_Quality");
        MakeButton(s, p, "Music On Button", At(-200, 60, 260, 80), "Music on", &mm, "MusicOnBtn");
        MakeButton(s, p, "Music Off Button", At(200, 60, 260, 80), "Music off", &mm, "MusicOffBtn");
        MakeButton(s, p, "Sound Button", At(0, -60, 260, 80), "Sound", &mm, "Sound");
        auto& slider = MakeSlider(s, p, "Volume Slider", At(0, -170, 500, 50), 1.0f);
        // The component sits on the slider's own object, and the Reset button below calls it
        // directly without going through the manager.
        auto& volume = slider.object().AddComponent<Volume_value>();
        MakeButton(s, p, "Reset Volume", At(0, -270, 260, 70), "Reset", &volume, "VolumeReset");
        MakePanelButton(s, p, "Back Button", At(-520, 300, 160, 70), "Back", "ShowMenu", show, &main);
    }
    // Overlays: accept, lock, in-app, loading.
    Menu& accept = MakePanel(s, canvas, "Accept Menu", At(0, 0, 900, 480));
    accept.object().AddComponent<Escape_RecieveMsg>();
    MakeText(s, accept.object(), "Objective Text", At(0, 80, 840, 240), "", 28)
        .object()
        .AddComponent<MissionObjectiveText>();
    MakeButton(s, accept.object(), "Start Button", At(-150, -170, 240, 80), "Start", &mm, "Load_Level1");
    // The dialogs are dismissed through OtherMenu with themselves as the argument, whereas moving
    // between the full pages uses ShowMenu with the page to open.
    MakePanelButton(s, accept.object(), "Cancel Button", At(150, -170, 240, 80), "Cancel", "OtherMenu", close, &accept);

    Menu& locked = MakePanel(s, canvas, "Lock Menu", At(0, 0, 700, 360));
    locked.object().AddComponent<Escape_RecieveMsg>();
    MakeText(s, locked.object(), "Lock Text", At(0, 60, 640, 100), "Clear the earlier levels first");
    MakePanelButton(s, locked.object(), "OK Button", At(0, -110, 200, 80), "OK", "OtherMenu", close, &locked);

    Menu& inApp = MakePanel(s, canvas, "In App Menu", At(0, 0, 700, 360));
    inApp.object().AddComponent<Escape_RecieveMsg>();
    MakeText(s, inApp.object(), "In App Text", At(0, 60, 640, 100), "Not enough coins");
    MakeButton(s, inApp.object(), "No Button", At(0, -110, 200, 80), "No", &mm, "No_");

    auto panel = MakeLoadingPanel(s, canvas, "Loading Menu");
    Menu& loading = panel.menu;
    panel.bar.object().AddComponent<LoadingPercentage>()._MyText = &panel.percent;

    // The wiring comes last because these fields point at menus, texts and objects made throughout
    // the function. CurrentMenu starts as the main panel, so that is the page the manager regards
    // as open before any button is pressed.
    mm.Lock_Menu = &locked;
    mm.Accept_Menu = &accept;
    mm.CurrentMenu = &main;
    mm.loading = &loading;
    mm.total_money = &total;
    mm.model_money = &price;
    mm.lock_button = &lock.object();
    mm.In_App_menu = &inApp;

    MakeMusic(s, "Audio/menu music");
}

}  // namespace

// The builder is registered under index 2, and scene changes by number depend on that index
// staying the same.
void RegisterMainMenu(Engine& engine) { engine.scenes().Register(2, "MainMenu", BuildMainMenu); }

}  // namespace scenes
