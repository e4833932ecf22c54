/*
 * Keeps the process-wide assertion handler and the main thread's id in atomics; a failed check
 * calls whichever handler is installed, by default one that prints to stderr and aborts.
 */
#include "engine/core/Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

void PrintAndAbort(const char* expression, const char* message, const char* file, int line) {
    std::fprintf(stderr, "assertion failed: %s (%s) at %s:%d\n", message, expression, file, line);
    std::abort();
}

std::atomic<AssertHandler> g_handler{&PrintAndAbort};
std::atomic<bool> g_mainSet{false};
std::atomic<std::thread::id> g_main{};

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) { return g_handler.exchange(handler ? handler : &PrintAndAbort); }

void AssertFailed(const char* expression, const char* message, const char* file, int line) {
    g_handler.load()(expression, message, file, line);
}

void SetMainThread() {
    g_main.store(std::this_thread::get_id());
    g_mainSet.store(true);
}

bool IsMainThread() {
    // Until SetMainThread has run, every thread counts as the main one, so early main-thread
    // checks pass.
    return !g_mainSet.load(std::memory_order_relaxed) ||
           g_main.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

}  // namespace engine
