#pragma once
// MissionTable: the parameters of the 25 mission scenes (3..27), read from the text file
// "missions/missions.txt" under the resources root. Immutable after parsing; any thread.
//
// The file is a list of blocks, one per scene, each opened by "[scene N]"; inside a block each
// line is a key followed by its values, separated by blanks; "#" starts a comment.
//   kind      walking | driving | other   (must agree with the scene's level kind)
//   area      the part of the town: airport, parking, hotel, waterfall, zoo, tuckshop, seaside
//   player    guide | bus
//   start     x z heading          the player's start, heading in degrees about +y (0 = +z)
//   goal      volume|bay|ring x z  the destination and its centre on the ground
//   obstacle  x z                  a hazard box tagged "Obsticle" (repeatable)
//   water     x z width depth      a water volume (repeatable)
//   prop      x z                  a crate (repeatable)
//   parked    x z heading          where the chosen bus stands parked (walking scenes)
//   traffic   N                    AI cars on the town's traffic loop
//   lights    yes|no               the traffic lights of the town road
//   trailer   N                    the trailer with N logs (driving scenes; absent: no trailer)
//   tourists  yes|no               the tourists "Girl" and "Boy" follow the guide
//   doors     yes|no               the hotel room's doors with their "Outer"/"Inner" volumes
//   zoo       yes|no               the zoo's checkpoint chain leads to the destination
//   airliner  yes|no               the landing airliner brings the tourists
//   route     x z x z ...          the way a driver takes along the roads, its last point the
//                                  bay (driving scenes); further route lines continue it
// A line that cannot be read is refused with a log line naming the file line; the rest of the
// file still counts. A block without a kind, start or goal is refused as a whole.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "scenes/GameScenes.h"

namespace engine {
class Resources;
}

namespace scenes {

enum class GoalKind { Volume, Bay, Ring };

struct WaterArea {
    engine::Vec2 centre{0.0f};  // x, z
    engine::Vec2 size{1.0f};    // width (x), depth (z)
};

struct MissionParams {
    int scene = 0;
    MissionKind kind = MissionKind::Other;
    std::string area;
    bool guideIsPlayer = true;  // false: the bus
    engine::Vec2 start{0.0f};   // x, z
    float heading = 0.0f;       // degrees about +y
    GoalKind goal = GoalKind::Volume;
    engine::Vec2 goalAt{0.0f};  // x, z
    std::vector<engine::Vec2> obstacles;
    std::vector<WaterArea> water;
    std::vector<engine::Vec2> props;
    bool hasParked = false;
    engine::Vec2 parkedAt{0.0f};
    float parkedHeading = 0.0f;
    int traffic = 0;
    bool lights = false;
    int trailerLogs = -1;  // -1: no trailer
    bool tourists = false;
    bool doors = false;
    bool zoo = false;
    bool airliner = false;
    std::vector<engine::Vec2> route;  // x, z waypoints; empty: none given
};

class MissionTable {
public:
    static constexpr const char* kPath = "missions/missions.txt";

    // Parses the text of a mission file; `source` names it in log lines.
    static MissionTable Parse(std::string_view text, std::string_view source = kPath);
    // Loads and parses kPath from `resources`; an unreadable file gives an empty table (logged).
    static MissionTable Load(const engine::Resources& resources);

    // The parameters of scene `scene`, or nullptr when the table has none.
    const MissionParams* Find(int scene) const;
    // Scenes 3..27 that the table lacks.
    std::vector<int> Missing() const;
    std::size_t size() const { return missions_.size(); }
    int refusedLines() const { return refused_; }

private:
    std::vector<MissionParams> missions_;
    int refused_ = 0;
};

const char* KindName(MissionKind kind);

}  // namespace scenes
