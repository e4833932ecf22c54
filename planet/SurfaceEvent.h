#pragma once
// SurfaceDelegate and SurfaceEvent: the handler type of the planet's and the patches' events
// (one Surface argument, no result) and a multicast event of such handlers.
//
// Subscribe and Unsubscribe are lock-free (compare-and-swap on the head of a list of handler
// nodes) and safe from any thread. Raise runs on the main thread: it calls the handlers that
// were subscribed when it began, in subscription order; a handler that throws is logged
// ("SurfaceEvent: handler failed: REASON") and the rest still run. Unsubscribed nodes are freed
// with the event.

#include <atomic>
#include <cstdint>
#include <functional>

namespace planet {

class Surface;

using SurfaceDelegate = std::function<void(Surface&)>;

class SurfaceEvent {
public:
    using Token = std::uint64_t;

    SurfaceEvent() = default;
    ~SurfaceEvent();
    SurfaceEvent(const SurfaceEvent&) = delete;
    SurfaceEvent& operator=(const SurfaceEvent&) = delete;

    // Adds `handler`; the token names it for Unsubscribe. Any thread.
    Token Subscribe(SurfaceDelegate handler);
    // Removes the handler of `token` (no effect for an unknown token). Any thread.
    void Unsubscribe(Token token);
    // Handlers currently subscribed. Any thread.
    bool HasSubscribers() const;
    std::size_t SubscriberCount() const;
    // Calls every subscribed handler in subscription order (none throws out). Main thread.
    void Raise(Surface& s) const;

private:
    struct Node {
        SurfaceDelegate handler;
        Token token = 0;
        std::atomic<bool> active{true};
        Node* next = nullptr;
    };
    std::atomic<Node*> head_{nullptr};
    std::atomic<Token> nextToken_{1};
};

}  // namespace planet
