/*
 * Supplies a module's fallback behaviour: zero at a point, and batches evaluated through virtual
 * GetValue calls.
 */
#include "noise/ModuleBase.h"

namespace noise {

float ModuleBase::GetValue(float, float, float) const { return 0.0f; }

void ModuleBase::GetValues(const float* x, const float* y, const float* z, float* out, std::size_t n) const {
    for (std::size_t i = 0; i < n; ++i) out[i] = GetValue(x[i], y[i], z[i]);
}

}  // namespace noise
