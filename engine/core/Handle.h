#pragma once
// Handle<T>: a reference to a scene object or component that becomes empty when the target is
// destroyed. Main thread only (the reference count is not atomic).
//
// Trackable: base of everything a Handle can point at; owns the shared liveness block.

#include <cstdint>
#include <type_traits>

#include "engine/core/Assert.h"

namespace engine {

struct LifeBlock {
    std::uint32_t refs = 1;  // the target's own reference plus one per handle
    bool alive = true;
};

inline void RetainLife(LifeBlock* b) {
    if (b) ++b->refs;
}
inline void ReleaseLife(LifeBlock* b) {
    if (b && --b->refs == 0) delete b;
}

class Trackable {
public:
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    LifeBlock* lifeBlock() const { return life_; }
    bool alive() const { return life_->alive; }

protected:
    Trackable() : life_(new LifeBlock) {}
    ~Trackable() {
        life_->alive = false;
        ReleaseLife(life_);
    }
    // Handles read empty from now on, although the target's memory still exists.
    void MarkDead() { life_->alive = false; }

private:
    LifeBlock* life_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : ptr_(target), life_(target ? target->lifeBlock() : nullptr) {
        static_assert(std::is_base_of_v<Trackable, T>, "Handle targets must be Trackable");
        TG_ASSERT_MAIN_THREAD("Handle");
        RetainLife(life_);
    }
    Handle(T& target) : Handle(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(other.get()) {}
    Handle(const Handle& o) : ptr_(o.ptr_), life_(o.life_) {
        TG_ASSERT_MAIN_THREAD("Handle");
        RetainLife(life_);
    }
    Handle(Handle&& o) noexcept : ptr_(o.ptr_), life_(o.life_) {
        o.ptr_ = nullptr;
        o.life_ = nullptr;
    }
    Handle& operator=(const Handle& o) {
        TG_ASSERT_MAIN_THREAD("Handle");
        if (this != &o) {
            RetainLife(o.life_);
            ReleaseLife(life_);
            ptr_ = o.ptr_;
            life_ = o.life_;
        }
        return *this;
    }
    Handle& operator=(Handle&& o) noexcept {
        if (this != &o) {
            ReleaseLife(life_);
            ptr_ = o.ptr_;
            life_ = o.life_;
            o.ptr_ = nullptr;
            o.life_ = nullptr;
        }
        return *this;
    }
    ~Handle() {
        if (life_) TG_ASSERT_MAIN_THREAD("Handle");
        ReleaseLife(life_);
    }

    // The target, or nullptr once it has been destroyed (or if the handle was never set).
    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Handle(); }

    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    LifeBlock* life_ = nullptr;
};

}  // namespace engine
