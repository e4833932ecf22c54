// A scene torn down while every allocation fails (the engine unwinding from an out-of-memory
// error) still disables and destroys each component once, and nothing escapes its destructor.
// Its own program: it replaces the global allocation functions.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "tests/support/HeadlessEngine.h"

namespace {
std::atomic<bool> g_failAllocations{false};
}  // namespace

void* operator new(std::size_t n) {
    if (g_failAllocations.load(std::memory_order_relaxed)) throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

int g_disabled = 0, g_destroyed = 0;

struct Counted : engine::Component {
    void OnDisabled() override { ++g_disabled; }
    void OnDestroyed() override { ++g_destroyed; }
};

TEST(SceneTeardown, OutOfMemoryStillDisablesAndDestroysEveryComponentOnce) {
    engine::EngineOptions o = testsupport::HeadlessOptions();
    auto engine = std::make_unique<engine::Engine>(o);
    // Two roots, a chain and a fan, with components on every level.
    engine::SceneObject& a = engine->scene().CreateObject("a");
    engine::SceneObject& b = engine->scene().CreateObject("b", &a);
    engine::SceneObject& c = engine->scene().CreateObject("c", &b);
    engine::SceneObject& fan = engine->scene().CreateObject("fan");
    for (engine::SceneObject* obj : {&a, &b, &c, &fan}) obj->AddComponent<Counted>();
    for (int i = 0; i < 5; ++i) engine->scene().CreateObject("leaf", &fan).AddComponent<Counted>();
    engine->Frame(0.02);
    g_disabled = g_destroyed = 0;

    g_failAllocations = true;
    engine.reset();
    g_failAllocations = false;
    EXPECT_EQ(g_disabled, 9);
    EXPECT_EQ(g_destroyed, 9);
}

}  // namespace
