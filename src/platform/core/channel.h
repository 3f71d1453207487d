#pragma once
// An announcement channel: a list of (receiver, member handler) subscriptions.
// - subscribe appends; unsubscribe removes the last equal pair (nothing if there is none);
// - raise calls every handler on the list as it was when the raise began, in subscription order,
//   synchronously; handlers may subscribe, unsubscribe and raise (nested) meanwhile.
// A raise without subscribers does nothing and costs no allocation; so does a steady-state raise.
#include <cstring>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Channel {
 public:
  Channel() = default;
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  template <class R>
  void subscribe(R* receiver, void (R::*handler)(Args...)) {
    mutableEntries().push_back(makeEntry(receiver, handler));
  }

  template <class R>
  void unsubscribe(R* receiver, void (R::*handler)(Args...)) {
    Entry wanted = makeEntry(receiver, handler);
    for (std::size_t i = entries_.size(); i-- > 0;) {
      if (entries_[i].sameAs(wanted)) {
        auto& list = mutableEntries();
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  bool hasSubscribers() const { return !entries_.empty(); }
  std::size_t subscriberCount() const { return entries_.size(); }

  void raise(Args... args) {
    if (entries_.empty()) return;
    // Iterate the buffer as it is now; a change during the raise moves it to `retired_`.
    const Entry* it = entries_.data();
    const Entry* end = it + entries_.size();
    ++raising_;
    for (; it != end; ++it) it->thunk(it->receiver, it->method, args...);
    if (--raising_ == 0) retired_.clear();
  }

  void clear() { mutableEntries().clear(); }

 private:
  struct MethodBytes {
    alignas(void*) unsigned char bytes[2 * sizeof(void*)];
  };
  struct Entry {
    void* receiver;
    MethodBytes method;
    void (*thunk)(void*, const MethodBytes&, Args...);
    bool sameAs(const Entry& o) const {
      return receiver == o.receiver && thunk == o.thunk && std::memcmp(&method, &o.method, sizeof(MethodBytes)) == 0;
    }
  };

  template <class R>
  static Entry makeEntry(R* receiver, void (R::*handler)(Args...)) {
    using Method = void (R::*)(Args...);
    static_assert(sizeof(Method) <= sizeof(MethodBytes), "member pointer too large");
    Entry e{};
    e.receiver = receiver;
    std::memset(&e.method, 0, sizeof(MethodBytes));
    std::memcpy(&e.method, &handler, sizeof(Method));
    e.thunk = [](void* r, const MethodBytes& m, Args... a) {
      Method h;
      std::memcpy(&h, &m, sizeof(Method));
      (static_cast<R*>(r)->*h)(a...);
    };
    return e;
  }

  // The list to change: during a raise the raised buffer is kept alive and a copy is changed.
  std::vector<Entry>& mutableEntries() {
    if (raising_ > 0) {
      std::vector<Entry> copy = entries_;
      retired_.push_back(std::move(entries_));
      entries_ = std::move(copy);
    }
    return entries_;
  }

  std::vector<Entry> entries_;
  std::vector<std::vector<Entry>> retired_;
  int raising_ = 0;
};

}  // namespace engine
