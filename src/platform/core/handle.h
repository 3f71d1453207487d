#pragma once
// Weak handle to an engine-owned object or component. It reads empty once the target has been
// removed from the world (at the end of the frame it was destroyed in), so holders end quietly.
#include <memory>

namespace engine {

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(const std::shared_ptr<T>& target) : weak_(target), raw_(target.get()) {}
  template <class U>
  Handle(const Handle<U>& other) : weak_(other.weak_), raw_(other.raw_) {}

  // The target, or nullptr once it is gone. Valid for the rest of the frame.
  T* get() const { return weak_.expired() ? nullptr : raw_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool expired() const { return weak_.expired(); }
  void reset() { weak_.reset(); raw_ = nullptr; }

  // Two handles are equal when they name the same target (also after it has gone).
  template <class U>
  bool operator==(const Handle<U>& o) const { return raw_ == o.raw_ && !weak_.owner_before(o.weak_) && !o.weak_.owner_before(weak_); }
  bool operator==(const T* p) const { return get() == p; }

  // Converts to a handle of a derived type when the target is one.
  template <class U>
  Handle<U> as() const {
    Handle<U> h;
    if (U* p = dynamic_cast<U*>(get())) {
      h.weak_ = std::shared_ptr<U>(weak_.lock(), p);
      h.raw_ = p;
    }
    return h;
  }

 private:
  template <class U>
  friend class Handle;
  std::weak_ptr<T> weak_;
  T* raw_ = nullptr;
};

}  // namespace engine
