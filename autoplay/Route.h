#pragma once
// Route: a path on the ground (x east, z north, metres) that a bot follows: the waypoints of a
// driving route or the corners of a navigation-mesh path. It answers where on the path a
// position is (progress along it) and which point lies a look-ahead distance further on, the
// aim of a pure-pursuit follower. Progress only moves forward, so a path that passes near
// itself is not short-cut. Plain value; any thread, one at a time.

#include <cstddef>
#include <vector>

#include "engine/math/Math.h"

namespace autoplay {

class Route {
public:
    Route() = default;
    explicit Route(std::vector<engine::Vec2> points);

    const std::vector<engine::Vec2>& points() const { return points_; }
    bool empty() const { return points_.empty(); }
    float length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
    engine::Vec2 end() const { return points_.empty() ? engine::Vec2(0.0f) : points_.back(); }

    // Moves the progress to the point of the path nearest `position` among the segments from
    // the current one up to `window` metres further on; the progress in metres from the start.
    float Track(engine::Vec2 position, float window = 15.0f);
    float progress() const { return progress_; }
    // Metres of path left after the progress.
    float remaining() const { return length() - progress_; }
    // The point `ahead` metres beyond the progress (the last point past the end).
    engine::Vec2 Aim(float ahead) const;
    // The point at `distance` metres from the start, clamped to the path.
    engine::Vec2 At(float distance) const;
    // The turn, in radians (0 straight on, pi a U-turn), between the path's heading at the
    // progress and its heading `ahead` metres further on: how sharp the coming bend is.
    float BendAhead(float ahead) const;

private:
    engine::Vec2 HeadingAt(float distance) const;

    std::vector<engine::Vec2> points_;
    std::vector<float> cumulative_;  // path length at each point
    float progress_ = 0.0f;
};

}  // namespace autoplay
