#pragma once
// The operator modules (all except Curve, see Curve.h): each combines the values of
// one, two or three child modules at the same point (Translate: at a shifted point). Single
// precision, in a fixed order of operations. Children are non-null ModulePtr (the
// constructors throw std::invalid_argument for a null child); fields are fixed at construction.
//
//   Abs       |a|                        Max       a if a > b, else b
//   Add       a + b                      Min       a if a < b, else b
//   Blend     a + (b - a) ((c + 1) 0.5)  Multiply  a b
//   Clamp     min if a < min; max if     Power     pow(a, b)
//             a > max; else a            Subtract  a - b
//   Divide    a / b                      Terrace   see Terrace below
//   Exponent  pow(a, exponent)           Translate module1 at (x + X, y + Y, z + Z)
//   Invert    -a                         Weight    a + (target - a) clamp(weight, 0, 1)
//
// pow: the single-precision power is computed as the double-precision std::pow of the two values
// rounded to float (as the platform's single-precision pow does); this is also what keeps it
// identical on every CPU and optimisation level.

#include "noise/ModuleBase.h"

namespace noise {

namespace ops {
// The operations of the binary operators (OperatorMath.h).
struct Sum;
struct Quotient;
struct Larger;
struct Smaller;
struct Product;
struct Raised;
struct Difference;
}  // namespace ops

// A module whose value is Op(a, b) of its two children at the same point; one definition of the
// operation serves the one-point and the batch path. Instantiated in Operators.cpp for the
// operations above.
template <class Op>
class BinaryOperator : public ModuleBase {
public:
    const ModulePtr module1;
    const ModulePtr module2;
    BinaryOperator(ModulePtr m1, ModulePtr m2);
    float GetValue(float x, float y, float z) const override;
    void GetValues(const float* x, const float* y, const float* z, float* out, std::size_t n) const override;
};

class Abs : public ModuleBase {
public:
    const ModulePtr module1;
    explicit Abs(ModulePtr m1);
    float GetValue(float x, float y, float z) const override;
    void GetValues(const float* x, const float* y, const float* z, float* out, std::size_t n) const override;
};

class Add : public BinaryOperator<ops::Sum> {
public:
    using BinaryOperator::BinaryOperator;
};

class Blend : public ModuleBase {
public:
    const ModulePtr module1;
    const ModulePtr module2;
    const ModulePtr module3;
    Blend(ModulePtr m1, ModulePtr m2, ModulePtr m3);
    float GetValue(float x, float y, float z) const override;
    void GetValues(const float* x, const float* y, const float* z, float* out, std::size_t n) const override;
};

class Clamp : public ModuleBase {
public:
    const ModulePtr module1;
    const float min;
    const float max;
    Clamp(float min_, float max_, ModulePtr m1);
    float GetValue(float x, float y, float z) const override;
    void GetValues(const float* x, const float* y, const float* z, float* out, std::size_t n) const override;
};

class Divide : public BinaryOperator<ops::Quotient> {
public:
    using BinaryOperator::BinaryOperator;
};

class Exponent : public ModuleBase {
public:
    const ModulePtr module1;
    const float exponent;
    Exponent(float exp, ModulePtr m1);
    float GetValue(float x, float y, float z) const override;
    void GetValues(const float* x, const float* y, const float* z, float* out, std::size_t n) const override;
};

class Invert : public ModuleBase {
public:
    const ModulePtr module1;
    explicit Invert(ModulePtr m1);
    float GetValue(float x, float y, float z) const override;
    void GetValues(const float* x, const float* y, const float* z, float* out, std::size_t n) const override;
};

class Max : public BinaryOperator<ops::Larger> {
public:
    using BinaryOperator::BinaryOperator;
};

class Min : public BinaryOperator<ops::Smaller> {
public:
    using BinaryOperator::BinaryOperator;
};

class Multiply : public BinaryOperator<ops::Product> {
public:
    using BinaryOperator::BinaryOperator;
};

class Power : public BinaryOperator<ops::Raised> {
public:
    using BinaryOperator::BinaryOperator;
};

class Subtract : public BinaryOperator<ops::Difference> {
public:
    using BinaryOperator::BinaryOperator;
};

// Terrace: with a = module1 at p, when min <= a <= max: n = ((a + 1) - min) + 1,
// d = ((max + 1) - min) + 1, t = clamp((n / d) * 0.5 * power, 0, 1), result min + (max - min) t;
// otherwise (also NaN) a unchanged.
class Terrace : public ModuleBase {
public:
    const ModulePtr module1;
    const float min;
    const float max;
    const float power;
    Terrace(float min_, float max_, float power_, ModulePtr m1);
    float GetValue(float x, float y, float z) const override;
    void GetValues(const float* x, const float* y, const float* z, float* out, std::size_t n) const override;
};

class Translate : public ModuleBase {
public:
    const ModulePtr module1;
    const float x;
    const float y;
    const float z;
    Translate(float x_, float y_, float z_, ModulePtr m1);
    float GetValue(float px, float py, float pz) const override;
    void GetValues(const float* px, const float* py, const float* pz, float* out, std::size_t n) const override;
};

class Weight : public ModuleBase {
public:
    const ModulePtr module1;
    const float weight;
    const float target;
    Weight(ModulePtr m1, float weight_, float target_);
    float GetValue(float x, float y, float z) const override;
    void GetValues(const float* x, const float* y, const float* z, float* out, std::size_t n) const override;
};

}  // namespace noise
