/*
 * Four threads subscribe to one SurfaceEvent while the main thread keeps raising it; a raise after
 * the joins must then reach every handler.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/support/PlanetFixture.h"
#include "planet/SurfaceEvent.h"

using namespace planet;

namespace {

TEST(SurfaceEventThreaded, ConcurrentSubscribersAreAllKept) {
    test::PlanetFixture f(false);
    f.Generate();
    Surface& s = *f.planet->surfaces[0].get();
    SurfaceEvent event;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int k = 0; k < 250; ++k) event.Subscribe([&calls](Surface&) { calls.fetch_add(1); });
        });
    // Raising while others subscribe sees some prefix of the handlers, never a torn list.
    for (int k = 0; k < 20; ++k) event.Raise(s);
    for (auto& t : threads) t.join();
    // The overlapping raises have already counted an unpredictable number of calls. Clearing after
    // the joins leaves exactly 4 * 250 = 1000 for the last raise.
    calls = 0;
    event.Raise(s);
    EXPECT_EQ(calls.load(), 1000);
    EXPECT_EQ(event.SubscriberCount(), 1000u);
}

}  // namespace
