/*
 * Submitted items pass through one mutex-guarded queue to worker threads, which sleep on a
 * condition variable until there is work or the pool stops.
 */
#include "planet/ThreadPool.h"

#include <algorithm>

namespace planet {

ThreadPool& ThreadPool::Shared() {
    static ThreadPool pool;
    return pool;
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a worker between testing its wait condition and falling
        // asleep cannot miss the wake-up.
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : workers_)
        if (t.joinable()) t.join();
}

void ThreadPool::EnsureWorkers(std::size_t count) {
    count = std::min(std::max<std::size_t>(count, 1), kMaxWorkers);
    std::lock_guard lock(mutex_);
    while (workers_.size() < count) workers_.emplace_back([this] { WorkerLoop(); });
}

void ThreadPool::Submit(WorkItem item) {
    EnsureWorkers(1);
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(item));
    }
    wake_.notify_one();
}

std::size_t ThreadPool::workerCount() const {
    std::lock_guard lock(mutex_);
    return workers_.size();
}

void ThreadPool::WorkerLoop() {
    for (;;) {
        WorkItem item;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping and drained
            item = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs with the mutex released, so other workers can take items meanwhile and the item may
        // itself call Submit.
        item();
    }
}

}  // namespace planet
