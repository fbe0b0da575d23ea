// Weak references between scene objects and components.
//
// A component keeps references to objects and other components for as long
// as its scene lives, and asks whether they "have been destroyed". A Ref
// never dangles: once its target is destroyed (at the end of the frame in
// which destroy() was called) it reads as empty, and so does a Ref held by a
// callback that arrives after its scene is gone.
#pragma once

#include <memory>

namespace hr {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(std::weak_ptr<T> target) : target_(std::move(target)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : target_(other.weak()) {}

    // The target, or nullptr once it has been destroyed. Do not keep the pointer
    // past the current frame.
    T* get() const { return target_.lock().get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return !target_.expired(); }
    bool alive() const { return !target_.expired(); }
    void reset() { target_.reset(); }

    const std::weak_ptr<T>& weak() const { return target_; }

    friend bool operator==(const Ref& a, const Ref& b) {
        return !a.target_.owner_before(b.target_) && !b.target_.owner_before(a.target_);
    }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a.alive(); }

private:
    std::weak_ptr<T> target_;
};

}  // namespace hr
