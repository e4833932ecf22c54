#pragma once
// Assertions: checks of a programmer's promises, on in debug and sanitizer builds (TG_ASSERTIONS
// defined by the build), compiled out in release.
//
//   TG_ASSERT(cond, message)        the failure handler runs when `cond` is false
//   TG_ASSERT_MAIN_THREAD(what)     `what` (an entry point that is main thread only) is called
//                                   on the engine's main thread
//   SetAssertHandler(handler)       replaces the failure handler (default: print and abort)
//   SetMainThread() / IsMainThread  the thread that made the current engine
//
// Any thread: the handler and the main thread's identity are atomics. A handler that returns
// lets the caller go on (tests record failures that way).

#include <thread>

namespace engine {

using AssertHandler = void (*)(const char* expression, const char* message, const char* file, int line);

// Installs `handler` (nullptr: the default) and returns the one it replaces.
AssertHandler SetAssertHandler(AssertHandler handler);
// Runs the installed handler.
void AssertFailed(const char* expression, const char* message, const char* file, int line);

// Makes the calling thread the main thread (the engine does so when it is made).
void SetMainThread();
// True on the main thread, and while no main thread has been set.
bool IsMainThread();

}  // namespace engine

#if defined(TG_ASSERTIONS) && TG_ASSERTIONS
#define TG_ASSERT(cond, message) \
    ((cond) ? static_cast<void>(0) : ::engine::AssertFailed(#cond, message, __FILE__, __LINE__))
#else
#define TG_ASSERT(cond, message) static_cast<void>(0)
#endif

#define TG_ASSERT_MAIN_THREAD(what) TG_ASSERT(::engine::IsMainThread(), what " is main thread only")
