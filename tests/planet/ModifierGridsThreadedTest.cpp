#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "planet/ModifierGrids.h"

using namespace planet;
using S = SurfacePosition;

namespace {

// A pool job reads its snapshot and releases it on its own thread; the main thread then paints
// without any other synchronisation with that job. The write must not land in the memory the job
// read (the thread sanitizer reports it as a race when it does).
TEST(ModifierGridsThreaded, WriteAfterASnapshotReleasedOnAnotherThread) {
    ModifierGrids grids;
    grids.Clear(16);
    (*grids.Writable(S::BOTTOM))[3 + 16 * 4] = 0.5f;
    auto* snapshot = new ModifierGrids(grids);
    std::atomic<bool> released{false};
    float seen = 0.0f;
    std::thread job([&] {
        seen = snapshot->GetModifierAt(3, 4, S::BOTTOM);
        delete snapshot;
        released.store(true, std::memory_order_relaxed);  // no ordering on purpose
    });
    while (!released.load(std::memory_order_relaxed)) std::this_thread::yield();
    (*grids.Writable(S::BOTTOM))[3 + 16 * 4] = 0.75f;
    job.join();
    EXPECT_EQ(seen, 0.5f);
    EXPECT_EQ(grids.GetModifierAt(3, 4, S::BOTTOM), 0.75f);
}

}  // namespace
