/*
 * Evaluates the operator modules at one point or over arrays of points, with the same formula in
 * both paths so that they agree when the children do. A batch call lets the first child write its
 * values straight into `out`, then combines them in place. Further operands, and the shifted
 * coordinates of Translate, go through fixed-size stack buffers one chunk at a time. Constructors
 * reject null children, so evaluation follows the pointers without a check.
 */
#include "noise/Operators.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "noise/OperatorMath.h"

namespace noise {

namespace {

ModulePtr RequireOperand(ModulePtr m) {
    if (!m) throw std::invalid_argument("noise module: a child module is null");
    return m;
}

// Sizes the stack buffers below, so no loop may hand a child more than this many points when it
// writes into one of them.
constexpr std::size_t kChunk = ModuleBase::kBatchChunk;

// out[i] = op(a[i]) with a = m1 evaluated into out.
template <class Op>
void UnaryBatch(const ModuleBase& m1, const float* x, const float* y, const float* z, float* out, std::size_t n,
                Op op) {
    // The child fills `out` first, so the loop needs no second buffer: each element is read once
    // and then overwritten.
    m1.GetValues(x, y, z, out, n);
    for (std::size_t i = 0; i < n; ++i) out[i] = op(out[i]);
}

// out[i] = op(a[i], b[i]); a is evaluated into out, b chunk by chunk on the stack.
template <class Op>
void BinaryBatch(const ModuleBase& m1, const ModuleBase& m2, const float* x, const float* y, const float* z, float* out,
                 std::size_t n, Op op) {
    // Writes all n results before m2 reads any coordinates, so `out` must not overlap x, y or z;
    // m2 would otherwise be evaluated at m1's values.
    m1.GetValues(x, y, z, out, n);
    // Stays on the stack while m2 runs, so operators nested through their second child each add
    // one such buffer.
    float b[kChunk];
    for (std::size_t o = 0; o < n; o += kChunk) {
        // The last chunk may be shorter: with n = 2 * kChunk + 5 the third pass handles 5 points.
        // For n = 0 the loop does not run.
        const std::size_t c = std::min(kChunk, n - o);
        m2.GetValues(x + o, y + o, z + o, b, c);
        float* a = out + o;
        for (std::size_t i = 0; i < c; ++i) a[i] = op(a[i], b[i]);
    }
}

}  // namespace

// The member definitions live in this source file, so a new operation needs its own explicit
// instantiation below or its users fail to link.
template <class Op>
BinaryOperator<Op>::BinaryOperator(ModulePtr m1, ModulePtr m2)
    : module1(RequireOperand(std::move(m1))), module2(RequireOperand(std::move(m2))) {}
template <class Op>
float BinaryOperator<Op>::GetValue(float x, float y, float z) const {
    const float a = module1->GetValue(x, y, z);
    const float b = module2->GetValue(x, y, z);
    // Operand order matters for Quotient, Raised and Difference: module1 is the dividend, the base
    // or the value subtracted from.
    return Op::Of(a, b);
}
template <class Op>
void BinaryOperator<Op>::GetValues(const float* x, const float* y, const float* z, float* out, std::size_t n) const {
    BinaryBatch(*module1, *module2, x, y, z, out, n, [](float a, float b) { return Op::Of(a, b); });
}
// Add, Divide, Max, Min, Multiply, Power, Subtract
template class BinaryOperator<ops::Sum>;
// A zero divisor is not intercepted; under IEEE arithmetic 1 / 0 gives infinity and 0 / 0 gives
// NaN.
template class BinaryOperator<ops::Quotient>;
// A comparison with NaN is false, so the second operand is returned: (NaN, 2) gives 2, but (2,
// NaN) gives NaN. Smaller behaves the same way.
template class BinaryOperator<ops::Larger>;
template class BinaryOperator<ops::Smaller>;
template class BinaryOperator<ops::Product>;
template class BinaryOperator<ops::Raised>;
template class BinaryOperator<ops::Difference>;

// Abs
Abs::Abs(ModulePtr m1) : module1(RequireOperand(std::move(m1))) {}
float Abs::GetValue(float x, float y, float z) const { return ops::Abs(module1->GetValue(x, y, z)); }
void Abs::GetValues(const float* x, const float* y, const float* z, float* out, std::size_t n) const {
    UnaryBatch(*module1, x, y, z, out, n, [](float a) { return ops::Abs(a); });
}

// Blend
Blend::Blend(ModulePtr m1, ModulePtr m2, ModulePtr m3)
    : module1(RequireOperand(std::move(m1))),
      module2(RequireOperand(std::move(m2))),
      module3(RequireOperand(std::move(m3))) {}
// The third child steers the mix: -1 gives a, 1 gives b. With a = 2, b = 6, c = 0 the result is 2
// + 4 * 0.5 = 4. c is not clamped, so c = 3 extrapolates to 10.
float Blend::GetValue(float x, float y, float z) const {
    const float a = module1->GetValue(x, y, z);
    const float b = module2->GetValue(x, y, z);
    const float c = module3->GetValue(x, y, z);
    return ops::Blend(a, b, c);
}
void Blend::GetValues(const float* x, const float* y, const float* z, float* out, std::size_t n) const {
    // As in BinaryBatch, `out` holds operand a for all points before the other two children read
    // the coordinates.
    module1->GetValues(x, y, z, out, n);
    float b[kChunk];
    float c[kChunk];
    for (std::size_t o = 0; o < n; o += kChunk) {
        const std::size_t k = std::min(kChunk, n - o);
        module2->GetValues(x + o, y + o, z + o, b, k);
        module3->GetValues(x + o, y + o, z + o, c, k);
        float* a = out + o;
        for (std::size_t i = 0; i < k; ++i) a[i] = ops::Blend(a[i], b[i], c[i]);
    }
}

// Clamp
Clamp::Clamp(float min_, float max_, ModulePtr m1) : module1(RequireOperand(std::move(m1))), min(min_), max(max_) {}
// The lower bound is tested first and the bounds are not ordered: with min = 1 and max = 0, an
// input of 0.5 gives 1 and an input of 2 gives 0. NaN passes through.
float Clamp::GetValue(float x, float y, float z) const { return ops::Clamp(module1->GetValue(x, y, z), min, max); }
void Clamp::GetValues(const float* x, const float* y, const float* z, float* out, std::size_t n) const {
    const float lo = min, hi = max;
    UnaryBatch(*module1, x, y, z, out, n, [lo, hi](float a) { return ops::Clamp(a, lo, hi); });
}

// Exponent
Exponent::Exponent(float exp, ModulePtr m1) : module1(RequireOperand(std::move(m1))), exponent(exp) {}
// A negative child value with a fractional exponent gives NaN: pow(0.25, 0.5) is 0.5, but
// pow(-0.25, 0.5) is NaN.
float Exponent::GetValue(float x, float y, float z) const { return ops::Pow(module1->GetValue(x, y, z), exponent); }
void Exponent::GetValues(const float* x, const float* y, const float* z, float* out, std::size_t n) const {
    const float e = exponent;
    UnaryBatch(*module1, x, y, z, out, n, [e](float a) { return ops::Pow(a, e); });
}

// Invert
Invert::Invert(ModulePtr m1) : module1(RequireOperand(std::move(m1))) {}
float Invert::GetValue(float x, float y, float z) const { return -module1->GetValue(x, y, z); }
void Invert::GetValues(const float* x, const float* y, const float* z, float* out, std::size_t n) const {
    UnaryBatch(*module1, x, y, z, out, n, [](float a) { return -a; });
}

// Terrace
Terrace::Terrace(float min_, float max_, float power_, ModulePtr m1)
    : module1(RequireOperand(std::move(m1))), min(min_), max(max_), power(power_) {}
// With min = -1, max = 1, power = 1 and a child value of 0: n = 3, d = 4, t = 0.375, so the result
// is -1 + 2 * 0.375 = -0.25. If min exceeds max, no value is in range and all pass unchanged.
float Terrace::GetValue(float x, float y, float z) const {
    return ops::Terrace(module1->GetValue(x, y, z), min, max, power);
}
void Terrace::GetValues(const float* x, const float* y, const float* z, float* out, std::size_t n) const {
    const float lo = min, hi = max, p = power;
    UnaryBatch(*module1, x, y, z, out, n, [lo, hi, p](float a) { return ops::Terrace(a, lo, hi, p); });
}

// Translate
Translate::Translate(float x_, float y_, float z_, ModulePtr m1)
    : module1(RequireOperand(std::move(m1))), x(x_), y(y_), z(z_) {}
float Translate::GetValue(float px, float py, float pz) const { return module1->GetValue(px + x, py + y, pz + z); }
// Shifts the coordinates, not the result, so the child needs complete shifted arrays; the caller's
// inputs are const and stay untouched.
void Translate::GetValues(const float* px, const float* py, const float* pz, float* out, std::size_t n) const {
    float tx[kChunk];
    float ty[kChunk];
    float tz[kChunk];
    for (std::size_t o = 0; o < n; o += kChunk) {
        const std::size_t c = std::min(kChunk, n - o);
        for (std::size_t i = 0; i < c; ++i) {
            tx[i] = px[o + i] + x;
            ty[i] = py[o + i] + y;
            tz[i] = pz[o + i] + z;
        }
        // The child's values are already final, so they go directly to this chunk's part of `out`.
        module1->GetValues(tx, ty, tz, out + o, c);
    }
}

// Weight
Weight::Weight(ModulePtr m1, float weight_, float target_)
    : module1(RequireOperand(std::move(m1))), weight(weight_), target(target_) {}
// With weight = 0.25 and target = 10, a child value of 2 becomes 2 + 8 * 0.25 = 4. A weight of 3
// counts as 1 and gives 10; a weight of 0 or less leaves a finite value as it is.
float Weight::GetValue(float x, float y, float z) const {
    return ops::Weight(module1->GetValue(x, y, z), weight, target);
}
void Weight::GetValues(const float* x, const float* y, const float* z, float* out, std::size_t n) const {
    // Local copies let the lambda capture plain values instead of `this`.
    const float w = weight, t = target;
    UnaryBatch(*module1, x, y, z, out, n, [w, t](float a) { return ops::Weight(a, w, t); });
}

}  // namespace noise
