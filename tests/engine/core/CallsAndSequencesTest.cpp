/*
 * Drives delayed calls and coroutine sequences through a headless engine and checks when they
 * fire, pause and end. Components schedule operations by registered name or start a Sequence, and
 * the tests then advance the engine by fixed frames and read counters or stages. Due times are
 * measured on the scaled game clock, so a tiny time scale holds calls and waits back while real
 * time runs on. Deactivating an object stops its sequences but not its repeating calls, and
 * destroying it ends both.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Sequence.h"
#include "tests/support/HeadlessEngine.h"

using namespace engine;
using test::Counter;

namespace {

constexpr double kDt = 1.0 / 60.0;

class Waiter : public Component {
public:
    int stage = 0;
    float waitFor = 1.0f;
    Sequence Run() {
        stage = 1;
        co_await WaitSeconds{waitFor};
        stage = 2;
        co_await WaitSeconds{waitFor};
        stage = 3;
    }
    // Has no exit of its own, so it runs until the object is deactivated or destroyed. The stage
    // counts one step at the start plus one per frame.
    Sequence Forever() {
        for (;;) {
            ++stage;
            co_await NextFrame{};
        }
    }
};

}  // namespace

TEST(DelayedCalls, FireOnScaledTimeAndStopWhenFrozen) {
    Engine engine(testsupport::HeadlessOptions());
    SceneObject& o = engine.scene().CreateObject("o");
    Counter& c = o.AddComponent<Counter>();
    c.CallLater("Tick", 0.5f);
    c.CallRepeating("Ping", 0.0f, 0.25f);
    EXPECT_TRUE(c.IsCalling("Tick"));
    engine.RunFor(0.45, kDt);
    EXPECT_EQ(c.ticks, 0);
    engine.RunFor(0.1, kDt);
    EXPECT_EQ(c.ticks, 1);
    EXPECT_FALSE(c.IsCalling("Tick"));
    int pings = c.pings;
    EXPECT_EQ(pings, 3);  // at 0, 0.25, 0.5

    // Frozen: a minute of real time does nothing on the game clock.
    engine.time().SetTimeScale(0.00001f);
    // Due at about 0.65 s of game time. The 60 real seconds below add just 0.0006 s, so neither
    // this call nor the ping due at 0.75 s is reached.
    c.CallLater("Tick", 0.1f);
    double gameBefore = engine.time().gameTime();
    double realBefore = engine.time().realTime();
    engine.RunFor(60.0, kDt);
    EXPECT_EQ(c.ticks, 1);
    EXPECT_EQ(c.pings, pings);
    // Time advances in whole frames, so the total may miss 60 s by up to one frame.
    EXPECT_NEAR(engine.time().realTime() - realBefore, 60.0, kDt);
    EXPECT_LT(engine.time().gameTime() - gameBefore, 0.001);

    engine.time().SetTimeScale(1.0f);
    engine.RunFor(0.2, kDt);
    EXPECT_EQ(c.ticks, 2);
    c.CancelCalls("Ping");
    // The game clock now stands near 0.75 s, right where the fourth ping is due, so the count is
    // read after cancelling instead of being fixed in advance.
    int after = c.pings;
    engine.RunFor(1.0, kDt);
    EXPECT_EQ(c.pings, after);
}

TEST(DelayedCalls, RepeatingCallKeepsFiringWhileInactiveAndEndsWithTheComponent) {
    Engine engine(testsupport::HeadlessOptions());
    SceneObject& o = engine.scene().CreateObject("o");
    Counter& c = o.AddComponent<Counter>();
    c.CallRepeating("Tick", 0.1f, 0.1f);
    o.SetActive(false);
    // Stopping half a period after the tenth tick at 1.0 s keeps frame rounding from changing the
    // count.
    engine.RunFor(1.05, kDt);
    EXPECT_EQ(c.ticks, 10);
    // Destroying the component ends its calls (nothing runs on freed memory).
    Handle<Counter> h(c);
    engine.scene().DestroyImmediate(o);
    EXPECT_FALSE(h);
    engine.RunFor(1.0, kDt);
    EXPECT_EQ(engine.scene().calls().pending(), 0u);
}

TEST(DelayedCalls, UnknownOperationIsLoggedAndIgnored) {
    Engine engine(testsupport::HeadlessOptions());
    LogCapture log;
    Counter& c = engine.scene().CreateObject("o").AddComponent<Counter>();
    c.CallLater("Nope", 0.1f);
    // The name is looked up when the call is made: the error is there before a frame has run, and
    // nothing is queued.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "delayed call: o has no operation Nope"));
    EXPECT_EQ(engine.scene().calls().pending(), 0u);
}

TEST(DelayedCalls, ManyPendingCallsFireInDueOrder) {
    Engine engine(testsupport::HeadlessOptions());
    std::vector<int> order;
    SceneObject& o = engine.scene().CreateObject("o");
    std::vector<Counter*> cs;
    for (int i = 0; i < 50; ++i) {
        Counter& c = o.AddComponent<Counter>();
        c.RegisterOperation("Mark", [&order, i] { order.push_back(i); });
        // 7 and 50 share no factor, so the 50 calls take 50 different slots of 0.01 s, out of
        // creation order: i = 1 is due at 0.075 s, i = 43 already at 0.015 s.
        c.CallLater("Mark", static_cast<float>((i * 7) % 50) * 0.01f + 0.005f);
        cs.push_back(&c);
    }
    engine.RunFor(1.0, 0.001);
    ASSERT_EQ(order.size(), 50u);
    for (std::size_t k = 1; k < order.size(); ++k) EXPECT_LT((order[k - 1] * 7) % 50, (order[k] * 7) % 50);
}

TEST(Sequences, WaitOnScaledSecondsAndFreezeWithTime) {
    Engine engine(testsupport::HeadlessOptions());
    Waiter& w = engine.scene().CreateObject("w").AddComponent<Waiter>();
    w.StartSequence(w.Run());
    EXPECT_EQ(w.stage, 1);  // ran to its first wait at once
    engine.RunFor(0.9, kDt);
    EXPECT_EQ(w.stage, 1);
    engine.RunFor(0.15, kDt);
    EXPECT_EQ(w.stage, 2);
    engine.time().SetTimeScale(0.00001f);
    engine.RunFor(30.0, kDt);
    EXPECT_EQ(w.stage, 2);
    engine.time().SetTimeScale(1.0f);
    // The second wait began near 1.0 s of game time, so reaching about 2.05 s completes it.
    engine.RunFor(1.0, kDt);
    EXPECT_EQ(w.stage, 3);
    EXPECT_EQ(w.runningSequences(), 0u);
}

TEST(Sequences, StopWhenTheObjectIsDeactivatedAndEndWithTheComponent) {
    Engine engine(testsupport::HeadlessOptions());
    SceneObject& o = engine.scene().CreateObject("w");
    Waiter& w = o.AddComponent<Waiter>();
    w.StartSequence(w.Forever());
    engine.RunFrames(3, kDt);
    // One step on starting and one for each of the three frames.
    EXPECT_EQ(w.stage, 4);
    // Disabling the component alone does not stop it; deactivating the object does.
    w.SetEnabled(false);
    engine.RunFrames(2, kDt);
    EXPECT_EQ(w.stage, 6);
    w.SetEnabled(true);
    o.SetActive(false);
    engine.RunFrames(2, kDt);
    EXPECT_EQ(w.stage, 6);
    EXPECT_EQ(w.runningSequences(), 0u);
    o.SetActive(true);
    // Reactivating does not bring the stopped sequence back, so a new one has to be started.
    w.StartSequence(w.Forever());
    engine.RunFrames(1, kDt);
    EXPECT_EQ(engine.scene().sequences().running(), 1u);
    engine.scene().DestroyImmediate(o);
    EXPECT_EQ(engine.scene().sequences().running(), 0u);
    engine.RunFrames(2, kDt);
}

namespace {
class SelfStopper : public Component {
public:
    int steps = 0;
    Sequence Run() {
        ++steps;
        object().SetActive(false);  // stops this very sequence while it runs
        co_await NextFrame{};
        ++steps;
    }
};
}  // namespace

TEST(Sequences, ASequenceThatDeactivatesItsOwnObjectEndsSafely) {
    Engine engine(testsupport::HeadlessOptions());
    SelfStopper& s = engine.scene().CreateObject("s").AddComponent<SelfStopper>();
    // The first step runs within this statement, so the object goes inactive while its sequence is
    // still being started. The second increment is never reached.
    s.StartSequence(s.Run());
    engine.RunFrames(3, kDt);
    EXPECT_EQ(s.steps, 1);
    EXPECT_EQ(engine.scene().sequences().running(), 0u);
}
