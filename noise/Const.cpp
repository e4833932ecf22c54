/*
 * Answers a noise query by returning one stored number, so the coordinates passed in are never
 * read.
 */
#include "noise/Const.h"

namespace noise {

Const::Const(float value) : constValue(value) {}

float Const::GetValue(float, float, float) const { return constValue; }

void Const::GetValues(const float*, const float*, const float*, float* out, std::size_t n) const {
    for (std::size_t i = 0; i < n; ++i) out[i] = constValue;
}

}  // namespace noise
