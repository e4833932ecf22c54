#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/PlanetFixture.h"
#include "engine/core/SceneObject.h"
#include "planet/ThreadScheduler.h"

using namespace planet;

namespace {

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
    auto& placed = engine.scene().CreateObject("Jobs").AddComponent<ThreadScheduler>();
    EXPECT_EQ(ThreadScheduler::Instance(), &placed);
    EXPECT_EQ(CountObjectsNamed(engine, "ThreadScheduler"), 0);
}

TEST(ThreadScheduler, PassRunsPostedJobsInOrderAndLaterPostsNextFrame) {
    engine::Engine engine(test::Headless());
    ASSERT_NE(ThreadScheduler::Instance(), nullptr);
    std::vector<std::string> journal;
    ThreadScheduler::RunOnMainThread([&] {
        journal.push_back("a");
        ThreadScheduler::RunOnMainThread([&] { journal.push_back("c"); });
    });
    ThreadScheduler::RunOnMainThread([&] { journal.push_back("b"); });
    engine.Frame(0.02);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b"}));
    engine.Frame(0.02);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(ThreadScheduler, ThrowingMainThreadJobEndsThePassAndDropsTheRest) {
    engine::Engine engine(test::Headless());
    ThreadScheduler* s = ThreadScheduler::Instance();
    ASSERT_NE(s, nullptr);
    engine::LogCapture log;
    std::vector<std::string> journal;
    ThreadScheduler::RunOnMainThread([&] { journal.push_back("first"); });
    ThreadScheduler::RunOnMainThread([] { throw std::runtime_error("bad job"); });
    ThreadScheduler::RunOnMainThread([&] { journal.push_back("dropped"); });
    engine.Frame(0.02);
    engine.Frame(0.02);
    EXPECT_EQ(journal, std::vector<std::string>{"first"});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ThreadScheduler: main-thread job failed: bad job"));
}

TEST(ThreadScheduler, PostingWithoutSchedulerIsLoggedAndDropped) {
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
    ThreadScheduler::RunOnMainThread([&] { ran = true; });
    engine.Frame(0.02);
    EXPECT_TRUE(ran);
}

TEST(ThreadScheduler, SurvivesASceneSwitch) {
    engine::Engine engine(test::Headless());
    ASSERT_NE(ThreadScheduler::Instance(), nullptr);
    engine.StartScene(-1);  // destroys the old scene and its scheduler
    ASSERT_NE(ThreadScheduler::Instance(), nullptr);
    bool ran = false;
    ThreadScheduler::RunOnMainThread([&] { ran = true; });
    engine.Frame(0.02);
    EXPECT_TRUE(ran);
}

}  // namespace
