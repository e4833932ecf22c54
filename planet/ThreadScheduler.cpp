#include "planet/ThreadScheduler.h"

#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "planet/PlayMode.h"
#include "planet/ThreadPool.h"

namespace planet {

ThreadScheduler::~ThreadScheduler() {
    std::lock_guard lock(lock_);
    if (instance_ == this) instance_ = nullptr;
}

void ThreadScheduler::Initialize() {
    // A scheduler that went away with its scene is replaced on the next use, so jobs of a later
    // scene are not lost.
    if (instance_ || !IsPlayMode()) return;
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    if (!engine) return;
    initialized_ = true;
    engine::SceneObject& obj = engine->scene().CreateObject("ThreadScheduler");
    obj.AddComponent<ThreadScheduler>();  // registers itself in OnCreated
}

ThreadScheduler* ThreadScheduler::Instance() {
    Initialize();
    return instance_;
}

void ThreadScheduler::RunOnThread(Action action) {
    Initialize();
    const std::int32_t cap = totalThreads;
    if (cap <= 0) {
        numThreads.fetch_add(1);
        RunAction(action);
        return;
    }
    // Wait for a free slot: a wait on the counter itself, woken by each finishing job.
    for (std::int32_t n = numThreads.load(); n >= cap; n = numThreads.load()) numThreads.wait(n);
    numThreads.fetch_add(1);
    ThreadPool& pool = ThreadPool::Shared();
    pool.EnsureWorkers(static_cast<std::size_t>(cap));
    pool.Submit([job = std::move(action)]() mutable { RunAction(job); });
}

void ThreadScheduler::RunAction(Action& action) {
    try {
        action();
    } catch (...) {
        // A failing pool job is dropped without a report; its slot is freed below.
    }
    action = nullptr;  // release what the job holds before the slot counts as free
    numThreads.fetch_sub(1);
    numThreads.notify_all();
}

void ThreadScheduler::RunOnMainThread(Action action) {
    {
        std::lock_guard lock(lock_);
        if (instance_) {
            instance_->actions.push_back(std::move(action));
            return;
        }
    }
    engine::Log::Error("ThreadScheduler: no scheduler, main-thread job dropped");
    // `action` is destroyed here, on the posting thread.
}

std::size_t ThreadScheduler::pendingActions() const {
    std::lock_guard lock(lock_);
    return actions.size();
}

void ThreadScheduler::OnCreated() {
    std::lock_guard lock(lock_);
    instance_ = this;
    initialized_ = true;
}

void ThreadScheduler::OnDisabled() {
    std::lock_guard lock(lock_);
    if (instance_ == this) instance_ = nullptr;
}

void ThreadScheduler::OnFrame() {
    {
        std::lock_guard lock(lock_);
        currentActions.clear();
        currentActions.swap(actions);
    }
    try {
        for (std::size_t i = 0; i < currentActions.size(); ++i) currentActions[i]();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ThreadScheduler: main-thread job failed: ") + e.what());
    } catch (...) {
        engine::Log::Error("ThreadScheduler: main-thread job failed");
    }
}

}  // namespace planet
