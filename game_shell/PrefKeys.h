#pragma once
// PrefKeys: the names of every preferences-store key the game uses. All values are 32-bit
// integers; an absent key reads 0. Who writes and reads each key is noted beside it.

namespace game_shell::keys {

inline constexpr const char* Money = "Money";                  // +200 per clear (GameManager); -price (MenuManger)
inline constexpr const char* levelscleared = "levelscleared";  // highest cleared scene index; seeded 1 by MenuManger
inline constexpr const char* MissionSelected = "MissionSelected";  // 1..25, level-select buttons
inline constexpr const char* LevelClear = "LevelClear";            // 1 when the last clear raised levelscleared
inline constexpr const char* GameOver = "GameOver";                // 1 once the game-over menu showed this level
inline constexpr const char* Pause = "Pause";                      // 1 once a pause was entered this level
inline constexpr const char* RewardVideo = "RewardVideo";          // 1 after the reward-video button
inline constexpr const char* Load = "Load";                        // always 0
inline constexpr const char* ShowVideoAD = "ShowVideoAD";          // always 1
inline constexpr const char* GunSelected = "GunSelected";          // always 0
inline constexpr const char* vol = "vol";                          // 0 sound on, 1 sound off (every main-menu frame)
inline constexpr const char* Music = "Music";                      // 1 muted, 0 audible, other: unchanged
inline constexpr const char* Truck1 = "Truck1";                    // bus 1 owned (1)
inline constexpr const char* Truck2 = "Truck2";                    // bus 2 owned (2)
inline constexpr const char* Trailer1 = "Trailer1";                // van 1 owned (1)
inline constexpr const char* Trailer2 = "Trailer2";                // van 2 owned (2)
inline constexpr const char* Bus_Selected = "Bus_Selected";        // 0..2, read by model_selection
inline constexpr const char* Van_Selected = "Van_Selected";        // 0..2, read by the level's trailer enabler
inline constexpr const char* Open_door = "Open_door";  // 0 when level_manager is created; 1 by the door trigger
inline constexpr const char* timber = "timber";        // running count of wood-trigger hits
inline constexpr const char* loadlevel = "loadlevel";  // read by the destination arrow; written by nothing
inline constexpr const char* buttons_controls = "buttons_controls";  // vehicle control mode (vehicle package)
inline constexpr const char* number = "number";                      // screenshot counter (Screenshot)

inline constexpr const char* kAll[] = {
    Money,       levelscleared, MissionSelected, LevelClear,       GameOver,     Pause,
    RewardVideo, Load,          ShowVideoAD,     GunSelected,      vol,          Music,
    Truck1,      Truck2,        Trailer1,        Trailer2,         Bus_Selected, Van_Selected,
    Open_door,   timber,        loadlevel,       buttons_controls, number};

}  // namespace game_shell::keys
