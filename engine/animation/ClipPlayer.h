#pragma once
// ClipPlayer: plays named clips (AnimationClip) on its scene object, one at a time.
// Main thread only.
//
//   AddClip, Play(name), Stop, IsPlaying([name]), HasClip, ClipLength(name), time()
//   clip / playAutomatically: the default clip, played when the component is first enabled
//   updateMode: Scaled (default) or Unscaled
// Advances after the every-frame hooks. A non-looping clip stops at its end after sampling its
// last frame and running its remaining events. Clip events run on this object (SendMessage). A disabled player does not
// advance; Play on a disabled player starts the clip and it runs once the player is enabled again.

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"

namespace engine::animation {

class ClipPlayer : public Component {
public:
    std::string clip;  // default clip name
    bool playAutomatically = false;
    UpdateMode updateMode = UpdateMode::Scaled;

    void OnStarted() override;
    void OnAfterFrame() override;

    void AddClip(AnimationClipRef c);
    bool HasClip(std::string_view name) const;
    // Seconds; 0 for an unknown clip.
    float ClipLength(std::string_view name) const;
    std::vector<std::string> ClipNames() const;

    // Starts clip `name` from its beginning (sampled at once); false (logged) for an unknown clip.
    bool Play(std::string_view name);
    bool Play() { return Play(clip); }
    void Stop();
    bool IsPlaying() const { return playing_ >= 0; }
    bool IsPlaying(std::string_view name) const;
    // Seconds into the playing clip.
    float time() const { return static_cast<float>(time_); }
    void Update(float dt);

private:
    std::vector<AnimationClipRef> clips_;
    int playing_ = -1;
    double time_ = 0.0;
    bool started_ = false;  // the first update of a play also runs the events at time 0
};

}  // namespace engine::animation
