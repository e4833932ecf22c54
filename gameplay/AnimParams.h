#pragma once
// AnimParams: the bool parameters of the walkers' animation state machines. The walking
// controls set the guide's, the tourists' followers set their own and read the guide's.

namespace gameplay::params {

// The guide (scene object "Guide").
inline constexpr const char* idle_to_walk = "idle_to_walk";
inline constexpr const char* walk_to_run = "walk_to_run";
// The tourists (scene objects "Girl" and "Boy").
inline constexpr const char* idle2walk = "idle2walk";
inline constexpr const char* walk2run = "walk2run";

}  // namespace gameplay::params
