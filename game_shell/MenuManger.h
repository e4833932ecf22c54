#pragma once
// MenuManger: the main menu. Balance display, the bus and van showrooms (cycling, display,
// purchase, selection), level select with its lock rule, mission launch, settings, the
// reward-video button, more apps and quit. Main thread only.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"

namespace engine::ui {
class Text;
}

namespace game_shell {

class Menu;
class Escape_RecieveMsg;

class MenuManger : public engine::Component {
public:
    static constexpr int kLevels = 25;

    std::vector<engine::Handle<engine::SceneObject>> Models;
    std::vector<engine::Handle<engine::SceneObject>> Trailers;
    engine::Handle<Menu> Lock_Menu;
    engine::Handle<Menu> Accept_Menu;
    int Length_Truck = 0;
    int lenght_trailer = 0;
    int trailer_model = 0;
    int Truck_models = 0;
    static inline std::shared_ptr<engine::AsyncLoad> async2;
    engine::Handle<Menu> CurrentMenu;
    engine::Handle<Menu> loading;
    engine::Handle<engine::SceneObject> AcceptGun;
    std::vector<engine::Handle<Escape_RecieveMsg>> Escape_Effect;
    int trailer_money = 0;
    engine::Handle<engine::ui::Text> total_money;
    engine::Handle<engine::ui::Text> model_money;
    engine::Handle<engine::SceneObject> lock_button;
    engine::Handle<engine::SceneObject> buy_button;
    engine::Handle<engine::SceneObject> buy_trailer_button;
    engine::Handle<engine::SceneObject> accept_trailer;
    static inline bool sound_bool = true;
    engine::Handle<Menu> In_App_menu;
    engine::Handle<engine::SceneObject> reward_button;

    MenuManger();

    void OnStarted() override;
    void OnFrame() override;

    // Panels
    void ShowMenu(Menu* menu);
    void Showothermenu(Menu* menu);
    void OtherMenu(Menu* othermenu);
    void othermenuopen(Menu* menu);
    void Accept_Menu_Open();
    void Lock_Menu_Open();
    void No_();

    // Showrooms
    void Next_Model();
    void Prev_Model();
    void next_trailer();
    void previous_trailer();
    void model_truck();
    void model_trailer();
    void Buy_Item();
    void Buy_Trailer();
    void select_truck();
    void select_trailer();
    void model_zero();
    void lock_ftn();
    void unlock_ftn();

    // Levels: button N calls level_selected(N) (registered as "level_N_selected").
    void level_selected(int n);
    void Load_Level1();

    // Settings and links
    void High_Quality();
    void Med_Quality();
    void Low_Quality();
    void MusicOnBtn();
    void MusicOffBtn();
    void Sound();
    void show_reward_video();
    void MoreApps();
    void Quit();

private:
    void level1load();
    void play_reward_video();
};

}  // namespace game_shell
