/*
 * Drives ThreadScheduler through whole engine frames and checks when posted main-thread jobs run,
 * wait or are dropped. Instance yields the registered scheduler and creates one in play mode if
 * there is none; RunOnMainThread posts a job, and Frame runs the pass that executes it. Disabling
 * a scheduler unregisters it, after which its jobs wait for the next one to register. Each test
 * has its own engine, but the scheduler is reached through static functions. Jobs record into
 * local variables, whose contents show what ran and in which order.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/PlanetFixture.h"
#include "engine/core/SceneObject.h"
#include "planet/ThreadScheduler.h"

using namespace planet;

namespace {

// Looks only at root objects of the scene, where Instance puts the scheduler it creates.
int CountObjectsNamed(engine::Engine& e, const std::string& name) {
    int n = 0;
    for (const auto& r : e.scene().roots())
        if (r->name() == name) ++n;
    return n;
}

TEST(ThreadScheduler, CreatedOnFirstUseInPlayMode) {
    engine::Engine engine(test::Headless());
    ThreadScheduler* s = ThreadScheduler::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(ThreadScheduler::initialized());
    EXPECT_EQ(CountObjectsNamed(engine, "ThreadScheduler"), 1);
    // The second call must find the existing scheduler; the count below shows that no further
    // object was made.
    EXPECT_EQ(ThreadScheduler::Instance(), s);
    EXPECT_EQ(CountObjectsNamed(engine, "ThreadScheduler"), 1);
}

TEST(ThreadScheduler, NoObjectOutsidePlayMode) {
    engine::Engine engine(test::Headless(false));
    EXPECT_EQ(ThreadScheduler::Instance(), nullptr);
    EXPECT_EQ(CountObjectsNamed(engine, "ThreadScheduler"), 0);
}

TEST(ThreadScheduler, PlacedSchedulerBecomesTheInstance) {
    engine::Engine engine(test::Headless());
    // Adding the component registers it, so Instance has no reason to create an object of its own.
    auto& placed = engine.scene().CreateObject("Jobs").AddComponent<ThreadScheduler>();
    EXPECT_EQ(ThreadScheduler::Instance(), &placed);
    EXPECT_EQ(CountObjectsNamed(engine, "ThreadScheduler"), 0);
}

TEST(ThreadScheduler, PassRunsPostedJobsInOrderAndLaterPostsNextFrame) {
    engine::Engine engine(test::Headless());
    // Brings a scheduler into being before the first post.
    ASSERT_NE(ThreadScheduler::Instance(), nullptr);
    std::vector<std::string> journal;
    ThreadScheduler::RunOnMainThread([&] {
        journal.push_back("a");
        // Posted while the pass is running, so it belongs to the next frame. A job that keeps
        // posting itself therefore cannot hold up a frame.
        ThreadScheduler::RunOnMainThread([&] { journal.push_back("c"); });
    });
    ThreadScheduler::RunOnMainThread([&] { journal.push_back("b"); });
    engine.Frame(0.02);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));
    engine.Frame(0.02);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ThreadScheduler, ThrowingMainThreadJobIsLoggedAndThePassGoesOn) {
    engine::Engine engine(test::Headless());
    ThreadScheduler* s = ThreadScheduler::Instance();
    ASSERT_NE(s, nullptr);
    // Capturing starts before the frame, since the message is logged while the pass runs.
    engine::LogCapture log;
    std::vector<std::string> journal;
    ThreadScheduler::RunOnMainThread([&] { journal.push_back("first"); });
    ThreadScheduler::RunOnMainThread([] { throw std::runtime_error("bad job"); });
    ThreadScheduler::RunOnMainThread([&] { journal.push_back("behind"); });
    engine.Frame(0.02);
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "behind"}));
    engine.Frame(0.02);
    // The failed job is not tried again: the journal stays at two entries, and its message is
    // logged once over both frames.
    EXPECT_EQ(journal.size(), 2u);
    EXPECT_EQ(log.Count("ThreadScheduler: main-thread job failed: bad job"), 1u);
}

// Jobs posted to or held by a scheduler that is disabled are run, in posting order, by the
// scheduler that registers next: the same one enabled again or a replacement made on next use.
TEST(ThreadScheduler, JobsOfADisabledSchedulerRunWhenOneRegistersAgain) {
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replacement" : "enabled again");
        engine::Engine engine(test::Headless());
        ThreadScheduler* first = ThreadScheduler::Instance();
        ASSERT_NE(first, nullptr);
        std::vector<std::string> journal;
        ThreadScheduler::RunOnMainThread([&] { journal.push_back("held"); });
        first->SetEnabled(false);
        // With no scheduler enabled the job joins the waiting ones behind "held", which makes the
        // count of 2 below.
        ThreadScheduler::RunOnMainThread([&] { journal.push_back("while off"); });
        engine.Frame(0.02);
        EXPECT_TRUE(journal.empty());
        EXPECT_EQ(ThreadScheduler::waitingActions(), 2u);
        if (replace) {
            // The first scheduler is still disabled, so this call makes a new one, which takes
            // over the waiting jobs as it registers.
            ThreadScheduler* second = ThreadScheduler::Instance();
            ASSERT_NE(second, nullptr);
            EXPECT_NE(second, first);
        } else {
            first->SetEnabled(true);
            EXPECT_EQ(ThreadScheduler::Instance(), first);
        }
        // Waiting jobs are handed over at registration, before any frame runs. That is why
        // "after", posted next, comes behind them.
        EXPECT_EQ(ThreadScheduler::waitingActions(), 0u);
        ThreadScheduler::RunOnMainThread([&] { journal.push_back("after"); });
        engine.Frame(0.02);
        EXPECT_EQ(journal, (std::vector<std::string>{"held", "while off", "after"}));
    }
}

// A job that disables its own scheduler cuts the pass short; the jobs behind it wait and run
// once the scheduler is back.
TEST(ThreadScheduler, JobThatDisablesItsSchedulerKeepsTheRestOfThePass) {
    engine::Engine engine(test::Headless());
    ThreadScheduler* s = ThreadScheduler::Instance();
    ASSERT_NE(s, nullptr);
    std::vector<std::string> journal;
    ThreadScheduler::RunOnMainThread([&] {
        journal.push_back("off");
        // Takes effect in the middle of the pass, with "behind" already due in the same frame.
        s->SetEnabled(false);
    });
    ThreadScheduler::RunOnMainThread([&] { journal.push_back("behind"); });
    engine.Frame(0.02);
    EXPECT_EQ(journal, std::vector<std::string>{"off"});
    s->SetEnabled(true);
    engine.Frame(0.02);
    // The job that switched the scheduler off has been used up and does not run a second time.
    EXPECT_EQ(journal, (std::vector<std::string>{"off", "behind"}));
}

TEST(ThreadScheduler, PostingWithoutSchedulerIsLoggedAndDropped) {
    // Outside play mode Instance creates nothing, so the job has no scheduler to go to and, unlike
    // one posted after a disable, does not wait.
    engine::Engine engine(test::Headless(false));
    engine::LogCapture log;
    bool ran = false;
    ThreadScheduler::RunOnMainThread([&] { ran = true; });
    engine.Frame(0.02);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ThreadScheduler: no scheduler, main-thread job dropped"));
}

TEST(ThreadScheduler, DisabledSchedulerIsReplacedOnNextUse) {
    engine::Engine engine(test::Headless());
    ThreadScheduler* first = ThreadScheduler::Instance();
    ASSERT_NE(first, nullptr);
    first->SetEnabled(false);
    ThreadScheduler* second = ThreadScheduler::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    bool ran = false;
    // Checks that the replacement really runs jobs, beyond being a different object.
    ThreadScheduler::RunOnMainThread([&] { ran = true; });
    engine.Frame(0.02);
    EXPECT_TRUE(ran);
}

// Jobs still posted when the last scheduler goes with its scene are dropped, said once with
// their count, and never run by the scheduler of the next scene (their captures may be gone).
TEST(ThreadScheduler, JobsOfTheLastSchedulerGoWithItsScene) {
    engine::Engine engine(test::Headless());
    ThreadScheduler* s = ThreadScheduler::Instance();
    ASSERT_NE(s, nullptr);
    int ran = 0;
    ThreadScheduler::RunOnMainThread([&] { ++ran; });
    s->SetEnabled(false);  // its job waits
    ThreadScheduler::RunOnMainThread([&] { ++ran; });
    engine::LogCapture log;
    // Destroys the old scene together with its disabled scheduler. The job it held and the one
    // posted afterwards make up the 2 in the message.
    engine.StartScene(-1);
    EXPECT_EQ(log.Count("ThreadScheduler: no scheduler left, 2 main-thread jobs dropped"), 1u);
    EXPECT_EQ(ThreadScheduler::waitingActions(), 0u);
    // A new scheduler and a frame are needed to show that the dropped jobs do not come back.
    ASSERT_NE(ThreadScheduler::Instance(), nullptr);
    engine.Frame(0.02);
    EXPECT_EQ(ran, 0);
}

TEST(ThreadScheduler, SurvivesASceneSwitch) {
    engine::Engine engine(test::Headless());
    ASSERT_NE(ThreadScheduler::Instance(), nullptr);
    engine.StartScene(-1);  // destroys the old scene and its scheduler
    // Instance must notice that the earlier scheduler died with its scene and make a new one, not
    // return the old pointer.
    ASSERT_NE(ThreadScheduler::Instance(), nullptr);
    bool ran = false;
    ThreadScheduler::RunOnMainThread([&] { ran = true; });
    engine.Frame(0.02);
    EXPECT_TRUE(ran);
}

}  // namespace
