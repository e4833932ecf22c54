/*
 * Runs coroutines in steps, tracking each by id until it ends, is stopped or loses its owner.
 * Start resumes a coroutine up to its first wait; the awaiter leaves the kind of wait in the
 * promise, and File puts the id in the matching queue. ResumeDue and ResumeEndOfFrame later take
 * ids from the queues and resume them. The queues may hold ids that have ended, so entries_
 * decides what is still live.
 */
#include "engine/core/Sequence.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void Sequence::promise_type::unhandled_exception() {
    try {
        // Rethrows the current exception to sort it by type. As it is swallowed here, the
        // coroutine goes on to its final suspend, where Resume finds it done and cleans up.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("exception in timed sequence: ") + e.what());
    } catch (...) {
        Log::Error("exception in timed sequence");
    }
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

void WaitSeconds::await_suspend(Sequence::Handle h) const noexcept {
    Engine* e = Engine::CurrentOrNull();
    h.promise().wait = Sequence::Wait::Seconds;
    // The deadline is absolute: a wait of 0.5 begun at game time 12 is due at 12.5.
    h.promise().until = (e ? e->time().gameTime() : 0.0) + static_cast<double>(seconds);
}

SequenceRunner::~SequenceRunner() {
    for (auto& [id, e] : entries_) {
        e.h.destroy();
        ReleaseLife(e.life);
    }
}

std::uint64_t SequenceRunner::Start(Component& owner, Sequence seq, std::uint64_t frame) {
    Sequence::Handle h = seq.Release();
    // Ids start at 1, so 0 can stand for "nothing started".
    if (!h) return 0;
    std::uint64_t id = nextId_++;
    Entry e{h, &owner, owner.lifeBlock(), frame};
    // The life block is retained so that its alive flag can still be read after the owner is gone.
    RetainLife(e.life);
    entries_.emplace(id, e);
    // The id is recorded before the first resume because the sequence may end inside it, and
    // Finish must then find the id to remove. The id returned may thus already be finished.
    owner.sequenceIds_.push_back(id);
    Resume(id, frame);
    return id;
}

void SequenceRunner::Stop(std::uint64_t id) {
    if (id == current_) {
        stopCurrent_ = true;  // destroyed when it next suspends
        return;
    }
    Finish(id);
}

void SequenceRunner::Finish(std::uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    // The entry is copied and erased before the coroutine is destroyed, so a call made by
    // destructors of its locals finds no entry and does not destroy it twice.
    Entry e = it->second;
    entries_.erase(it);
    if (e.life->alive) {
        auto& v = e.owner->sequenceIds_;
        v.erase(std::remove(v.begin(), v.end(), id), v.end());
    }
    ReleaseLife(e.life);
    e.h.destroy();
}

void SequenceRunner::Resume(std::uint64_t id, std::uint64_t frame) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    Sequence::Handle h = it->second.h;
    // Clears the previous wait, so File does not act on a stale kind if the sequence awaits
    // something that sets none.
    h.promise().wait = Sequence::Wait::None;
    // Resume can nest when a running sequence starts another, so the outer one's id and stop
    // request are put back afterwards.
    std::uint64_t saved = current_;
    bool savedStop = stopCurrent_;
    current_ = id;
    stopCurrent_ = false;
    h.resume();
    bool stop = stopCurrent_;
    current_ = saved;
    stopCurrent_ = savedStop;
    // Looked up again because the resumed code may have started or ended sequences, which can
    // invalidate the iterator.
    it = entries_.find(id);
    if (it == entries_.end()) return;
    if (stop || h.done() || !it->second.life->alive) {
        Finish(id);
        return;
    }
    it->second.frame = frame;
    File(id, it->second);
}

void SequenceRunner::File(std::uint64_t id, Entry& e) {
    switch (e.h.promise().wait) {
        case Sequence::Wait::Seconds:
            // The running order number breaks ties, so equal deadlines come out in the order they
            // were filed.
            timed_.push({e.h.promise().until, order_++, id});
            break;
        case Sequence::Wait::EndOfFrame:
            endWaits_.push_back(id);
            break;
        case Sequence::Wait::Frame:
        case Sequence::Wait::None:  // awaited something else: treat as one frame
            frameWaits_.push_back(id);
            break;
    }
}

void SequenceRunner::ResumeDue(double now, std::uint64_t frame) {
    // Second waits first, in due order, then frame waits; each only if suspended in an earlier frame.
    std::vector<std::uint64_t> due;
    std::vector<Timed> later;
    while (!timed_.empty() && timed_.top().until <= now) {
        Timed t = timed_.top();
        timed_.pop();
        auto it = entries_.find(t.id);
        if (it == entries_.end()) continue;
        // A wait filed in this same frame is held back: WaitSeconds{0} reached in frame 7 resumes
        // in frame 8 at the earliest.
        if (it->second.frame >= frame)
            later.push_back(t);
        else
            due.push_back(t.id);
    }
    for (const Timed& t : later) timed_.push(t);
    auto frames = std::move(frameWaits_);
    frameWaits_.clear();
    for (auto id : frames) {
        auto it = entries_.find(id);
        if (it == entries_.end()) continue;
        if (it->second.frame >= frame)
            frameWaits_.push_back(id);
        else
            due.push_back(id);
    }
    // Resuming starts only once the queues are sorted out, since resumed sequences file new waits
    // into them. Ids stopped earlier in this loop are ignored by Resume.
    for (auto id : due) Resume(id, frame);
}

void SequenceRunner::ResumeEndOfFrame(std::uint64_t frame) {
    // The list is moved out first, so a sequence that awaits EndOfFrame again lands in the new
    // list and runs in the next pass.
    auto ends = std::move(endWaits_);
    endWaits_.clear();
    for (auto id : ends) Resume(id, frame);
}

}  // namespace engine
