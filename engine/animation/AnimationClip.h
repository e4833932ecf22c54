#pragma once
// AnimationClip: keyframed tracks over a length in seconds. Immutable once built and shared by
// the players that use it; main thread only.
//
// A track drives one target, a scene object found by a '/'-separated path below the animated
// object ("" is the object itself):
//   Position   the target's local position (Vec3 keys, linear)
//   Rotation   the target's local rotation (Quat keys, spherical)
//   Float      a float property through a setter callback (linear), e.g. a canvas group's alpha
// Sampling before the first key gives the first key, after the last the last key. Looping clips
// wrap their time; others hold the end.
// Events: an operation name at a clip time; when playback passes that time the operation runs on
// the animated object (SceneObject::SendMessage), once per pass of a looping clip.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {
class SceneObject;
}

namespace engine::animation {

using FloatSetter = std::function<void(SceneObject& target, float value)>;

template <class V>
struct Keyframe {
    float time = 0.0f;
    V value{};
};

struct Track {
    enum class Kind { Position, Rotation, Float };
    Kind kind = Kind::Float;
    std::string target;  // path below the animated object; "" = itself
    std::vector<Keyframe<Vec3>> positions;
    std::vector<Keyframe<Quat>> rotations;
    std::vector<Keyframe<float>> floats;
    FloatSetter setter;    // Float tracks
    std::string property;  // name of the float property (for records and logs)
};

struct ClipEvent {
    float time = 0.0f;
    std::string operation;
};

class AnimationClip {
public:
    AnimationClip(std::string name, float length, bool loop = false);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }
    const std::vector<Track>& tracks() const { return tracks_; }
    const std::vector<ClipEvent>& events() const { return events_; }

    // Builders; keys must be given in increasing time.
    AnimationClip& AddPosition(std::string target, std::vector<Keyframe<Vec3>> keys);
    AnimationClip& AddRotation(std::string target, std::vector<Keyframe<Quat>> keys);
    AnimationClip& AddFloat(std::string target, std::string property, FloatSetter setter,
                            std::vector<Keyframe<float>> keys);
    AnimationClip& AddEvent(float time, std::string operation);

    // Clip time for `t` seconds of play: wrapped when looping, held at the length otherwise.
    float WrapTime(float t) const;
    // Applies every track at clip time `t` to the targets below `root` (missing targets skipped).
    // With moveRoot false the position and rotation tracks of `root` itself are left out.
    void Sample(SceneObject& root, float t, bool moveRoot = true) const;
    // Runs the events passed when play time (seconds since the start, not wrapped) moves from
    // `from` (exclusive) to `to` (inclusive), in time order. Returns how many ran. Start a play
    // with from < 0 so that events at time 0 run.
    int FireEvents(SceneObject& root, double from, double to) const;

    static Vec3 Evaluate(const std::vector<Keyframe<Vec3>>& keys, float t);
    static Quat Evaluate(const std::vector<Keyframe<Quat>>& keys, float t);
    static float Evaluate(const std::vector<Keyframe<float>>& keys, float t);

private:
    std::string name_;
    float length_;
    bool loop_;
    std::vector<Track> tracks_;
    std::vector<ClipEvent> events_;
};

using AnimationClipRef = std::shared_ptr<const AnimationClip>;

}  // namespace engine::animation
