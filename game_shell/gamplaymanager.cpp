/*
 * Switches the in-level panels and performs the scene changes behind their buttons. Replay, Next
 * and Mainmenu share a pattern: clear GameManager flags, set the time scale to 1, swap the calling
 * panel for the loading panel and load a scene by build index. Resume stays in the scene and
 * brings the gameplay panel back instead. The panel passed to these four may be null, in which
 * case none is closed.
 */
#include "game_shell/gamplaymanager.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game_shell/GameManager.h"
#include "game_shell/Menu.h"
#include "game_shell/PanelSwitch.h"
#include "game_shell/PrefKeys.h"
#include "game_shell/level_manager.h"

namespace game_shell {

namespace {
engine::Engine& E() { return engine::Engine::Current(); }
}  // namespace

gamplaymanager::gamplaymanager() {
    RegisterOperation("loadlevel", [this] { loadlevel(); });
    RegisterOperation("loadnextlevel", [this] { loadnextlevel(); });
    RegisterOperation("levelMenu", [this] { levelMenu(); });
    RegisterOperation("MoreApps", [this] { MoreApps(); });
}

void gamplaymanager::OnStarted() {
    level_manager = scene().Find("Level manager");
    // The pointer is static and outlives a scene change; without this reset, its readers would
    // still see the load that an earlier level started.
    async1.reset();
    if (Menu* m = loadingmenu.get()) m->setIsOpen(false);
    // A level must not begin at a time scale left over from an earlier pause.
    E().time().SetTimeScale(1.0f);
    ShowMenu(CurrentMenu.get());
}

void gamplaymanager::VolumeRestore() {
    // Full volume comes back only while "vol" is 0; with another value the listener volume stays
    // as it is.
    if (E().prefs().GetInt(keys::vol) == 0) engine::audio::AudioListener::SetVolume(1.0f);
}

void gamplaymanager::Replay(Menu* current_menu) {
    GameManager::GamePaused = GameManager::LevelCleared = GameManager::GameOver = false;
    if (Menu* m = loadingmenu.get()) m->setIsOpen(true);
    if (current_menu) current_menu->setIsOpen(false);
    VolumeRestore();
    E().time().SetTimeScale(1.0f);
    E().scenes().Load(scene().buildIndex());
    CallLater("loadlevel", 1.0f);
}

void gamplaymanager::Resume(Menu* current_menu) {
    engine::Log::Info("resume");
    // The object was looked up once in OnStarted. CallOn accepts null, so a level without a "Level
    // manager" object can resume too.
    level_manager::CallOn(level_manager.get(), true);
    if (Menu* m = gamplaymenu.get()) m->setIsOpen(true);
    if (current_menu) current_menu->setIsOpen(false);
    VolumeRestore();
    GameManager::GamePaused = false;
    GameManager::PauseOnce = true;
    E().time().SetTimeScale(1.0f);
}

void gamplaymanager::Next(Menu* current_menu) {
    GameManager::GamePaused = GameManager::LevelCleared = false;
    E().time().SetTimeScale(1.0f);
    if (Menu* m = loadingmenu.get()) m->setIsOpen(true);
    if (current_menu) current_menu->setIsOpen(false);
    VolumeRestore();
    const int next = scene().buildIndex() + 1;
    // From a level at index 30 this asks for 31; the check keeps an index past the last scene from
    // being loaded.
    if (E().scenes().Has(next)) {
        E().scenes().Load(next);
    } else {
        // After the last mission there is no next scene: back to the main menu.
        engine::Log::Info("no scene after " + std::to_string(next - 1) + "; loading the main menu");
        E().scenes().Load(2);
    }
    E().time().SetTimeScale(1.0f);
}

void gamplaymanager::Mainmenu(Menu* current_menu) {
    GameManager::GamePaused = GameManager::LevelCleared = GameManager::GameOver = false;
    E().time().SetTimeScale(1.0f);
    if (Menu* m = loadingmenu.get()) m->setIsOpen(true);
    if (current_menu) current_menu->setIsOpen(false);
    E().scenes().Load(2);
}

void gamplaymanager::MoreApps() {
    engine::platform::Platform::OpenURL(engine::platform::Platform::settings().storeUrl);
}

// The first two also hand over CurrentMenu, the handle to the current panel, while Close and Open
// receive just the panel to act on.
void gamplaymanager::ShowMenu(Menu* menu) { PanelSwitch::Show(CurrentMenu, menu); }
void gamplaymanager::Showothermenu(Menu* menu) { PanelSwitch::ShowOver(CurrentMenu, menu); }
void gamplaymanager::OtherMenu(Menu* othermenu) { PanelSwitch::Close(othermenu); }
void gamplaymanager::OtherMenuopen(Menu* othermenu) { PanelSwitch::Open(othermenu); }

// Unlike the Load calls above, these three keep the returned load in async1, so its progress can
// be followed from elsewhere. Each call replaces the pointer held before.
void gamplaymanager::loadlevel() { async1 = E().scenes().LoadAsync(scene().buildIndex()); }
void gamplaymanager::loadnextlevel() { async1 = E().scenes().LoadAsync(scene().buildIndex() + 1); }
void gamplaymanager::levelMenu() { async1 = E().scenes().LoadAsync(2); }

}  // namespace game_shell
