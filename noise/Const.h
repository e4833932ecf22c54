/*
 * Declares a leaf module that holds one number fixed at construction and returns it for single and
 * batch queries alike.
 */
#pragma once
// Const: a constant value everywhere.

#include "noise/ModuleBase.h"

namespace noise {

class Const : public ModuleBase {
public:
    const float constValue;

    explicit Const(float value);

    float GetValue(float x, float y, float z) const override;
    void GetValues(const float* x, const float* y, const float* z, float* out, std::size_t n) const override;
};

}  // namespace noise
