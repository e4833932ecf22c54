#pragma once
// ThreadScheduler: runs jobs on the pool threads and jobs posted for the main thread, the latter
// in one batch per frame. A component on a scene object named "ThreadScheduler", made on first
// use in play mode (or placed in a scene); its OnFrame is the per-frame pass.
//
//   RunOnThread(job)      main thread: hands a job to the pool, first waiting (blocked on the
//                         job counter, woken as jobs finish) while totalThreads are unfinished
//   RunOnMainThread(job)  any thread: posts a job for the next per-frame pass
//   Instance()            main thread: the live scheduler (made on demand), or nullptr
//
// Pool jobs must not touch scene objects, meshes or components; an exception they throw is logged
// once ("ThreadScheduler: pool job failed: REASON") and their slot freed. A main-thread job that
// throws is logged and the pass goes on with the jobs behind it. Jobs posted during a pass run in
// the next one.
//
// Jobs posted while no scheduler is registered but one exists (disabled) wait in a class-wide
// list; the next scheduler that registers (created, or enabled again) takes them first. A
// scheduler that is disabled or destroyed hands the jobs it has not run to that list. With no
// scheduler at all (edit mode, between scenes, after the engine) a posted job is dropped with the
// error line "ThreadScheduler: no scheduler, main-thread job dropped"; the waiting list goes with
// the last scheduler.
//
// The lock: one mutex guards the posted-job lists and the instance pointer that pool threads read
// when posting. The count of unfinished pool jobs is the only atomic.
//
// With totalThreads <= 0 RunOnThread runs the job at once on the calling thread (no pool); its
// main-thread follow-up still waits for the next pass.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/Component.h"

namespace planet {

class ThreadScheduler : public engine::Component {
public:
    using Action = std::function<void()>;

    // Most pool jobs that may be unfinished at once. Main thread.
    static inline std::int32_t totalThreads = 8;

    ThreadScheduler() = default;
    ~ThreadScheduler() override;

    // Main thread. Creates the scheduler object when none is live and the engine is in play
    // mode; nullptr otherwise.
    static ThreadScheduler* Instance();
    // Main thread only (the cap holds for one calling thread).
    static void RunOnThread(Action action);
    // Any thread. With no registered scheduler the job waits for one, or is dropped (see above).
    static void RunOnMainThread(Action action);
    // Jobs waiting for a scheduler to register. Any thread.
    static std::size_t waitingActions();

    // Pool jobs handed out and not finished yet. Any thread.
    static std::int32_t UnfinishedJobs() { return numThreads.load(); }
    // Whether a scheduler has ever been created or registered itself.
    static bool initialized() { return initialized_; }
    // Jobs posted and not yet taken by a pass. Main thread.
    std::size_t pendingActions() const;

    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    // The per-frame pass.
    void OnFrame() override;

private:
    static void Initialize();
    static void RunAction(Action& action);
    // Makes this the instance and takes the waiting jobs. Caller holds lock_.
    void RegisterLocked();
    // Stops being the instance; unrun jobs go to the waiting list. Caller holds lock_.
    void UnregisterLocked();

    static inline bool initialized_ = false;
    static inline std::atomic<std::int32_t> numThreads{0};
    static inline ThreadScheduler* instance_ = nullptr;  // written on the main thread under lock_
    static inline std::mutex lock_;
    static inline std::vector<Action> waiting_;  // guarded by lock_
    static inline std::int32_t live_ = 0;        // schedulers created and not destroyed; lock_
    bool counted_ = false;                       // this one counts in live_

    std::vector<Action> actions;         // guarded by lock_
    std::vector<Action> currentActions;  // main thread
    std::size_t next_ = 0;               // main thread: the job of currentActions the pass runs next
};

}  // namespace planet
