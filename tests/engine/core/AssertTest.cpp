// The assertion facility and the main-thread checks of the engine's "main thread only" entry
// points: called from another thread (as a pool job would), each one reports itself.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Probe.h"
#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "tests/support/HeadlessEngine.h"

using namespace engine;

namespace {

// Guards the list below, because a failing assertion calls the handler on whichever thread it
// failed on.
std::mutex g_mutex;
std::vector<std::string> g_failures;

// Only notes the message and returns, so the code after a failed assertion keeps running. The
// message is copied into a string, so the list does not depend on the caller's pointer.
void Record(const char* /*expression*/, const char* message, const char* /*file*/, int /*line*/) {
    std::lock_guard lock(g_mutex);
    g_failures.push_back(message);
}

// Puts the recording handler in place for one test and restores the former one afterwards, so
// other tests in the process keep their own way of failing.
class AssertTest : public ::testing::Test {
protected:
    AssertTest() : previous_(SetAssertHandler(&Record)) { g_failures.clear(); }
    ~AssertTest() override { SetAssertHandler(previous_); }

    // Returns a copy made under the lock, which the caller can then read without holding it.
    static std::vector<std::string> Failures() {
        std::lock_guard lock(g_mutex);
        return g_failures;
    }
    // Runs `call` on a thread of its own and returns what failed meanwhile.
    static std::vector<std::string> OnAnotherThread(const std::function<void()>& call) {
        // Cleared before the thread starts and read after the join, so the result holds just the
        // failures from this call.
        g_failures.clear();
        std::thread t(call);
        t.join();
        return Failures();
    }

private:
    AssertHandler previous_;
};

TEST_F(AssertTest, MainThreadIsTheThreadThatMadeTheEngine) {
    Engine engine(testsupport::HeadlessOptions());
    EXPECT_TRUE(IsMainThread());
    // Starts as true, so the check below also fails if the thread never writes its answer. The
    // join comes before the read.
    bool elsewhere = true;
    std::thread([&] { elsewhere = IsMainThread(); }).join();
    EXPECT_FALSE(elsewhere);
}

TEST_F(AssertTest, FailedAssertionRunsTheHandlerWithItsMessage) {
#if defined(TG_ASSERTIONS) && TG_ASSERTIONS
    const int value = 3;
    TG_ASSERT(value == 3, "holds");
    EXPECT_TRUE(Failures().empty());
    // The failing check does not end the test: the handler returns and the next line finds the one
    // recorded message.
    TG_ASSERT(value == 4, "value is four");
    EXPECT_EQ(Failures(), (std::vector<std::string>{"value is four"}));
#else
    GTEST_SKIP() << "assertions are compiled out in this build";
#endif
}

TEST_F(AssertTest, MainThreadOnlyEntryPointsTripOnAnotherThread) {
#if defined(TG_ASSERTIONS) && TG_ASSERTIONS
    std::vector<std::string> journal;  // outlives the engine: probes note their destruction
    Engine engine(testsupport::HeadlessOptions());
    SceneObject& holder = engine.scene().CreateObject("holder");
    auto& counter = holder.AddComponent<test::Counter>();
    // Two objects to destroy, because a call goes on after its failed check: Destroy and
    // DestroyImmediate each need a target the other has not touched.
    SceneObject& doomed = engine.scene().CreateObject("doomed");
    SceneObject& doomedNow = engine.scene().CreateObject("doomed now");
    Handle<SceneObject> held(&holder);
    // One ordinary frame first, to show that the setup itself trips nothing before the cases
    // begin.
    engine.Frame(0.01);
    ASSERT_TRUE(Failures().empty()) << Failures().front();

    // A label for failure output, the call to make from the other thread, and the message it must
    // report first.
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* expected;
    };
    const Case cases[] = {
        {"create an object", [&] { engine.scene().CreateObject("from a pool thread"); },
         "Scene::CreateObject is main thread only"},
        {"add a component", [&] { holder.AddComponent<test::Probe>(journal, "p"); },
         "SceneObject::AddComponent is main thread only"},
        {"destroy an object", [&] { engine.scene().Destroy(doomed); }, "Scene::Destroy is main thread only"},
        {"destroy an object now", [&] { engine.scene().DestroyImmediate(doomedNow); },
         "Scene::DestroyImmediate is main thread only"},
        {"dispatch the frame hooks", [&] { engine.scene().DispatchFrame(); },
         "component hook dispatch is main thread only"},
        {"schedule a delayed call", [&] { counter.CallLater("Tick", 1.0f); }, "delayed calls is main thread only"},
        {"copy a handle", [&] { Handle<SceneObject> copy = held; }, "Handle is main thread only"},
    };
    // The calls run one at a time, each joined before the next. Only the first message is
    // compared, since a call that continues past its own check may trip more checks further in.
    for (const Case& c : cases) {
        const std::vector<std::string> failures = OnAnotherThread(c.call);
        ASSERT_FALSE(failures.empty()) << c.what;
        EXPECT_EQ(failures.front(), c.expected) << c.what;
    }
    // The same calls on the main thread are fine.
    g_failures.clear();
    // The delayed call is not due within this 0.01 s frame; scheduling it is what is checked. The
    // frame covers the hook dispatch on the main thread.
    engine.scene().CreateObject("on the main thread");
    counter.CallLater("Ping", 1.0f);
    Handle<SceneObject> copy = held;
    engine.Frame(0.01);
    EXPECT_TRUE(Failures().empty());
#else
    GTEST_SKIP() << "assertions are compiled out in this build";
#endif
}

}  // namespace
