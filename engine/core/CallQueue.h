#pragma once
// CallQueue: delayed and repeating calls of component operations by name, on the game clock.
// A min-heap on due time: scheduling and taking a due call cost O(log n); a frame with nothing
// due costs O(1). Cancelled calls are dropped lazily when they reach the top. Main thread only.

#include <cstdint>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
struct LifeBlock;

class CallQueue {
public:
    CallQueue() = default;
    ~CallQueue();
    CallQueue(const CallQueue&) = delete;
    CallQueue& operator=(const CallQueue&) = delete;

    void Schedule(Component& owner, std::string_view op, double due, float interval, bool repeating);
    void Cancel(Component& owner, std::string_view op);
    void CancelAll(Component& owner);
    bool IsPending(const Component& owner, std::string_view op) const;
    // Runs every call due at `now`; a repeating call fires at most once per RunDue.
    void RunDue(double now);
    std::size_t pending() const { return live_; }

private:
    struct Slot {
        Component* owner = nullptr;
        LifeBlock* life = nullptr;
        std::string op;
        float interval = 0;
        bool repeating = false;
        bool used = false;
        std::uint32_t generation = 0;
        std::uint32_t ownerIndex = 0;  // position in the owner's callSlots_ (swap-removed)
    };
    struct Item {
        double due;
        std::uint64_t order;
        std::uint32_t slot;
        std::uint32_t generation;
        bool operator>(const Item& o) const { return due != o.due ? due > o.due : order > o.order; }
    };
    void Free(std::uint32_t slot);
    void Push(double due, std::uint32_t slot);

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap_;
    std::uint64_t order_ = 0;
    std::size_t live_ = 0;
};

}  // namespace engine
