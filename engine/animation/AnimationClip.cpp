/*
 * Collects keyframe tracks and timed events into a clip, and applies them to a scene object and
 * its children. The Add methods fill tracks_ and events_ and return the clip so that calls can be
 * chained. On each update a player turns play time into clip time with WrapTime and hands it to
 * Sample, which finds the target of each track and evaluates its keys through the shared Eval
 * template. FireEvents takes unwrapped play time instead, because it must tell one pass of a
 * looping clip from the next.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace engine::animation {
namespace {

// Index i such that keys[i].time <= t < keys[i+1].time, for t inside the key range.
template <class V>
std::size_t Segment(const std::vector<Keyframe<V>>& keys, float t) {
    // Bisection that keeps keys[lo].time <= t < keys[hi].time until the two are neighbours. With
    // key times 0, 1, 2, 4 and t = 2.5, lo/hi go 0/3, 1/3, 2/3 and the result is 2.
    std::size_t lo = 0, hi = keys.size() - 1;
    while (hi - lo > 1) {
        std::size_t mid = (lo + hi) / 2;
        if (keys[mid].time <= t)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

template <class V, class Mix>
V Eval(const std::vector<Keyframe<V>>& keys, float t, Mix mix) {
    if (keys.empty()) return V{};
    // These two end checks also settle a list with a single key, so Segment is reached only with
    // two keys or more and keys[i + 1] exists.
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    const std::size_t i = Segment(keys, t);
    const auto& a = keys[i];
    const auto& b = keys[i + 1];
    const float span = b.time - a.time;
    // Keys at 1.0 and 3.0 with t = 1.5 give w = 0.25.
    const float w = span > 0.0f ? (t - a.time) / span : 1.0f;
    return mix(a.value, b.value, w);
}

}  // namespace

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : name_(std::move(name)), length_(length > 0.0f ? length : 0.0f), loop_(loop) {}

AnimationClip& AnimationClip::AddPosition(std::string target, std::vector<Keyframe<Vec3>> keys) {
    Track t;
    t.kind = Track::Kind::Position;
    t.target = std::move(target);
    t.positions = std::move(keys);
    t.property = "localPosition";
    tracks_.push_back(std::move(t));
    return *this;
}

AnimationClip& AnimationClip::AddRotation(std::string target, std::vector<Keyframe<Quat>> keys) {
    Track t;
    t.kind = Track::Kind::Rotation;
    t.target = std::move(target);
    t.rotations = std::move(keys);
    t.property = "localRotation";
    tracks_.push_back(std::move(t));
    return *this;
}

AnimationClip& AnimationClip::AddFloat(std::string target, std::string property, FloatSetter setter,
                                       std::vector<Keyframe<float>> keys) {
    Track t;
    t.kind = Track::Kind::Float;
    t.target = std::move(target);
    t.property = std::move(property);
    t.setter = std::move(setter);
    t.floats = std::move(keys);
    tracks_.push_back(std::move(t));
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string operation) {
    // The time is clamped into the clip: with a length of 2, times -1 and 5 become 0 and 2.
    ClipEvent e{time < 0.0f ? 0.0f : (time > length_ ? length_ : time), std::move(operation)};
    // upper_bound places the new event after those of equal time, so they run in the order they
    // were added.
    auto at = std::upper_bound(events_.begin(), events_.end(), e.time,
                               [](float t, const ClipEvent& x) { return t < x.time; });
    events_.insert(at, std::move(e));
    return *this;
}

int AnimationClip::FireEvents(SceneObject& root, double from, double to) const {
    if (events_.empty() || !(to > from)) return 0;
    // Operations may destroy the object: run them from a handle-checked copy.
    const std::vector<ClipEvent> events = events_;
    Handle<SceneObject> keep(root);
    int ran = 0;
    auto fire = [&](const ClipEvent& e) {
        if (SceneObject* o = keep.get()) {
            o->SendMessage(e.operation);
            ++ran;
        }
    };
    if (!loop_ || length_ <= 0.0f) {
        for (const ClipEvent& e : events)
            if (e.time > from && e.time <= to) fire(e);
        return ran;
    }
    const double len = length_;
    // Pass k shifts the event times by k * len. With a length of 2 and an event at 0.5, moving
    // from 1.9 to 4.6 visits passes 0 to 2 and fires at 2.5 and 4.5.
    const long long first = static_cast<long long>(std::floor(from / len));
    const long long last = static_cast<long long>(std::floor(to / len));
    // At most 1000 passes are handled per call, which bounds the work when a long time step meets
    // a very short clip; events of later passes are dropped.
    for (long long k = first; k <= last && k - first < 1000; ++k)
        for (const ClipEvent& e : events) {
            const double at = e.time + static_cast<double>(k) * len;
            if (at > from && at <= to) fire(e);
        }
    return ran;
}

float AnimationClip::WrapTime(float t) const {
    if (length_ <= 0.0f) return 0.0f;
    // Negative time is held at 0 first, since fmod would keep its sign. With a length of 2, t = 5
    // gives 1 when looping and 2 otherwise.
    if (t < 0.0f) t = 0.0f;
    if (loop_) return std::fmod(t, length_);
    return t > length_ ? length_ : t;
}

Vec3 AnimationClip::Evaluate(const std::vector<Keyframe<Vec3>>& keys, float t) {
    return Eval(keys, t, [](const Vec3& a, const Vec3& b, float w) { return a + (b - a) * w; });
}

Quat AnimationClip::Evaluate(const std::vector<Keyframe<Quat>>& keys, float t) {
    return Eval(keys, t, [](const Quat& a, const Quat& b, float w) { return Slerp(a, b, w); });
}

float AnimationClip::Evaluate(const std::vector<Keyframe<float>>& keys, float t) {
    return Eval(keys, t, [](float a, float b, float w) { return a + (b - a) * w; });
}

void AnimationClip::Sample(SceneObject& root, float t, bool moveRoot) const {
    for (const Track& tr : tracks_) {
        SceneObject* target = tr.target.empty() ? &root : root.FindChild(tr.target);
        if (!target) continue;
        // Float tracks on the root still run with moveRoot false, so its properties animate while
        // its position and rotation are left alone.
        if (!moveRoot && target == &root && tr.kind != Track::Kind::Float) continue;
        switch (tr.kind) {
            case Track::Kind::Position:
                // A track without keys would evaluate to a default value and overwrite the target,
                // so it is skipped here and in the cases below.
                if (!tr.positions.empty()) target->transform().SetLocalPosition(Evaluate(tr.positions, t));
                break;
            case Track::Kind::Rotation:
                if (!tr.rotations.empty()) target->transform().SetLocalRotation(Evaluate(tr.rotations, t));
                break;
            case Track::Kind::Float:
                if (tr.setter && !tr.floats.empty()) tr.setter(*target, Evaluate(tr.floats, t));
                break;
        }
    }
}

}  // namespace engine::animation
