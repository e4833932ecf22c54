/*
 * Computes a baseline on the main thread, then lets six threads read the same module objects at
 * once and compares every value with that baseline. Cases, points and baseline are shared and only
 * read, while each thread has its own output buffer and its own mismatch counter, so the test adds
 * no locking.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ModuleCases.h"

namespace {

// One module tree read by several threads at once (one-point and batch paths) gives the same
// values as a single thread.
TEST(ModuleThreads, ConcurrentReadersSeeTheSameValues) {
    const auto cases = noise_test::AllModuleCases();
    const noise_test::Points p = noise_test::SamplePoints(300);
    const std::size_t n = p.size();
    std::vector<std::vector<float>> expected;
    for (const auto& c : cases) {
        std::vector<float> v(n);
        for (std::size_t i = 0; i < n; ++i) v[i] = c.module->GetValue(p.x[i], p.y[i], p.z[i]);
        expected.push_back(std::move(v));
    }
    constexpr int kThreads = 6;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it; the other captures are
        // references, which stay valid because all threads are joined before the locals go away.
        threads.emplace_back([&, t] {
            std::vector<float> out(n);
            for (int round = 0; round < 3; ++round) {
                for (std::size_t k = 0; k < cases.size(); ++k) {
                    // Neighbouring threads start on different paths and swap each round: in round
                    // 0 thread 0 uses the batch call while thread 1 goes point by point.
                    if ((t + round) % 2 == 0) {
                        cases[k].module->GetValues(p.x.data(), p.y.data(), p.z.data(), out.data(), n);
                    } else {
                        for (std::size_t i = 0; i < n; ++i) out[i] = cases[k].module->GetValue(p.x[i], p.y[i], p.z[i]);
                    }
                    for (std::size_t i = 0; i < n; ++i) {
                        // Comparing bits also tells -0 from +0. Only a NaN differs from itself, so
                        // the second condition accepts two NaNs whose payload bits differ.
                        if (noise_test::Bits(out[i]) != noise_test::Bits(expected[k][i]) &&
                            !(out[i] != out[i] && expected[k][i] != expected[k][i]))
                            ++mismatches[t];
                    }
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
