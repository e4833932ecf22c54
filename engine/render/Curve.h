#pragma once
// Curve: an editable curve of keys with tangents, evaluated as cubic Hermite segments.
// Outside the keys it holds the first and last values; with no keys it reads 0; with one key,
// that key's value. Value type; a const curve may be evaluated from any thread.
//
//   Keyframe{time, value, inTangent, outTangent}   tangents are slopes (value per time)
//   AddKey            inserts in time order, returns the index (-1 if a key already has that time)
//   MoveKey           replaces key i (re-sorted), returns its new index
//   RemoveKey SmoothTangents keys length
//   Evaluate(t)
//   Curve::Linear(t0, v0, t1, v1)   the straight line between two keys
//   Curve::Constant(t0, t1, v)

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    bool operator==(const Keyframe&) const = default;
};

class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<Keyframe> keys);

    static Curve Linear(float t0, float v0, float t1, float v1);
    static Curve Constant(float t0, float t1, float value);

    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);
    // Sets both tangents of key i to the slope through its neighbours (one-sided at the ends).
    void SmoothTangents(int index);

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

    float Evaluate(float time) const;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
