/*
 * Keeps the mission texts in one fixed table and looks them up under two numberings. Scene indices
 * start at 3 and mission numbers at 1, so entry 0 serves both scene 3 and mission 1, and mission n
 * belongs to scene n + 2. Both lookups return a pointer into constant static data, so callers
 * never free it and may keep it, but must check it for nullptr first.
 */
#include "game_shell/MissionTexts.h"

#include <array>

namespace game_shell {

namespace {

// Lookups go by position and never read `scene`, so the entries must stay in ascending scene order
// without gaps. Changing the count also means changing the bounds in ForScene and Objective.
constexpr std::array<MissionText, 23> kTexts{{
    {3,
     "Level 1: Hello Zaziriz, You are the tourist guide of a well reported tourism agency in town. Welcome the Tourist "
     "at the Airport ",
     "Great Job, Now be the Tourist Guide "},
    {4, "Level 2: A great warm welcome, Now go to the Bus Parking Lounge", "Good Job, Next is to drive the Bus! "},
    {5, "Level 3: Drive towards the destination, Tourists are waiting! ", "Great driving Skills, Keep it Up! "},
    {6, "Level 4: Drive to the Hotel, toursits want to rest after a long journey! ",
     "Good Job Man, Wait for your next task! "},
    {7, "Level 5:  Guide tourists to the hotel room! ", " The Tourists liked the Hotel, its rest time for Tourists ! "},
    {8, "Level 6: Take tourists to the parking lot, They want to visit the waterfall!",
     "Its time to drive on the offroad Roads, Go for your next task!\t"},
    {9, "Level 7: Drive towards the waterfall! ", "Good Job Man! the Tourists liked your services! "},
    {10, "Level 8: Waterfall is on walikng distance now, guide tourists!", "Now let them enjoy the waterFall view! "},
    {11, "Level 9: It was a great place to visit, now go back to the bus! ",
     "Good Job man! Tourists are enjoying your services!\t "},
    {12, "Level 10: Now drive towards the Jurassic Zoo, tourists will enjoy to see the Dinosaurs",
     " Great driving skills !  "},
    {13, "Level 11: GO and see Animals and Dinosaurs in the Zoo", "Enjoy Jurassic zoo "},
    {14, "Level 12: Go back to the bus, Its time to have some lunch!", " nice , Now it,s time to Eat something "},
    {15, "Level 13: Drive towards a near by tuck Shop! ", "Nice driving , Now Go toward Tuck shop "},
    {16, "Level 14: Have a walk to the tuck shop!", "Nice great job "},
    {17, "Level 15: Go back to the bus, Its time to vist the sea side!", "next job is to go to Sea View  "},
    {18, "Level 16: Drive towards sea side, Its a beautiful place to visit!", "Great Driving Now enjoy Sea view "},
    {19, "Level 17: Have a walk on the sea side, its amazing place!", "Tourist liked this place "},
    {20, "Level 18: It's time to go back to the hotel, walk to the bus parking !",
     " Great tour Now it,s too late , Let,s go back to Hotel"},
    {21, "Level 19: It's already too late, drive back to the hotel!", "Enjoy your stay at hotel"},
    {22, "Level 20: Give them company to the hotel room!", "Great driving , Go to hotel"},
    {23, "Level 21: Good morning! Its time to take tourists to the airport, go to the bus!",
     "Great , Now your next tast is to drive toward airport "},
    {24, "Level 22: Drive to the airport, The tourists look happy on their trip!",
     "Great driving skills tourist like your service"},
    {25,
     "Level 23: The tourists had a great time with you on this trip. They are happy to have a great guide like you!",
     "Great job Man! Zido is feeling better Now! "},
}};

// Objectives are the briefings except missions 1 and 12.
constexpr std::string_view kObjective1 =
    "Level 1: Hello Zaziriz, You are the tourist guide of a well reported tourism agency in town.\tWelcome the Tourist "
    "at the Airport ";
// The briefing of mission 12, shown for scene 14, has its own wording in the table, so an edit to
// one does not reach the other.
constexpr std::string_view kObjective12 = "Level 12: Go back to the bus, Its time to eat!";

}  // namespace

const MissionText* MissionTexts::ForScene(int sceneIndex) {
    if (sceneIndex < 3 || sceneIndex > 25) return nullptr;
    // The range test ran on the signed value, so the cast cannot wrap a negative index. Scene 14
    // reads entry 11.
    return &kTexts[static_cast<std::size_t>(sceneIndex - 3)];
}

const std::string_view* MissionTexts::Objective(int mission) {
    if (mission < 1 || mission > 23) return nullptr;
    if (mission == 1) return &kObjective1;
    if (mission == 12) return &kObjective12;
    // Mission 2 reads entry 1, the briefing of scene 4.
    return &kTexts[static_cast<std::size_t>(mission - 1)].briefing;
}

}  // namespace game_shell
