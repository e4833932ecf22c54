/*
 * Runs the main menu from named button operations, keeping money, ownership, selections and
 * progress in preferences. Cycling a showroom moves an index and schedules the refresh that
 * updates price, buttons and model, and a purchase charges from the same price tables. A launch
 * goes from level_selected through Load_Level1 to level1load, which puts the load in async2.
 * OnStarted must run before cycling, because it measures the lists the indices wrap on.
 */
#include "game_shell/MenuManger.h"

#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "game_shell/Escape_RecieveMsg.h"
#include "game_shell/Menu.h"
#include "game_shell/PanelSwitch.h"
#include "game_shell/PrefKeys.h"

namespace game_shell {

namespace {

engine::Engine& E() { return engine::Engine::Current(); }

// An empty handle is ignored, so a scene may leave optional objects unset.
void Show(const engine::Handle<engine::SceneObject>& h, bool on) {
    if (engine::SceneObject* o = h.get()) o->SetActive(on);
}

void SetText(const engine::Handle<engine::ui::Text>& h, const std::string& s) {
    if (engine::ui::Text* t = h.get()) t->SetText(s);
}

// Activates model `index` of a showroom; an index the list does not have is reported.
void ShowModel(const std::vector<engine::Handle<engine::SceneObject>>& models, int index, const char* what) {
    // The negative test must come before the cast to size_t. An empty showroom reaches it:
    // stepping back with length 0 gives index -1.
    if (index < 0 || index >= static_cast<int>(models.size())) {
        engine::Log::Error(std::string("MenuManger: no ") + what + " model " + std::to_string(index) + " (" +
                           std::to_string(models.size()) + " in the showroom)");
        return;
    }
    // Only activates the chosen model; no other model is hidden here.
    Show(models[static_cast<std::size_t>(index)], true);
}

struct Offer {
    const char* key;  // ownership key, nullptr: always available
    int stored;       // value written on purchase
    int price;
};
// The position in each table is the showroom index. Entry 0 has no key, so callers must handle
// index 0 before reading a preference through it.
constexpr Offer kBuses[] = {{nullptr, 0, 0}, {keys::Truck1, 1, 5000}, {keys::Truck2, 2, 10000}};
constexpr Offer kVans[] = {{nullptr, 0, 0}, {keys::Trailer1, 1, 3000}, {keys::Trailer2, 2, 6000}};

}  // namespace

// Some of these names are also passed to CallLater (model_truck, model_trailer, level1load,
// play_reward_video), so a rename must change both places.
MenuManger::MenuManger() {
    RegisterOperation("Accept_Menu_Open", [this] { Accept_Menu_Open(); });
    RegisterOperation("Lock_Menu_Open", [this] { Lock_Menu_Open(); });
    RegisterOperation("No_", [this] { No_(); });
    RegisterOperation("Next_Model", [this] { Next_Model(); });
    RegisterOperation("Prev_Model", [this] { Prev_Model(); });
    RegisterOperation("next_trailer", [this] { next_trailer(); });
    RegisterOperation("previous_trailer", [this] { previous_trailer(); });
    RegisterOperation("model_truck", [this] { model_truck(); });
    RegisterOperation("model_trailer", [this] { model_trailer(); });
    RegisterOperation("Buy_Item", [this] { Buy_Item(); });
    RegisterOperation("Buy_Trailer", [this] { Buy_Trailer(); });
    RegisterOperation("select_truck", [this] { select_truck(); });
    RegisterOperation("select_trailer", [this] { select_trailer(); });
    RegisterOperation("model_zero", [this] { model_zero(); });
    RegisterOperation("lock_ftn", [this] { lock_ftn(); });
    RegisterOperation("unlock_ftn", [this] { unlock_ftn(); });
    // n is captured by value, so each operation keeps its own level number after the loop moves
    // on.
    for (int n = 1; n <= kLevels; ++n)
        RegisterOperation("level_" + std::to_string(n) + "_selected", [this, n] { level_selected(n); });
    RegisterOperation("Load_Level1", [this] { Load_Level1(); });
    RegisterOperation("level1load", [this] { level1load(); });
    RegisterOperation("High_Quality", [this] { High_Quality(); });
    RegisterOperation("Med_Quality", [this] { Med_Quality(); });
    RegisterOperation("Low_Quality", [this] { Low_Quality(); });
    RegisterOperation("MusicOnBtn", [this] { MusicOnBtn(); });
    RegisterOperation("MusicOffBtn", [this] { MusicOffBtn(); });
    RegisterOperation("Sound", [this] { Sound(); });
    RegisterOperation("show_reward_video", [this] { show_reward_video(); });
    RegisterOperation("play_reward_video", [this] { play_reward_video(); });
    RegisterOperation("MoreApps", [this] { MoreApps(); });
    RegisterOperation("Quit", [this] { Quit(); });
}

void MenuManger::OnStarted() {
    auto& prefs = E().prefs();
    trailer_model = Truck_models = 0;
    // The cycling methods wrap on this stored length, so models added to the list later are not
    // reached until it is measured again.
    lenght_trailer = static_cast<int>(Trailers.size());
    prefs.SetInt(keys::ShowVideoAD, 1);
    prefs.SetInt(keys::GunSelected, 0);
    Length_Truck = static_cast<int>(Models.size());
    prefs.SetInt(keys::MissionSelected, 1);
    // Drops the handle of an earlier launch, so a progress display does not show an old load.
    async2.reset();
    // A new profile reads 0 and is raised to 1, which still leaves level 2 locked because 1 is
    // less than 2.
    if (prefs.GetInt(keys::levelscleared) <= 0) prefs.SetInt(keys::levelscleared, 1);
    E().time().SetTimeScale(1.0f);
    ShowMenu(CurrentMenu.get());
    // Cleared before refilling, so a repeated start cannot send the escape message twice to one
    // receiver.
    Escape_Effect.clear();
    for (Escape_RecieveMsg* e : scene().FindObjectsOfType<Escape_RecieveMsg>(true)) Escape_Effect.emplace_back(e);
}

void MenuManger::OnFrame() {
    auto& prefs = E().prefs();
    // Refreshed every frame, so purchases need not update the balance text themselves.
    SetText(total_money, std::to_string(prefs.GetInt(keys::Money)));
    // The stored value is inverted: 0 means sound on, 1 means muted. The mute is applied again
    // each frame, which overrides a volume set elsewhere in the meantime.
    if (sound_bool) {
        prefs.SetInt(keys::vol, 0);
    } else {
        prefs.SetInt(keys::vol, 1);
        engine::audio::AudioListener::SetVolume(0.0f);
    }
    if (E().input().GetKeyDown("escape"))
        for (const auto& e : Escape_Effect)
            if (Escape_RecieveMsg* r = e.get()) r->CallOperation("EscapeIsClicked");
}

// --- panels ---

void MenuManger::ShowMenu(Menu* menu) { PanelSwitch::Show(CurrentMenu, menu); }
void MenuManger::Showothermenu(Menu* menu) { PanelSwitch::ShowOver(CurrentMenu, menu); }
void MenuManger::OtherMenu(Menu* othermenu) { PanelSwitch::Close(othermenu); }
void MenuManger::othermenuopen(Menu* menu) { PanelSwitch::Open(menu); }

// Opens one panel and closes its counterpart; Lock_Menu_Open does the reverse, so the accept and
// lock panels replace each other.
void MenuManger::Accept_Menu_Open() {
    othermenuopen(Accept_Menu.get());
    OtherMenu(Lock_Menu.get());
}

void MenuManger::Lock_Menu_Open() {
    OtherMenu(Accept_Menu.get());
    othermenuopen(Lock_Menu.get());
}

void MenuManger::No_() { OtherMenu(In_App_menu.get()); }

// --- showrooms ---

void MenuManger::Next_Model() {
    // Closes the In_App_menu panel, which a refused purchase of the previous model may have left
    // open.
    No_();
    // Wraps at the end: with 3 models, index 2 goes to 0. With none, 0 >= -1 holds and the index
    // stays 0.
    Truck_models = Truck_models >= Length_Truck - 1 ? 0 : Truck_models + 1;
    // The refresh reads the index when it runs, so two quick presses end on the latest model.
    CallLater("model_truck", 0.1f);
}

void MenuManger::Prev_Model() {
    No_();
    // Wraps at the start: with 3 models, index 0 goes to 2.
    Truck_models = Truck_models <= 0 ? Length_Truck - 1 : Truck_models - 1;
    CallLater("model_truck", 0.1f);
}

void MenuManger::next_trailer() {
    No_();
    // The vans wrap the same way on their own index and length, independent of the buses.
    trailer_model = trailer_model >= lenght_trailer - 1 ? 0 : trailer_model + 1;
    CallLater("model_trailer", 0.1f);
}

void MenuManger::previous_trailer() {
    No_();
    // An empty van list gives -1 here, which matches no offer and is reported by ShowModel.
    trailer_model = trailer_model <= 0 ? lenght_trailer - 1 : trailer_model - 1;
    CallLater("model_trailer", 0.1f);
}

// Sets the buttons and price text for the bus on show. Index 0 is free, 1 and 2 depend on their
// ownership preference, and any other index leaves buttons and text as they were and only shows
// the model.
void MenuManger::model_truck() {
    auto& prefs = E().prefs();
    if (Truck_models == 0) {
        Show(buy_button, false);
        Show(AcceptGun, true);
        Show(lock_button, false);
        SetText(model_money, "This Bus is Free");
    } else if (Truck_models == 1 || Truck_models == 2) {
        const Offer& o = kBuses[Truck_models];
        // Any nonzero value counts as owned, which is why the stored values in the tables for
        // priced models are 1 and 2.
        if (prefs.GetInt(o.key) != 0) {
            Show(lock_button, false);
            Show(AcceptGun, true);
            Show(buy_button, false);
            SetText(model_money, "Availible");
        } else {
            // Recorded for both showrooms; the purchase methods read it only when the index has no
            // priced offer.
            trailer_money = o.price;
            SetText(model_money, "Model Price : " + std::to_string(o.price));
            Show(lock_button, true);
            Show(AcceptGun, false);
            Show(buy_button, true);
        }
    }
    ShowModel(Models, Truck_models, "bus");
}

// Works like model_truck for the vans. The lock button and price text are shared with the buses,
// so whichever refresh runs last decides what they show.
void MenuManger::model_trailer() {
    auto& prefs = E().prefs();
    if (trailer_model == 0) {
        Show(lock_button, false);
        Show(accept_trailer, true);
        Show(buy_trailer_button, false);
        SetText(model_money, "This Van is Free");
    } else if (trailer_model == 1 || trailer_model == 2) {
        const Offer& o = kVans[trailer_model];
        if (prefs.GetInt(o.key) != 0) {
            Show(lock_button, false);
            Show(accept_trailer, true);
            Show(buy_trailer_button, false);
            SetText(model_money, "Availible");
        } else {
            trailer_money = o.price;
            SetText(model_money, "Model Price : " + std::to_string(o.price));
            Show(lock_button, true);
            Show(accept_trailer, false);
            Show(buy_trailer_button, true);
        }
    }
    ShowModel(Trailers, trailer_model, "van");
}

// A purchase charges the price of the model on show in its own showroom. (`trailer_money` is
// shared by both showrooms, so charging it would sell a bus at the last displayed van price.)
void MenuManger::Buy_Item() {
    auto& prefs = E().prefs();
    // The index is tested before the table is read, which keeps the access in bounds. For an index
    // without an offer, the fallback price only decides whether In_App_menu opens, because the
    // method returns before writing anything.
    const int price = Truck_models == 1 || Truck_models == 2 ? kBuses[Truck_models].price : trailer_money;
    // Checked before any write, so a refused purchase changes nothing and the balance cannot go
    // negative. With 6000, bus 1 at 5000 leaves 1000; with 4000 the panel opens instead.
    if (prefs.GetInt(keys::Money) < price) {
        othermenuopen(In_App_menu.get());
        return;
    }
    if (Truck_models != 1 && Truck_models != 2) return;
    const Offer& o = kBuses[Truck_models];
    prefs.SetInt(o.key, o.stored);
    prefs.SetInt(keys::Money, prefs.GetInt(keys::Money) - price);
    // Puts the buttons in the state model_truck gives an owned bus, without waiting for another
    // refresh.
    Show(lock_button, false);
    Show(AcceptGun, true);
    Show(buy_button, false);
    Show(lock_button, false);
}

void MenuManger::Buy_Trailer() {
    auto& prefs = E().prefs();
    // Same scheme with van prices: van 2 costs 6000, whatever bus price was displayed last.
    const int price = trailer_model == 1 || trailer_model == 2 ? kVans[trailer_model].price : trailer_money;
    if (prefs.GetInt(keys::Money) < price) {
        othermenuopen(In_App_menu.get());
        return;
    }
    if (trailer_model != 1 && trailer_model != 2) return;
    const Offer& o = kVans[trailer_model];
    // Writing the offer's nonzero value is what makes model_trailer treat the van as owned from
    // now on.
    prefs.SetInt(o.key, o.stored);
    prefs.SetInt(keys::Money, prefs.GetInt(keys::Money) - price);
    Show(lock_button, false);
    Show(accept_trailer, true);
    Show(buy_trailer_button, false);
    Show(lock_button, false);
}

void MenuManger::select_truck() {
    // The index is saved before the reset; swapping these lines would always store bus 0.
    E().prefs().SetInt(keys::Bus_Selected, Truck_models);
    Truck_models = 0;
}

void MenuManger::select_trailer() {
    // Saved before the reset for the same reason, under the van's own key.
    E().prefs().SetInt(keys::Van_Selected, trailer_model);
    trailer_model = 0;
}

// Resets both indices without refreshing the display; the next model_truck or model_trailer call
// shows the result.
void MenuManger::model_zero() { Truck_models = trailer_model = 0; }
void MenuManger::lock_ftn() { Show(lock_button, true); }
void MenuManger::unlock_ftn() { Show(lock_button, false); }

// --- levels ---

void MenuManger::level_selected(int n) {
    auto& prefs = E().prefs();
    prefs.SetInt(keys::MissionSelected, n);
    // Level 1 is open whatever the stored progress. With 4 stored, level 4 opens the accept panel
    // and level 5 the lock panel.
    if (n >= 2 && prefs.GetInt(keys::levelscleared) < n)
        Lock_Menu_Open();
    else
        Accept_Menu_Open();
}

void MenuManger::Load_Level1() {
    // The loading panel opens at once, while the load itself starts 3 seconds later.
    othermenuopen(loading.get());
    CallLater("level1load", 3.0f);
}

void MenuManger::level1load() {
    // Read when the timer fires, so a mission chosen during the delay is the one that loads.
    const int mission = E().prefs().GetInt(keys::MissionSelected);
    // Mission scenes start at build index 3: mission 1 loads scene 3 and mission 25 loads scene
    // 27. A number outside the range starts nothing and leaves async2 unchanged.
    if (mission >= 1 && mission <= kLevels) async2 = E().scenes().LoadAsync(mission + 2);
}

// --- settings and links ---

void MenuManger::High_Quality() { engine::platform::Platform::SetQualityLevel(2, true); }
void MenuManger::Med_Quality() { engine::platform::Platform::SetQualityLevel(1, true); }
void MenuManger::Low_Quality() { engine::platform::Platform::SetQualityLevel(0, true); }
void MenuManger::MusicOnBtn() { E().prefs().SetInt(keys::Music, 1); }
void MenuManger::MusicOffBtn() { E().prefs().SetInt(keys::Music, 0); }
// Only flips the flag; OnFrame applies it. The flag is static, so the choice outlives this
// component.
void MenuManger::Sound() { sound_bool = !sound_bool; }

void MenuManger::show_reward_video() {
    // Hidden for 5 seconds, so the button cannot be pressed again until the delayed call shows it.
    Show(reward_button, false);
    engine::Log::Info("reward video showed by button");
    E().prefs().SetInt(keys::RewardVideo, 1);
    CallLater("play_reward_video", 5.0f);
}

// Despite its name, it only brings the reward button back.
void MenuManger::play_reward_video() { Show(reward_button, true); }

void MenuManger::MoreApps() { engine::platform::Platform::OpenURL(engine::platform::Platform::settings().storeUrl); }
void MenuManger::Quit() { engine::platform::Platform::Quit(); }

}  // namespace game_shell
