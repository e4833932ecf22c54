/*
 * Real time takes the whole step, while the game clock and physics budget take it capped, then
 * scaled: a 1 s frame at scale 0.5 with the default cap adds 1/6 s.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(double unscaledDt) {
    if (unscaledDt < 0.0) unscaledDt = 0.0;
    ++frameCount_;
    realTime_ += unscaledDt;
    double capped = std::min(unscaledDt, static_cast<double>(maximumDeltaTime_));
    unscaledDeltaTime_ = static_cast<float>(unscaledDt);
    double scaled = capped * static_cast<double>(timeScale_);
    deltaTime_ = static_cast<float>(scaled);
    gameTime_ += scaled;
    physicsBudget_ += scaled;
    smoothDeltaTime_ = frameCount_ == 1 ? deltaTime_ : smoothDeltaTime_ + (deltaTime_ - smoothDeltaTime_) * 0.2f;
}

}  // namespace engine
