// Named axes from the keyboard, from registered on-screen axes and from the input source.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/controls/AxisRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::controls::AxisRegistry;
using engine::controls::NamedAxis;

// The engine and its scripted input come from the base fixture. The registry is new for each test,
// so axes and key bindings made in one do not show up in another.
class AxisRegistryTest : public testsupport::EngineFixture {
protected:
    // Key changes go to the scripted input, and the frame that follows makes them visible to the
    // registry's reads.
    void Hold(const std::vector<std::string>& keys) {
        for (const auto& k : keys) input.KeyDown(k);
        engine.Frame(0.02);
    }
    void ReleaseAll(const std::vector<std::string>& keys) {
        for (const auto& k : keys) input.KeyUp(k);
        engine.Frame(0.02);
    }

    AxisRegistry registry;
};

// Keys held together and the value each axis must then have.
struct KeyCase {
    std::vector<std::string> keys;
    float horizontal, vertical, brake;
};

// Opposite keys add up to zero, also across the arrow and letter pairs: "up" with "s" is 1 - 1 =
// 0. A key bound to no axis leaves all three at rest.
TEST_F(AxisRegistryTest, KeyboardKeysFeedTheirAxes) {
    const std::vector<KeyCase> cases{
        {{}, 0, 0, 0},
        {{"left"}, -1, 0, 0},
        {{"a"}, -1, 0, 0},
        {{"right"}, 1, 0, 0},
        {{"d"}, 1, 0, 0},
        {{"left", "right"}, 0, 0, 0},
        {{"up"}, 0, 1, 0},
        {{"w"}, 0, 1, 0},
        {{"down"}, 0, -1, 0},
        {{"s"}, 0, -1, 0},
        {{"up", "s"}, 0, 0, 0},
        {{"space"}, 0, 0, 1},
        {{"right", "up", "space"}, 1, 1, 1},
        {{"x"}, 0, 0, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        Hold(c.keys);
        EXPECT_EQ(registry.GetAxis("Horizontal"), c.horizontal);
        EXPECT_EQ(registry.GetAxis("Vertical"), c.vertical);
        EXPECT_EQ(registry.GetAxis("Brake"), c.brake);
        // Releases the keys before the next case, which would otherwise start with them still
        // held.
        ReleaseAll(c.keys);
        EXPECT_EQ(registry.GetAxis("Horizontal"), 0.0f);
        EXPECT_EQ(registry.GetAxis("Vertical"), 0.0f);
    }
}

TEST_F(AxisRegistryTest, RegisteredAxesAreSetAndReadByName) {
    auto steer = std::make_shared<NamedAxis>("Horizontal");
    // Setting a name that has no registered axis reports false and does not create one.
    EXPECT_FALSE(registry.SetAxis("Horizontal", 0.5f)) << "nothing registered yet";
    registry.Register(steer);
    registry.Register(steer);
    EXPECT_EQ(registry.registeredCount(), 1u) << "the same object registers once";
    EXPECT_TRUE(registry.IsRegistered("Horizontal"));
    EXPECT_EQ(registry.Find("Horizontal"), steer.get());

    EXPECT_TRUE(registry.SetAxis("Horizontal", -0.25f));
    EXPECT_EQ(steer->value(), -0.25f);
    EXPECT_EQ(registry.GetAxis("Horizontal"), -0.25f);
    // Changes the axis object directly: the registry reads its current value on each query and
    // keeps no copy of its own.
    steer->Update(0.75f);
    EXPECT_EQ(registry.GetAxis("Horizontal"), 0.75f);
    EXPECT_EQ(registry.GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(registry.GetAxis("Nothing"), 0.0f);

    registry.Unregister(*steer);
    EXPECT_FALSE(registry.IsRegistered("Horizontal"));
    EXPECT_EQ(registry.GetAxis("Horizontal"), 0.0f) << "an unregistered axis no longer feeds its name";
}

TEST_F(AxisRegistryTest, SeveralSourcesOfOneNameGiveTheLargestMagnitude) {
    auto wheel = std::make_shared<NamedAxis>("Horizontal");
    auto pad = std::make_shared<NamedAxis>("Horizontal");
    registry.Register(wheel);
    registry.Register(pad);
    wheel->Update(0.3f);
    pad->Update(-0.6f);
    EXPECT_EQ(registry.GetAxis("Horizontal"), -0.6f);

    // A held key is not cancelled by an on-screen axis at rest, nor the other way round.
    pad->Update(0.0f);
    wheel->Update(0.0f);
    Hold({"left"});
    EXPECT_EQ(registry.GetAxis("Horizontal"), -1.0f);
    // The key's -1 outweighs 0.4, and the wheel's value shows again once the key is released.
    wheel->Update(0.4f);
    EXPECT_EQ(registry.GetAxis("Horizontal"), -1.0f);
    ReleaseAll({"left"});
    EXPECT_EQ(registry.GetAxis("Horizontal"), 0.4f);

    // Unregistering by name removes both axes that share it, while the overload taking an axis
    // removes that object.
    registry.Unregister("Horizontal");
    EXPECT_EQ(registry.registeredCount(), 0u);
}

TEST_F(AxisRegistryTest, InputSourceAxesAndNewKeyBindingsFeedTheSameNames) {
    // An axis value that comes from the input source itself, with no key or registered axis behind
    // it.
    input.SetAxis("Vertical", 0.5f);
    engine.Frame(0.02);
    EXPECT_EQ(registry.GetAxis("Vertical"), 0.5f);
    EXPECT_EQ(registry.GetAxis("Vertical", nullptr), 0.0f) << "without an input only registered axes count";

    // The first list holds the keys for -1 and the second those for +1, so this axis can only go
    // up.
    registry.BindKeys("Handbrake", {}, {"h"});
    Hold({"h"});
    EXPECT_EQ(registry.GetAxis("Handbrake"), 1.0f);
    // "h" is still held here, so a reading of 0 shows that its binding is gone and not merely
    // idle.
    registry.BindKeys("Handbrake", {}, {"j"});
    EXPECT_EQ(registry.GetAxis("Handbrake"), 0.0f) << "a new binding replaces the old one";
    registry.Reset();
    EXPECT_EQ(registry.GetAxis("Handbrake"), 0.0f);
}

TEST_F(AxisRegistryTest, RegistryKeepsItsAxesAliveAndRefusesAMissingOne) {
    engine::LogCapture log;
    registry.Register(nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "AxisRegistry: cannot register a missing axis"));
    EXPECT_EQ(registry.registeredCount(), 0u);

    // Watches the axis without owning it, so it expires as soon as the last shared pointer is
    // dropped.
    std::weak_ptr<NamedAxis> watch;
    {
        // This pointer ends with the block, which leaves the registry as the only owner.
        auto axis = std::make_shared<NamedAxis>("Brake");
        watch = axis;
        registry.Register(axis);
    }
    ASSERT_FALSE(watch.expired());
    EXPECT_TRUE(registry.SetAxis("Brake", 1.0f));
    EXPECT_EQ(registry.GetAxis("Brake"), 1.0f);
    // Drops the last reference, so the axis is destroyed at once.
    registry.Unregister("Brake");
    EXPECT_TRUE(watch.expired());
}

}  // namespace
