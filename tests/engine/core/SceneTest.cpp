/*
 * Covers the scene graph: lookup, transforms, destruction, scene switches, tree walks, templates,
 * messages and triggers. Most tests build a small tree in a headless engine, act on it and check
 * the result directly or after a frame. Destroy and Load take effect at the end of the frame,
 * while DestroyImmediate acts at once, so several tests look both before and after Frame. Handles
 * are used to observe objects that may be gone, since a plain reference could not be checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Probe.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "tests/support/HeadlessEngine.h"

using namespace engine;
using test::Counter;
using test::Probe;

namespace {

struct Marker : Component {
    int value = 0;
};
// Adds nothing but a type, to show that lookups by Marker also find derived components while
// lookups by Special leave plain markers out.
struct Special : Marker {};

int g_staticCounter = 0;  // statics survive scene switches

// Looks down its own tree while being created, so the result tells whether the children already
// existed at that moment.
class Finder : public Component {
public:
    SceneObject* foundChild = nullptr;
    void OnCreated() override { foundChild = object().FindChild("arm/hand"); }
};

}  // namespace

TEST(Scene, FindsObjectsAndComponents) {
    Engine engine(testsupport::HeadlessOptions());
    Scene& s = engine.scene();
    SceneObject& root = s.CreateObject("root");
    SceneObject& a = s.CreateObject("a", &root);
    SceneObject& b = s.CreateObject("b", &a);
    b.SetTag("Player");
    b.AddComponent<Special>().value = 7;
    a.AddComponent<Marker>().value = 3;
    SceneObject& hidden = s.CreateObject("hidden", &root);
    hidden.AddComponent<Marker>().value = 9;
    hidden.SetActive(false);

    EXPECT_EQ(s.Find("b"), &b);
    EXPECT_EQ(s.Find("root/a/b"), &b);
    EXPECT_EQ(s.Find("hidden"), nullptr);  // inactive objects are not found by name
    EXPECT_EQ(s.FindIncludingInactive("hidden"), &hidden);
    EXPECT_EQ(s.FindWithTag("Player"), &b);
    // The root has no marker, and the search meets a before its child b, so the value is 3.
    EXPECT_EQ(root.GetComponentInChildren<Marker>()->value, 3);
    // Counts the markers of a and b. The inactive object is included just when the argument asks
    // for it, which makes three.
    EXPECT_EQ(root.GetComponentsInChildren<Marker>().size(), 2u);
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(true).size(), 3u);
    // The search starts at the object itself, so b finds its own 7 before the 3 of its parent.
    EXPECT_EQ(b.GetComponentInParent<Marker>()->value, 7);
    EXPECT_EQ(s.FindObjectsOfType<Special>().size(), 1u);
    EXPECT_EQ(s.FindObjectOfType<Marker>()->value, 3);
}

TEST(Scene, TransformsLocalAndWorld) {
    Engine engine(testsupport::HeadlessOptions());
    Scene& s = engine.scene();
    SceneObject& p = s.CreateObject("p");
    p.transform().SetPosition({10, 0, 0});
    p.transform().SetRotation(AngleAxis(90, kUp));
    p.transform().SetLocalScale(Vec3(2.0f));
    SceneObject& c = s.CreateObject("c", &p);
    c.transform().SetLocalPosition({0, 0, 1});
    Vec3 w = c.transform().position();
    // The local offset (0, 0, 1) is scaled to (0, 0, 2), turned by 90 degrees to (2, 0, 0) and
    // added to (10, 0, 0), giving x = 12.
    EXPECT_NEAR(w.x, 12.0f, 1e-4f);
    EXPECT_NEAR(w.z, 0.0f, 1e-4f);
    c.transform().SetPosition({10, 5, 0});
    // The child lies 5 above its parent, which is 2.5 in the parent's doubled units. Turning about
    // the vertical axis does not change the height.
    EXPECT_NEAR(c.transform().localPosition().y, 2.5f, 1e-4f);
    // Re-parenting keeps the world pose.
    Quat before = c.transform().rotation();
    c.SetParent(nullptr);
    EXPECT_NEAR(c.transform().position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(Angle(c.transform().rotation(), before), 0.0f, 1e-2f);
    EXPECT_EQ(s.roots().size(), 2u);
}

TEST(Scene, HandlesEmptyAfterDeferredAndImmediateDestroy) {
    std::vector<std::string> j;  // outlives the engine: hooks write to it on teardown
    Engine engine(testsupport::HeadlessOptions());
    Scene& s = engine.scene();
    SceneObject& parent = s.CreateObject("parent");
    SceneObject& child = s.CreateObject("child", &parent);
    Handle<Probe> probe(child.AddComponent<Probe>(j, "c"));
    Handle<SceneObject> hp(parent), hc(child);

    s.Destroy(parent);
    EXPECT_TRUE(hp);  // deferred: alive until the end of the frame
    EXPECT_TRUE(parent.destroyPending());
    engine.Frame(0.01);
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);  // descendants go too
    EXPECT_FALSE(probe);
    EXPECT_EQ(j.back(), "c.destroyed");
    EXPECT_TRUE(s.roots().empty());

    SceneObject& o = s.CreateObject("o");
    Handle<Marker> m(o.AddComponent<Marker>());
    Handle<SceneObject> ho(o);
    // Destroying a component leaves its object alive, so its handle empties while the object's
    // handle stays valid.
    s.DestroyImmediate(*m);
    EXPECT_FALSE(m);
    EXPECT_TRUE(ho);
    EXPECT_EQ(o.GetComponent<Marker>(), nullptr);
    s.DestroyImmediate(o);
    EXPECT_FALSE(ho);
}

TEST(Scene, SceneSwitchDestroysEverythingAndKeepsGlobalState) {
    std::vector<std::string> j;  // outlives the engine: hooks write to it on teardown
    Engine engine(testsupport::HeadlessOptions());
    engine.scenes().Register(0, "first", [&](Scene& s) { s.CreateObject("a").AddComponent<Probe>(j, "a"); });
    engine.scenes().Register(1, "second", [&](Scene& s) { s.CreateObject("b").AddComponent<Probe>(j, "b"); });
    engine.StartScene(0);
    Handle<Probe> a(engine.scene().FindObjectOfType<Probe>());
    ASSERT_TRUE(a);
    g_staticCounter = 5;
    engine.time().SetTimeScale(0.5f);
    engine.prefs().SetInt("Money", 400);

    // Only requests the switch. The old scene still runs its whole next frame, then is torn down
    // before the new one is built.
    engine.scenes().Load("second");
    EXPECT_TRUE(a);  // switches at the end of the frame
    j.clear();
    engine.Frame(0.01);
    EXPECT_FALSE(a);
    EXPECT_EQ(j, (std::vector<std::string>{"a.started", "a.frame", "a.after", "a.gui", "a.disabled", "a.destroyed",
                                           "b.created", "b.enabled"}));
    EXPECT_EQ(engine.scene().buildIndex(), 1);
    EXPECT_EQ(engine.scene().name(), "second");
    // The static, the time scale and the preferences belong to the program or the engine and not
    // to a scene, so the switch leaves them alone.
    EXPECT_EQ(g_staticCounter, 5);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.5f);
    EXPECT_EQ(engine.prefs().GetInt("Money"), 400);

    LogCapture log;
    // An unknown index is dropped with an error, and the next frame stays in the current scene.
    engine.scenes().Load(7);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scene 7 is not in the build; load ignored"));
    engine.Frame(0.01);
    EXPECT_EQ(engine.scene().buildIndex(), 1);
}

TEST(Scene, AsyncLoadProgressReachesOneBeforeTheSwitch) {
    Engine engine(testsupport::HeadlessOptions());
    engine.scenes().Register(0, "a", [](Scene& s) { s.CreateObject("in-a"); });
    engine.scenes().Register(1, "b", [](Scene& s) { s.CreateObject("in-b"); });
    engine.scenes().SetAsyncFrames(4);
    engine.StartScene(0);
    auto load = engine.scenes().LoadAsync(1);
    ASSERT_TRUE(load);
    std::vector<float> seen;
    float last = -1.0f;
    // With four frames set, progress is sampled at 0, 0.25, 0.5, 0.75 and 1. The switch comes in
    // the frame after 1 was seen, so the load is not done even at full progress.
    while (engine.scene().buildIndex() == 0) {
        EXPECT_GE(load->progress(), last);
        last = load->progress();
        seen.push_back(last);
        EXPECT_FALSE(load->isDone());
        engine.Frame(0.01);
        // Ends the test if the switch never comes, as the loop would otherwise run forever.
        ASSERT_LT(seen.size(), 20u);
    }
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_TRUE(load->isDone());
    EXPECT_NE(engine.scene().Find("in-b"), nullptr);
}

TEST(Scene, TreeWalksArePreOrderAndHonourOverAndStop) {
    Engine engine(testsupport::HeadlessOptions());
    Scene& s = engine.scene();
    SceneObject& a = s.CreateObject("a");
    SceneObject& b = s.CreateObject("b", &a);
    s.CreateObject("c", &b);
    s.CreateObject("d", &a);
    s.CreateObject("e");
    // The tree is a with children b and d, c below b, and e as a second root. Passing over b
    // leaves out c but goes on to d, while stopping at c also ends the walk for d and e.
    struct Case {
        const char* over;  // name whose children are passed over
        const char* stop;  // name that ends the walk
        const char* trees;
        const char* subtreeOfA;
    };
    const Case cases[] = {
        {"", "", "a b c d e", "a b c d"}, {"b", "", "a b d e", "a b d"},     {"a", "", "a e", "a"},
        {"", "c", "a b c", "a b c"},      {"", "e", "a b c d e", "a b c d"}, {"b", "d", "a b d", "a b d"},
    };
    for (const Case& c : cases) {
        auto walker = [&](std::string& seen) {
            return [&seen, &c](const SceneObject& o) {
                // The name is noted before the decision, so the object that stops the walk or is
                // passed over still appears in the result.
                seen += (seen.empty() ? "" : " ") + o.name();
                if (o.name() == c.stop) return WalkStep::Stop;
                return o.name() == c.over ? WalkStep::Over : WalkStep::Into;
            };
        };
        std::string trees, subtree;
        WalkTrees(s.roots(), walker(trees));
        WalkSubtree(static_cast<const SceneObject&>(a), walker(subtree));
        EXPECT_EQ(trees, c.trees) << "over " << c.over << ", stop " << c.stop;
        EXPECT_EQ(subtree, c.subtreeOfA) << "over " << c.over << ", stop " << c.stop;
    }
}

TEST(Scene, AsyncLoadPercentageIsExactAtEveryStep) {
    // Displays show floor(progress * 100) in float; each step must read floor(100 * k / frames).
    for (int frames : {1, 3, 7, 10, 12, 20, 25, 30, 49, 60, 97, 100, 120, 300}) {
        // Used without an engine: each TakeSwitch call stands for one frame, returning -1 while
        // loading and the scene index once the switch is due.
        SceneManager scenes;
        scenes.Register(0, "a", [](Scene&) {});
        scenes.SetAsyncFrames(frames);
        auto load = scenes.LoadAsync(0);
        for (int k = 1; k <= frames; ++k) {
            ASSERT_EQ(scenes.TakeSwitch(), -1);
            const float p = load->progress();
            // Rounding in float could land just below a whole number, and floor would then show
            // one percent less. For step 3 of 7 both sides must give 42.
            EXPECT_EQ(static_cast<int>(std::floor(p * 100.0f)), 100 * k / frames) << k << " of " << frames;
            EXPECT_LE(p, 1.0f);
        }
        EXPECT_EQ(load->progress(), 1.0f);
        EXPECT_EQ(scenes.TakeSwitch(), 0);
    }
}

TEST(Scene, ComponentsOfABuiltTreeSeeTheWholeTreeWhenCreated) {
    Engine engine(testsupport::HeadlessOptions());
    Template arm("arm", [](Scene& s, SceneObject* parent) -> SceneObject& {
        SceneObject& root = s.CreateObject("robot", parent);
        // Added before the arm and hand exist. It can find them only if its created hook is held
        // back until the builder has finished the tree.
        Finder& f = root.AddComponent<Finder>();
        (void)f;
        SceneObject& a = s.CreateObject("arm", &root);
        s.CreateObject("hand", &a);
        return root;
    });
    SceneObject* r = arm.Instantiate(engine.scene(), Vec3(1, 2, 3), kIdentity);
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r->GetComponent<Finder>()->foundChild, nullptr);
    EXPECT_EQ(r->transform().position(), Vec3(1, 2, 3));
    LogCapture log;
    // A template without a builder returns null and logs an error, so callers must be ready for a
    // null result.
    EXPECT_EQ(Template().Instantiate(engine.scene()), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "template '' is empty: nothing instantiated"));
}

TEST(Scene, MessagesByName) {
    Engine engine(testsupport::HeadlessOptions());
    Scene& s = engine.scene();
    SceneObject& root = s.CreateObject("root");
    Counter& c1 = root.AddComponent<Counter>();
    SceneObject& kid = s.CreateObject("kid", &root);
    Counter& c2 = kid.AddComponent<Counter>();
    kid.AddComponent<Marker>();
    EXPECT_EQ(root.SendMessage("Tick"), 1);
    // The return value counts the components that had the operation: the counters on root and kid,
    // but not the marker.
    EXPECT_EQ(root.BroadcastMessage("Tick"), 2);
    kid.SetActive(false);
    // The inactive child is passed over, so its ping is not counted.
    EXPECT_EQ(root.BroadcastMessage("Ping"), 1);
    // One tick came from the direct message and one from the broadcast, whereas the child got the
    // broadcast alone.
    EXPECT_EQ(c1.ticks, 2);
    EXPECT_EQ(c2.ticks, 1);
    EXPECT_EQ(root.SendMessage("Missing"), 0);
}

namespace {
struct TriggerLog : Component {
    std::vector<std::string> seen;
    void OnTriggerEnter(Component& other) override { seen.push_back("enter " + other.name()); }
    void OnTriggerLeave(Component& other) override { seen.push_back("leave " + other.name()); }
};
}  // namespace

TEST(Scene, TriggerCallbacksReachEveryComponentOfAnActiveObject) {
    Engine engine(testsupport::HeadlessOptions());
    Scene& s = engine.scene();
    SceneObject& volume = s.CreateObject("volume");
    TriggerLog& a = volume.AddComponent<TriggerLog>();
    TriggerLog& b = volume.AddComponent<TriggerLog>();
    b.SetEnabled(false);  // disabled components still hear triggers
    Marker& bus = s.CreateObject("bus").AddComponent<Marker>();
    s.SendTriggerEnter(volume, bus);
    s.SendTriggerLeave(volume, bus);
    EXPECT_EQ(a.seen, (std::vector<std::string>{"enter bus", "leave bus"}));
    // Being disabled does not matter here, but the object must be active: after deactivation
    // below, a further enter adds nothing.
    EXPECT_EQ(b.seen, a.seen);
    volume.SetActive(false);
    s.SendTriggerEnter(volume, bus);
    EXPECT_EQ(a.seen.size(), 2u);
}
