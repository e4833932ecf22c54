#pragma once
// ModuleBase: the base class of all noise modules.
//
// A module answers one question: the value at a point (x, y, z). Leaves (Fbm, Const) produce values
// by themselves; every other module combines the values of its child modules.
//
// Ownership: modules are immutable after construction and are shared through ModulePtr
// (std::shared_ptr<const ModuleBase>). A parent holds its children by ModulePtr; a node keeps the
// tree of its last GetModule and a document keeps its root. A reader (a pool
// thread building a patch) that copies the ModulePtr keeps the whole tree alive even when the
// document replaces its tree on reload.
//
// Threads: GetValue and GetValues are const, keep no caches, allocate nothing on the heap and
// take no locks; any number of threads may call them on the same tree at once.
//
// Batch evaluation: GetValues evaluates n points given as three separate coordinate arrays
// (structure of arrays, e.g. one patch row) into out[0..n); out[i] is bit for bit
// GetValue(x[i], y[i], z[i]) on every CPU and at every optimisation level (a NaN result is NaN
// in both, its payload aside). out must not overlap x, y or z; any n, any alignment. The batch
// path of Fbm runs the double-precision gradient noise with AVX2 when the CPU has it (see
// NoiseSimd.h) and is several times faster per point than GetValue; operator modules evaluate
// their children in chunks of kBatchChunk points on the stack (no heap), so a tree of depth D
// uses about D x 1 KiB of stack (plus 4 KiB at an Fbm leaf).

#include <cstddef>
#include <memory>

namespace noise {

class ModuleBase;
// Shared, immutable module tree.
using ModulePtr = std::shared_ptr<const ModuleBase>;

class ModuleBase {
public:
    // Points per chunk that operator modules evaluate at once in GetValues.
    static constexpr std::size_t kBatchChunk = 64;

    ModuleBase() = default;
    virtual ~ModuleBase() = default;
    ModuleBase(const ModuleBase&) = delete;
    ModuleBase& operator=(const ModuleBase&) = delete;

    // The value at (x, y, z). The base module yields 0 everywhere.
    virtual float GetValue(float x, float y, float z) const;

    // out[i] = GetValue(x[i], y[i], z[i]) for i < n, bit for bit. The base implementation calls
    // GetValue per point; every module of this library overrides it with a batch path.
    virtual void GetValues(const float* x, const float* y, const float* z, float* out, std::size_t n) const;
};

}  // namespace noise
