/*
 * Keeps delayed calls in reusable slots and orders them by due time in a heap. Schedule fills a
 * slot, notes its index in the owner's callSlots_ and pushes a heap item; RunDue pops due items
 * and calls the operation by name. Free raises the slot's generation, which is how an item left in
 * the heap by a cancelled call is recognised. A used slot retains the owner's life block, so it
 * can still tell whether the owner is alive after it is gone.
 */
#include "engine/core/CallQueue.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

CallQueue::~CallQueue() {
    for (Slot& s : slots_)
        if (s.used) ReleaseLife(s.life);
}

// order_ breaks ties: two calls due at the same time run in the order they were pushed.
void CallQueue::Push(double due, std::uint32_t slot) { heap_.push({due, order_++, slot, slots_[slot].generation}); }

void CallQueue::Schedule(Component& owner, std::string_view op, double due, float interval, bool repeating) {
    TG_ASSERT_MAIN_THREAD("delayed calls");
    std::uint32_t idx;
    if (!free_.empty()) {
        idx = free_.back();
        free_.pop_back();
    } else {
        idx = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[idx];
    s.owner = &owner;
    s.life = owner.lifeBlock();
    RetainLife(s.life);
    s.op.assign(op);
    s.interval = interval;
    s.repeating = repeating;
    s.used = true;
    s.ownerIndex = static_cast<std::uint32_t>(owner.callSlots_.size());
    owner.callSlots_.push_back(idx);
    ++live_;
    Push(due, idx);
}

void CallQueue::Free(std::uint32_t idx) {
    Slot& s = slots_[idx];
    if (!s.used) return;
    if (s.life->alive) {
        auto& v = s.owner->callSlots_;
        // Swap-removal: freeing slot 4 from [4, 7, 9] leaves [9, 7], and slot 9's ownerIndex
        // becomes 0.
        std::uint32_t last = v.back();
        v[s.ownerIndex] = last;
        slots_[last].ownerIndex = s.ownerIndex;
        v.pop_back();
    }
    ReleaseLife(s.life);
    std::uint32_t generation = s.generation + 1;
    s = Slot{};
    s.generation = generation;
    free_.push_back(idx);
    --live_;
}

void CallQueue::Cancel(Component& owner, std::string_view op) {
    TG_ASSERT_MAIN_THREAD("delayed calls");
    // A copy, because Free reorders the owner's list during the loop.
    auto ids = owner.callSlots_;
    for (auto idx : ids)
        if (slots_[idx].op == op) Free(idx);
}

void CallQueue::CancelAll(Component& owner) {
    auto ids = owner.callSlots_;
    for (auto idx : ids) Free(idx);
}

bool CallQueue::IsPending(const Component& owner, std::string_view op) const {
    return std::any_of(owner.callSlots_.begin(), owner.callSlots_.end(),
                       [&](std::uint32_t idx) { return slots_[idx].op == op; });
}

void CallQueue::RunDue(double now) {
    TG_ASSERT_MAIN_THREAD("delayed calls");
    std::vector<std::pair<double, std::uint32_t>> again;
    while (!heap_.empty() && heap_.top().due <= now) {
        Item item = heap_.top();
        heap_.pop();
        Slot& s = slots_[item.slot];
        if (!s.used || s.generation != item.generation) continue;  // cancelled
        if (!s.life->alive) {
            Free(item.slot);
            continue;
        }
        // Owner and name are copied out because the operation may schedule calls, which can grow
        // slots_ and invalidate s.
        Component* owner = s.owner;
        std::string op = s.op;
        if (s.repeating) {
            // Counted from the due time, not from now: due 1.0 with interval 0.5, run at 1.2,
            // comes next at 1.5.
            double next = item.due + (s.interval > 0.0f ? s.interval : 0.0);
            again.emplace_back(next, item.slot);
        } else {
            // Freed before it runs, so the operation can schedule itself again and is not pending
            // meanwhile.
            Free(item.slot);
        }
        try {
            if (!owner->CallOperation(op)) Log::Error("delayed call: no operation " + op);
        } catch (const std::exception& e) {
            Log::Error("exception in delayed call " + op + ": " + e.what());
        }
    }
    // Repeating calls go back in after the loop, so each fires at most once per frame.
    for (auto& [due, idx] : again)
        if (slots_[idx].used) Push(due, idx);
}

}  // namespace engine
