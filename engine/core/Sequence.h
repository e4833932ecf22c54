#pragma once
// Timed sequences: C++20 coroutines run by the engine on the main thread.
//
//   Sequence Blink(Lamp& self) {
//       for (;;) { self.Toggle(); co_await WaitSeconds{0.5f}; }
//   }
//   lamp.StartSequence(Blink(lamp));
//
// Waits: WaitSeconds (scaled game time), NextFrame, EndOfFrame. A sequence runs until its first
// wait inside StartSequence; it is resumed in the frame's sequence phase (after delayed calls),
// EndOfFrame waits after the GUI pass. Every wait lasts at least until the next resume phase.
// A sequence ends with its component and is stopped when the component's object is deactivated.
// An exception escaping a sequence is logged and ends it.

#include <coroutine>
#include <cstdint>
#include <queue>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
struct LifeBlock;

class Sequence {
public:
    enum class Wait { None, Seconds, Frame, EndOfFrame };

    struct promise_type {
        Wait wait = Wait::None;
        double until = 0.0;
        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    ~Sequence() {
        if (h_) h_.destroy();
    }
    Handle Release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

private:
    explicit Sequence(Handle h) : h_(h) {}
    Handle h_;
};

// co_await WaitSeconds{s}: resumes once the game clock has advanced by s (scaled) seconds.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await NextFrame{}: resumes in the next frame's sequence phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = Sequence::Wait::Frame; }
    void await_resume() const noexcept {}
};

// co_await EndOfFrame{}: resumes after this frame's GUI pass.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = Sequence::Wait::EndOfFrame; }
    void await_resume() const noexcept {}
};

// SequenceRunner: the suspended sequences of one scene. Main thread only.
class SequenceRunner {
public:
    SequenceRunner() = default;
    ~SequenceRunner();
    SequenceRunner(const SequenceRunner&) = delete;
    SequenceRunner& operator=(const SequenceRunner&) = delete;

    std::uint64_t Start(Component& owner, Sequence seq, std::uint64_t frame);
    void Stop(std::uint64_t id);
    // Resumes second waits that are due and frame waits from earlier frames.
    void ResumeDue(double now, std::uint64_t frame);
    void ResumeEndOfFrame(std::uint64_t frame);
    std::size_t running() const { return entries_.size(); }

private:
    struct Entry {
        Sequence::Handle h;
        Component* owner;
        LifeBlock* life;
        std::uint64_t frame;  // frame of the last suspension
    };
    struct Timed {
        double until;
        std::uint64_t order;
        std::uint64_t id;
        bool operator>(const Timed& o) const { return until != o.until ? until > o.until : order > o.order; }
    };
    void Resume(std::uint64_t id, std::uint64_t frame);
    void File(std::uint64_t id, Entry& e);
    void Finish(std::uint64_t id);

    std::unordered_map<std::uint64_t, Entry> entries_;
    std::priority_queue<Timed, std::vector<Timed>, std::greater<Timed>> timed_;
    std::vector<std::uint64_t> frameWaits_;
    std::vector<std::uint64_t> endWaits_;
    std::uint64_t nextId_ = 1;
    std::uint64_t order_ = 0;
    std::uint64_t current_ = 0;
    bool stopCurrent_ = false;
};

}  // namespace engine
