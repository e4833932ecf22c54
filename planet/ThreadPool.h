#pragma once
// ThreadPool: the worker threads behind ThreadScheduler::RunOnThread. The only place in the
// system that starts threads.
//
// Workers are started on demand (up to the requested count) and live until the process ends.
// Submit queues a work item for any idle worker; items run in submission order as workers free
// up. Submit and EnsureWorkers: any thread. The pool's destructor (process exit) runs the items
// still queued and joins the workers.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace planet {

class ThreadPool {
public:
    using WorkItem = std::function<void()>;

    // Most workers a pool starts.
    static constexpr std::size_t kMaxWorkers = 64;

    // The process-wide pool.
    static ThreadPool& Shared();

    ThreadPool() = default;
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Starts workers until at least `count` exist (capped at kMaxWorkers).
    void EnsureWorkers(std::size_t count);
    // Queues `item`; at least one worker exists afterwards.
    void Submit(WorkItem item);
    std::size_t workerCount() const;

private:
    void WorkerLoop();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<WorkItem> queue_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

}  // namespace planet
