/*
 * Exercises ThreadScheduler's pool from its callers' side: the cap on unfinished jobs, a slot's
 * release after an exception, work handed to the main thread, and the inline path at zero threads.
 * The job count and totalThreads are static and outlive a test, so the fixture drains the pool and
 * restores a cap of 8 both before and after each one. Closures given to RunOnMainThread take
 * effect inside engine.Frame, so a test drains the pool first and then runs a frame.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/PlanetFixture.h"
#include "engine/core/SceneObject.h"
#include "planet/ThreadScheduler.h"

using namespace planet;
using namespace std::chrono_literals;

namespace {

// Waits until no pool job is unfinished (jobs of an earlier test included).
void WaitSchedulerIdle() {
    // Gives up after 5000 sleeps of at least 1 ms, so a stuck job fails the assertion below
    // instead of hanging the run.
    for (int i = 0; i < 5000 && ThreadScheduler::UnfinishedJobs() != 0; ++i) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(ThreadScheduler::UnfinishedJobs(), 0);
}

class ThreadSchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        WaitSchedulerIdle();
        ThreadScheduler::totalThreads = 8;
    }
    void TearDown() override {
        WaitSchedulerIdle();
        ThreadScheduler::totalThreads = 8;
    }
    // Lives from before SetUp until after TearDown, so the pool is drained while the engine still
    // exists.
    engine::Engine engine{test::Headless()};
};

TEST_F(ThreadSchedulerTest, NinthJobWaitsForAFreeSlot) {
    std::promise<void> release;
    // Each job copies the shared future, so one set_value lets all eight go.
    std::shared_future<void> gate = release.get_future().share();
    std::atomic<int> started{0};
    for (int i = 0; i < 8; ++i)
        ThreadScheduler::RunOnThread([gate, &started] {
            ++started;
            gate.wait();
        });
    // Exact without waiting: no job can finish while the gate is shut.
    EXPECT_EQ(ThreadScheduler::UnfinishedJobs(), 8);

    std::atomic<bool> ninthHandedOut{false};
    // The ninth call blocks its caller, so it gets its own thread; the main thread must stay free
    // to open the gate.
    std::thread caller([&] {
        // The cap is meant for one calling thread; here the main thread only watches.
        ThreadScheduler::RunOnThread([] {});
        ninthHandedOut = true;
    });
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(ninthHandedOut.load());
    release.set_value();
    caller.join();
    EXPECT_TRUE(ninthHandedOut.load());
    EXPECT_EQ(started.load(), 8);
}

TEST_F(ThreadSchedulerTest, ThrowingPoolJobFreesItsSlot) {
    // With a single slot, one that was not given back would block the second RunOnThread below.
    ThreadScheduler::totalThreads = 1;
    engine::LogCapture log;
    const int before = ThreadScheduler::UnfinishedJobs();
    ThreadScheduler::RunOnThread([] { throw std::runtime_error("boom"); });
    WaitSchedulerIdle();
    EXPECT_EQ(ThreadScheduler::UnfinishedJobs(), before);
    EXPECT_EQ(log.Count("ThreadScheduler: pool job failed: boom"), 1u);
    // The single slot is free again: a second job runs.
    std::atomic<bool> ran{false};
    ThreadScheduler::RunOnThread([&] { ran = true; });
    WaitSchedulerIdle();
    EXPECT_TRUE(ran.load());
}

TEST_F(ThreadSchedulerTest, PoolJobPostsToMainThreadForTheNextPass) {
    ThreadScheduler* s = ThreadScheduler::Instance();
    ASSERT_NE(s, nullptr);
    std::vector<std::thread::id> appliedOn;
    std::thread::id poolThread;
    ThreadScheduler::RunOnThread([&] {
        poolThread = std::this_thread::get_id();
        ThreadScheduler::RunOnMainThread([&] { appliedOn.push_back(std::this_thread::get_id()); });
    });
    WaitSchedulerIdle();
    // Posting only queues the closure: the pool is idle, yet nothing is applied until a frame
    // runs.
    EXPECT_TRUE(appliedOn.empty());
    engine.Frame(0.02);
    ASSERT_EQ(appliedOn.size(), 1u);
    EXPECT_EQ(appliedOn[0], std::this_thread::get_id());
    EXPECT_NE(poolThread, std::this_thread::get_id());
}

TEST_F(ThreadSchedulerTest, ManyPostersLoseNothing) {
    ASSERT_NE(ThreadScheduler::Instance(), nullptr);
    std::atomic<int> done{0};
    // A plain int is enough, as the posted closures run on the main thread within Frame; done is
    // raised by pool threads and must be atomic.
    int applied = 0;
    for (int i = 0; i < 64; ++i)
        ThreadScheduler::RunOnThread([&] {
            for (int k = 0; k < 10; ++k) ThreadScheduler::RunOnMainThread([&] { ++applied; });
            ++done;
        });
    while (done.load() < 64) {
        engine.Frame(0.001);
        std::this_thread::sleep_for(1ms);
    }
    WaitSchedulerIdle();
    // Applies posts that arrived after the loop's last frame; 64 jobs of 10 posts make 640.
    engine.Frame(0.001);
    EXPECT_EQ(applied, 640);
}

TEST_F(ThreadSchedulerTest, ZeroThreadsRunsTheJobOnTheCaller) {
    ThreadScheduler::totalThreads = 0;
    std::thread::id ranOn;
    ThreadScheduler::RunOnThread([&] { ranOn = std::this_thread::get_id(); });
    // Read without waiting, so the job must have finished before RunOnThread returned.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(ThreadScheduler::UnfinishedJobs(), 0);
}

}  // namespace
