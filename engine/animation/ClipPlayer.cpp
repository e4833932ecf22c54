/*
 * Plays one clip at a time from a list in which each name occurs once. Play picks the clip and
 * resets the clock, then OnAfterFrame passes the frame time to Update, which samples the clip and
 * fires its events until it ends or Stop is called. playing_ is an index into clips_, or -1 when
 * idle, and time_ counts unwrapped seconds.
 */
#include "engine/animation/ClipPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine::animation {

void ClipPlayer::OnStarted() {
    if (playAutomatically && !clip.empty()) Play(clip);
}

void ClipPlayer::OnAfterFrame() {
    const Time& t = Engine::Current().time();
    Update(updateMode == UpdateMode::Unscaled ? t.unscaledDeltaTime() : t.deltaTime());
}

void ClipPlayer::AddClip(AnimationClipRef c) {
    if (!c) return;
    for (auto& existing : clips_)
        if (existing->name() == c->name()) {
            // Replacing in the same slot keeps playing_ valid; if that clip is playing, the new
            // one carries on at the current time_.
            existing = std::move(c);
            return;
        }
    clips_.push_back(std::move(c));
}

bool ClipPlayer::HasClip(std::string_view name) const {
    for (const auto& c : clips_)
        if (c->name() == name) return true;
    return false;
}

float ClipPlayer::ClipLength(std::string_view name) const {
    for (const auto& c : clips_)
        if (c->name() == name) return c->length();
    return 0.0f;
}

std::vector<std::string> ClipPlayer::ClipNames() const {
    std::vector<std::string> out;
    for (const auto& c : clips_) out.push_back(c->name());
    return out;
}

bool ClipPlayer::Play(std::string_view name) {
    for (std::size_t i = 0; i < clips_.size(); ++i) {
        if (clips_[i]->name() != name) continue;
        playing_ = static_cast<int>(i);
        time_ = 0.0;
        started_ = false;
        // The first pose shows at once, while events at time 0 wait for the first Update, which
        // sees started_ false.
        clips_[i]->Sample(object(), 0.0f);
        return true;
    }
    Log::Error("ClipPlayer: no clip \"" + std::string(name) + "\" (" + this->name() + ")");
    return false;
}

// The object keeps the pose that was sampled last.
void ClipPlayer::Stop() {
    playing_ = -1;
    time_ = 0.0;
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
    return playing_ >= 0 && clips_[static_cast<std::size_t>(playing_)]->name() == name;
}

void ClipPlayer::Update(float dt) {
    if (playing_ < 0) return;
    // Hold a reference: a float setter may replace the clip list.
    AnimationClipRef c = clips_[static_cast<std::size_t>(playing_)];
    const double from = started_ ? time_ : -1e-6;
    started_ = true;
    time_ += dt;
    const bool ended = !c->loop() && time_ >= c->length();
    c->Sample(object(), c->WrapTime(static_cast<float>(time_)));
    const double now = time_;
    c->FireEvents(object(), from, ended ? static_cast<double>(c->length()) : now);
    // An event may have called Play, which resets time_, so the player stops only if the same clip
    // is still at the time reached here.
    if (ended && playing_ >= 0 && clips_[static_cast<std::size_t>(playing_)] == c && time_ == now) Stop();
}

}  // namespace engine::animation
