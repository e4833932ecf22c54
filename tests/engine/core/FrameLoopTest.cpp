/*
 * Checks the order of hooks within a frame, the physics step budget, activation rules, error
 * handling and the clocks. Probes, a module and small components append to one shared journal, and
 * each test runs frames of a chosen length and compares the journal with the expected sequence.
 * Frame lengths matter: physics owes one step per 0.02 s of scaled time, so shorter frames keep
 * physics entries out. The journal is cleared between checks so that each comparison covers one
 * stretch of activity.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "Probe.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Log.h"
#include "engine/core/Sequence.h"
#include "tests/support/HeadlessEngine.h"

using namespace engine;
using test::Probe;

namespace {

// Records the module phases of the frame into the same journal.
class PhaseModule : public EngineModule {
public:
    explicit PhaseModule(std::vector<std::string>& j) : j_(j) {}
    void OnFrameBegin() override { j_.push_back("input"); }
    void OnPhysicsSimulate(float) override { j_.push_back("simulate"); }
    void OnRender() override { j_.push_back("render"); }
    void OnGuiBegin() override { j_.push_back("gui-begin"); }
    void OnGuiEnd() override { j_.push_back("gui-end"); }

private:
    std::vector<std::string>& j_;
};

// Registers an operation, a sequence with frame and end-of-frame waits.
class Sequencer : public Component {
public:
    explicit Sequencer(std::vector<std::string>& j) : j_(j) {
        RegisterOperation("Later", [this] { j_.push_back("call"); });
    }
    void OnStarted() override {
        // A zero delay still goes through the call queue: it fires later in the same frame, after
        // the frame hooks, and not inside this hook.
        CallLater("Later", 0.0f);
        StartSequence(Run());
    }
    Sequence Run() {
        // Started during the first frame, so it resumes in the second, after the frame hooks and
        // before the after-frame hooks. The end-of-frame wait then resumes once the GUI phase is
        // over.
        co_await NextFrame{};
        j_.push_back("sequence");
        co_await EndOfFrame{};
        j_.push_back("end-of-frame");
    }

private:
    std::vector<std::string>& j_;
};

// Asks for the destruction of another object from inside a frame hook, while the victim's own
// hooks for that frame are still to come.
class Destroyer : public Component {
public:
    Destroyer(std::vector<std::string>& j, SceneObject* victim) : j_(j), victim_(victim) {}
    void OnFrame() override {
        if (victim_) scene().Destroy(*victim_);
        // Cleared so that later frames neither ask again nor touch an object that is gone by then.
        victim_ = nullptr;
    }
    std::vector<std::string>& j_;
    SceneObject* victim_;
};

}  // namespace

TEST(FrameLoop, HooksRunInTheDocumentedOrder) {
    std::vector<std::string> j;  // outlives the engine: hooks write to it on teardown
    Engine engine(testsupport::HeadlessOptions());
    PhaseModule phases(j);
    engine.AddModule(phases);
    engine.scenes().Register(0, "probe", [&](Scene& s) {
        SceneObject& o = s.CreateObject("probe");
        o.AddComponent<Probe>(j, "p");
        o.AddComponent<Sequencer>(j);
    });
    engine.StartScene(0);
    // Starting the scene runs its build function at once, which creates and enables the
    // components. The started hook waits for the first frame.
    EXPECT_EQ(j, (std::vector<std::string>{"p.created", "p.enabled"}));
    j.clear();

    // First frame: 0.02 s owes one physics step.
    engine.Frame(0.02);
    EXPECT_EQ(j, (std::vector<std::string>{"input", "p.started", "p.physics", "simulate", "p.frame", "call", "p.after",
                                           "render", "gui-begin", "p.gui", "gui-end"}));
    j.clear();
    engine.Frame(0.02);
    EXPECT_EQ(j, (std::vector<std::string>{"input", "p.physics", "simulate", "p.frame", "sequence", "p.after", "render",
                                           "gui-begin", "p.gui", "gui-end", "end-of-frame"}));
    j.clear();
    // Deferred destruction comes after everything else of the frame; disabled before destroyed.
    SceneObject* probe = engine.scene().Find("probe");
    engine.scene().CreateObject("killer").AddComponent<Destroyer>(j, probe);
    // By now the delayed call and the sequence of the probe object have finished, so what remains
    // in the journal is the plain hook order. The victim still gets its after-frame and GUI hooks.
    engine.Frame(0.01);  // no physics step owed
    EXPECT_EQ(j, (std::vector<std::string>{"input", "p.frame", "p.after", "render", "gui-begin", "p.gui", "gui-end",
                                           "p.disabled", "p.destroyed"}));
    // The module was declared after the engine and is therefore destroyed first, so it has to be
    // taken out before the scope ends.
    engine.RemoveModule(phases);
}

TEST(FrameLoop, PhysicsStepsFollowScaledTimeWithACap) {
    std::vector<std::string> j;  // outlives the engine: hooks write to it on teardown
    Engine engine(testsupport::HeadlessOptions());
    engine.scene().CreateObject("p").AddComponent<Probe>(j, "p");
    auto steps = [&] { return std::count(j.begin(), j.end(), "p.physics"); };
    engine.Frame(0.1);  // 5 steps
    EXPECT_EQ(steps(), 5);
    j.clear();
    // Of the 0.3333 s allowed, 16 steps use 0.32 s and 0.0133 s is carried into the next frame.
    engine.Frame(10.0);  // capped at 1/3 s: 16 steps, the remainder stays owed
    EXPECT_EQ(steps(), 16);
    j.clear();
    engine.time().SetTimeScale(0.5f);
    engine.Frame(0.08);  // 0.04 scaled + 0.0133 owed -> 2 steps
    EXPECT_EQ(steps(), 2);
}

TEST(FrameLoop, InactiveObjectsWaitForCreationAndEnabling) {
    std::vector<std::string> j;  // outlives the engine: hooks write to it on teardown
    Engine engine(testsupport::HeadlessOptions());
    SceneObject& parent = engine.scene().CreateObject("parent");
    parent.SetActive(false);
    SceneObject& child = engine.scene().CreateObject("child", &parent);
    Probe& p = child.AddComponent<Probe>(j, "c");
    EXPECT_TRUE(j.empty());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    // The four frames of this test add up to 0.016 s, less than one physics step, so no physics
    // entry can appear in the expected lists.
    engine.Frame(0.004);
    EXPECT_TRUE(j.empty());

    // Creation was held back while the parent was inactive, and both hooks now run inside this
    // call, without a frame.
    parent.SetActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"c.created", "c.enabled"}));
    j.clear();
    // A disabled component is created but neither enabled nor started.
    p.SetEnabled(false);
    EXPECT_EQ(j, (std::vector<std::string>{"c.disabled"}));
    j.clear();
    engine.Frame(0.004);
    EXPECT_TRUE(j.empty());
    p.SetEnabled(true);
    engine.Frame(0.004);
    EXPECT_EQ(j, (std::vector<std::string>{"c.enabled", "c.started", "c.frame", "c.after", "c.gui"}));
    j.clear();
    // Toggling the parent reaches the child straight away, so its disabled and enabled entries
    // come before those of the frame. It is neither created nor started a second time.
    parent.SetActive(false);
    parent.SetActive(true);
    engine.Frame(0.004);  // started only once
    EXPECT_EQ(j, (std::vector<std::string>{"c.disabled", "c.enabled", "c.frame", "c.after", "c.gui"}));
}

TEST(FrameLoop, ComponentsWithoutFrameHooksAreNotDispatched) {
    std::vector<std::string> j;  // outlives the engine: hooks write to it on teardown
    Engine engine(testsupport::HeadlessOptions());
    SceneObject& o = engine.scene().CreateObject("o");
    o.AddComponent<test::Counter>();
    o.AddComponent<Probe>(j, "p");
    engine.Frame(0.01);
    // Counter overrides no frame hook and is left out of the count, which leaves just the probe.
    EXPECT_EQ(engine.scene().frameHookCount(), 1u);
}

namespace {
class Thrower : public Component {
public:
    void OnFrame() override { throw std::runtime_error("boom"); }
};
}  // namespace

TEST(FrameLoop, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    std::vector<std::string> j;  // outlives the engine: hooks write to it on teardown
    Engine engine(testsupport::HeadlessOptions());
    LogCapture log;
    SceneObject& o = engine.scene().CreateObject("bad");
    o.AddComponent<Thrower>();
    // Sits on the same object as the thrower, so its after-frame entry shows that the object keeps
    // being served after the exception.
    o.AddComponent<Probe>(j, "p");
    engine.Frame(0.01);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "exception in a frame hook of bad: boom"));
    EXPECT_NE(std::find(j.begin(), j.end(), "p.after"), j.end());
}

TEST(FrameLoop, TimeClocks) {
    Engine engine(testsupport::HeadlessOptions());
    engine.Frame(0.5);
    // A reference to the engine's live clock, so the checks after the next frames read updated
    // values.
    const Time& t = engine.time();
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(t.deltaTime(), 1.0f / 3.0f);  // capped
    EXPECT_DOUBLE_EQ(t.realTime(), 0.5);
    engine.time().SetTimeScale(0.00001f);
    // Adds a full second of real time but just 0.00001 s of game time, which therefore stays next
    // to the capped first frame of 1/3 s.
    engine.RunFrames(60, 1.0 / 60.0);
    EXPECT_NEAR(t.realtimeSinceStartup(), 1.5f, 1e-5f);
    EXPECT_LT(t.time() - 1.0f / 3.0f, 1e-4f);
    EXPECT_EQ(t.frameCount(), 61u);
    EXPECT_GT(t.smoothDeltaTime(), 0.0f);
}
