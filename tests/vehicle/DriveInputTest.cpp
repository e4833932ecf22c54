// The driver's input: keys, source axes and on-screen controls' axes, the strongest one per
// axis, and values out of range.

#include <gtest/gtest.h>

#include <limits>

#include "engine/controls/AxisRegistry.h"
#include "engine/core/Input.h"
#include "vehicle/DriveInput.h"

using vehicle::DriveInput;

namespace {

// One row of the table: the keys held down, the source axes set, and what ReadDriveInput must
// return for them. The expected values are in the order steer, throttle, brake, handbrake.
struct Press {
    std::vector<const char*> keys;
    std::vector<std::pair<const char*, float>> axes;
    DriveInput expected;
};

TEST(DriveInput, KeysAndAxesTheStrongerWins) {
    // NaN never compares equal, not even to itself, so the row that expects zeros passes only if
    // NaN was replaced on the way.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Press cases[] = {
        {{}, {}, {0, 0, 0, 0}},
        {{"w"}, {}, {0, 1, 0, 0}},
        {{"up"}, {}, {0, 1, 0, 0}},
        {{"s"}, {}, {0, -1, 0, 0}},
        {{"down"}, {}, {0, -1, 0, 0}},
        {{"a"}, {}, {-1, 0, 0, 0}},
        {{"right"}, {}, {1, 0, 0, 0}},
        {{"left", "right"}, {}, {0, 0, 0, 0}},
        {{"space"}, {}, {0, 0, 1, 0}},
        {{},
         {{"Horizontal", 0.4f}, {"Vertical", -0.25f}, {"Brake", 0.5f}, {"Handbrake", 1.0f}},
         {0.4f, -0.25f, 0.5f, 1.0f}},
        {{"a"}, {{"Horizontal", 0.4f}}, {-1, 0, 0, 0}},
        {{"d"}, {{"Vertical", 0.3f}}, {1, 0.3f, 0, 0}},
        {{}, {{"Horizontal", 3.0f}, {"Brake", -1.0f}, {"Handbrake", 2.0f}}, {1, 0, 0, 1}},
        {{}, {{"Vertical", nan}, {"Horizontal", -nan}}, {0, 0, 0, 0}},
    };
    // Rows show the rules: opposite keys cancel to 0, a key's -1 beats an axis at 0.4, 3.0 is cut
    // to 1, and a brake of -1 becomes 0. Each row gets a new Input, so no key or axis carries over
    // to the next.
    for (const Press& c : cases) {
        engine::Input in;
        std::string what;
        for (const char* k : c.keys) {
            in.Apply({engine::InputEvent::Kind::KeyDown, k});
            what += std::string(k) + " ";
        }
        for (const auto& [name, value] : c.axes) {
            in.SetAxis(name, value);
            what += std::string(name) + "=" + std::to_string(value) + " ";
        }
        SCOPED_TRACE(what);
        EXPECT_EQ(vehicle::ReadDriveInput(in), c.expected);
    }
}

// The axes here live in the process-wide registry, not in the Input, which gets only a key. The
// registry is emptied first so that axes left by other tests don't count. Emptying it at the end
// drops the handbrake to 0 while the held key keeps the steering at 1.
TEST(DriveInput, OnScreenControlsFeedTheSameAxes) {
    auto& registry = engine::controls::AxisRegistry::Global();
    registry.Reset();
    auto wheel = std::make_shared<engine::controls::NamedAxis>("Horizontal");
    auto handbrake = std::make_shared<engine::controls::NamedAxis>("Handbrake");
    registry.Register(wheel);
    registry.Register(handbrake);
    wheel->Update(-0.6f);
    handbrake->Update(1.0f);
    engine::Input in;
    EXPECT_EQ(vehicle::ReadDriveInput(in), (DriveInput{-0.6f, 0, 0, 1}));
    in.Apply({engine::InputEvent::Kind::KeyDown, "d"});  // the key is the stronger
    EXPECT_EQ(vehicle::ReadDriveInput(in), (DriveInput{1, 0, 0, 1}));
    registry.Reset();
    EXPECT_EQ(vehicle::ReadDriveInput(in), (DriveInput{1, 0, 0, 0}));
}

}  // namespace
