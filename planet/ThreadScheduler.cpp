#include "planet/ThreadScheduler.h"

#include <exception>
#include <new>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "planet/PlayMode.h"
#include "planet/ThreadPool.h"

namespace planet {

namespace {
// What an exception says, for the log.
std::string Reason(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return x.what();
    } catch (...) {
        return "unknown exception";
    }
}
}  // namespace

ThreadScheduler::~ThreadScheduler() {
    std::vector<Action> dropped;
    {
        std::lock_guard lock(lock_);
        UnregisterLocked();
        if (counted_ && --live_ == 0) dropped.swap(waiting_);
    }
    if (!dropped.empty()) {
        try {
            engine::Log::Error("ThreadScheduler: no scheduler left, " + std::to_string(dropped.size()) +
                               (dropped.size() == 1 ? " main-thread job dropped" : " main-thread jobs dropped"));
        } catch (const std::bad_alloc&) {
            // No memory for the line; the jobs go all the same.
        }
    }
    // `dropped` is destroyed here, outside the lock.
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
        engine::Log::Error("ThreadScheduler: pool job failed: " + Reason(std::current_exception()));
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
        if (live_ > 0) {
            waiting_.push_back(std::move(action));
            return;
        }
    }
    engine::Log::Error("ThreadScheduler: no scheduler, main-thread job dropped");
    // `action` is destroyed here, on the posting thread.
}

std::size_t ThreadScheduler::waitingActions() {
    std::lock_guard lock(lock_);
    return waiting_.size();
}

std::size_t ThreadScheduler::pendingActions() const {
    std::lock_guard lock(lock_);
    return actions.size();
}

void ThreadScheduler::RegisterLocked() {
    if (instance_ && instance_ != this) instance_->UnregisterLocked();
    instance_ = this;
    initialized_ = true;
    if (waiting_.empty()) return;
    // The waiting jobs were posted before anything this scheduler holds.
    waiting_.insert(waiting_.end(), std::make_move_iterator(actions.begin()), std::make_move_iterator(actions.end()));
    actions.swap(waiting_);
    waiting_.clear();
}

void ThreadScheduler::UnregisterLocked() {
    if (instance_ != this) return;
    instance_ = nullptr;
    // Runs in the destructor too, often while memory has run out: a list that cannot grow drops
    // the jobs it cannot take instead of throwing.
    try {
        // Jobs of a pass that was cut short (the scheduler disabled by one of its jobs) come first.
        for (std::size_t i = next_; i < currentActions.size(); ++i)
            if (currentActions[i]) waiting_.push_back(std::move(currentActions[i]));
        for (Action& a : actions) waiting_.push_back(std::move(a));
    } catch (const std::bad_alloc&) {
    }
    next_ = currentActions.size();
    actions.clear();
}

void ThreadScheduler::OnCreated() {
    std::lock_guard lock(lock_);
    if (!counted_) ++live_;
    counted_ = true;
    RegisterLocked();
}

void ThreadScheduler::OnEnabled() {
    std::lock_guard lock(lock_);
    if (instance_ != this) RegisterLocked();
}

void ThreadScheduler::OnDisabled() {
    std::lock_guard lock(lock_);
    UnregisterLocked();
}

void ThreadScheduler::OnFrame() {
    TG_ASSERT_MAIN_THREAD("the scheduler's main-thread pass");
    {
        std::lock_guard lock(lock_);
        currentActions.clear();
        currentActions.swap(actions);
        next_ = 0;
    }
    // A job may disable or destroy this scheduler; the jobs it has not run then move on.
    const engine::Handle<ThreadScheduler> self(this);
    while (self && instance_ == this) {
        Action job;
        {
            std::lock_guard lock(lock_);
            if (next_ >= currentActions.size()) break;
            job = std::move(currentActions[next_++]);
        }
        try {
            job();
        } catch (...) {
            engine::Log::Error("ThreadScheduler: main-thread job failed: " + Reason(std::current_exception()));
        }
    }
}

}  // namespace planet
