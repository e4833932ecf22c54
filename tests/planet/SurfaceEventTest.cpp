/*
 * Checks that a SurfaceEvent calls its handlers in the order they subscribed, passes them the
 * raised surface itself, and tolerates a handler that subscribes another one during a raise.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/PlanetFixture.h"
#include "planet/SurfaceEvent.h"

using namespace planet;

namespace {

TEST(SurfaceEvent, RaisesInSubscriptionOrderAndHonoursUnsubscribe) {
    test::PlanetFixture f(false);
    f.Generate();
    Surface& s = *f.planet->surfaces[0].get();
    SurfaceEvent event;
    EXPECT_FALSE(event.HasSubscribers());
    std::vector<int> order;
    event.Subscribe([&](Surface& x) { order.push_back(&x == &s ? 1 : -1); });
    const auto second = event.Subscribe([&](Surface&) { order.push_back(2); });
    event.Subscribe([&](Surface&) {
        order.push_back(3);
        event.Subscribe([&](Surface&) { order.push_back(4); });  // joins from the next raise
    });
    event.Raise(s);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    order.clear();
    event.Unsubscribe(second);
    event.Unsubscribe(999);  // unknown: no effect
    event.Raise(s);
    // Handler 3 runs again here and subscribes another 4, which also waits for a later raise, so a
    // single 4 shows up.
    EXPECT_EQ(order, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(event.SubscriberCount(), 4u);  // 1, 3 and the two handlers 3 added
}

}  // namespace
