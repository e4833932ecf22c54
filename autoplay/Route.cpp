/*
 * Stores the running path length at each kept point, then finds positions and headings by binary
 * search in that table. Track advances the stored progress, and Aim and BendAhead measure from it,
 * so a follower calls Track with its current position first. With fewer than two points the
 * progress stays 0 and the heading is a fixed north.
 */
#include "autoplay/Route.h"

#include <algorithm>
#include <cmath>

namespace autoplay {

Route::Route(std::vector<engine::Vec2> points) {
    // Repeated points would make zero-length segments without a heading.
    for (const engine::Vec2& p : points)
        if (points_.empty() || glm::distance(points_.back(), p) > 1e-4f) points_.push_back(p);
    cumulative_.reserve(points_.size());
    float total = 0.0f;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        if (i > 0) total += glm::distance(points_[i - 1], points_[i]);
        cumulative_.push_back(total);
    }
}

float Route::Track(engine::Vec2 position, float window) {
    if (points_.size() < 2) return progress_;
    const float limit = progress_ + std::max(window, 0.0f);
    // The present progress is the first candidate and only a strictly nearer point replaces it, so
    // a tie stays put.
    float best = progress_;
    float bestDistance = glm::distance(At(progress_), position);
    for (std::size_t i = 1; i < points_.size(); ++i) {
        if (cumulative_[i] < progress_) continue;
        if (cumulative_[i - 1] > limit) break;
        const engine::Vec2 a = points_[i - 1], b = points_[i];
        const engine::Vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float t = std::clamp(glm::dot(position - a, ab) / len2, 0.0f, 1.0f);
        // With progress 12 and window 15, a segment from 10 to 40 can yield only 12 to 27.
        const float along = std::clamp(cumulative_[i - 1] + t * std::sqrt(len2), progress_, limit);
        const float d = glm::distance(At(along), position);
        if (d < bestDistance) {
            bestDistance = d;
            best = along;
        }
    }
    progress_ = best;
    return progress_;
}

engine::Vec2 Route::At(float distance) const {
    if (points_.empty()) return engine::Vec2(0.0f);
    if (distance <= 0.0f) return points_.front();
    if (distance >= length()) return points_.back();
    // With lengths 0, 10, 25, a distance of 10 gives i = 2 and a fraction of 0: exactly the
    // corner.
    const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), distance);
    const std::size_t i = static_cast<std::size_t>(it - cumulative_.begin());  // 1 <= i < size
    const float span = cumulative_[i] - cumulative_[i - 1];
    return glm::mix(points_[i - 1], points_[i], (distance - cumulative_[i - 1]) / span);
}

engine::Vec2 Route::Aim(float ahead) const { return At(progress_ + std::max(ahead, 0.0f)); }

engine::Vec2 Route::HeadingAt(float distance) const {
    if (points_.size() < 2) return engine::Vec2(0.0f, 1.0f);
    std::size_t i = static_cast<std::size_t>(
        std::upper_bound(cumulative_.begin(), cumulative_.end(), std::clamp(distance, 0.0f, length())) -
        cumulative_.begin());
    // At the full length the search ends past the table; the clamp then picks the last segment.
    i = std::clamp<std::size_t>(i, 1, points_.size() - 1);
    return glm::normalize(points_[i] - points_[i - 1]);
}

float Route::BendAhead(float ahead) const {
    const engine::Vec2 now = HeadingAt(progress_);
    const engine::Vec2 later = HeadingAt(progress_ + std::max(ahead, 0.0f));
    // Rounding can lift the dot product just above 1, where acos gives NaN.
    return std::acos(std::clamp(glm::dot(now, later), -1.0f, 1.0f));
}

}  // namespace autoplay
