#include "planet/SurfaceEvent.h"

#include <exception>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace planet {

namespace {
// Runs one handler; what it throws is logged, so the handlers after it and the caller's work
// (a patch finishing its mesh) go on.
void Call(const SurfaceDelegate& handler, Surface& s) {
    try {
        handler(s);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("SurfaceEvent: handler failed: ") + e.what());
    } catch (...) {
        engine::Log::Error("SurfaceEvent: handler failed: unknown exception");
    }
}
}  // namespace

SurfaceEvent::~SurfaceEvent() {
    Node* n = head_.load();
    while (n) {
        Node* next = n->next;
        delete n;
        n = next;
    }
}

SurfaceEvent::Token SurfaceEvent::Subscribe(SurfaceDelegate handler) {
    Node* node = new Node;
    node->handler = std::move(handler);
    node->token = nextToken_.fetch_add(1);
    const Token token = node->token;
    Node* expected = head_.load();
    do {
        node->next = expected;
    } while (!head_.compare_exchange_weak(expected, node));
    return token;
}

void SurfaceEvent::Unsubscribe(Token token) {
    for (Node* n = head_.load(); n; n = n->next)
        if (n->token == token) {
            n->active.store(false);
            return;
        }
}

bool SurfaceEvent::HasSubscribers() const {
    for (Node* n = head_.load(); n; n = n->next)
        if (n->active.load()) return true;
    return false;
}

std::size_t SurfaceEvent::SubscriberCount() const {
    std::size_t count = 0;
    for (Node* n = head_.load(); n; n = n->next)
        if (n->active.load()) ++count;
    return count;
}

void SurfaceEvent::Raise(Surface& s) const {
    // Nodes are pushed at the head, so the list runs newest first.
    Node* first = head_.load();
    if (!first) return;
    if (!first->next) {
        if (first->active.load()) Call(first->handler, s);
        return;
    }
    std::vector<Node*> order;
    for (Node* n = first; n; n = n->next) order.push_back(n);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->active.load()) Call((*it)->handler, s);
}

}  // namespace planet
