#pragma once
// An announcement channel: a list of (receiver, member handler) subscriptions.
// - subscribe appends; unsubscribe removes the last equal pair (nothing if there is none);
// - raise calls every handler on the list as it was when the raise began, in subscription order,
//   synchronously; handlers may subscribe, unsubscribe and raise (nested) meanwhile.
// A raise without subscribers does nothing and costs no allocation; so does a steady-state raise.
// A handler may also be given at compile time, subscribe<&Receiver::onValue>(receiver): its calls
// are direct (no member pointer to decode), and it is unsubscribed with the same form, since the
// two forms make different subscriptions.
#include <cstring>
#include <type_traits>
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
    removeLast(makeEntry(receiver, handler));
  }

  template <auto Handler, class R>
  void subscribe(R* receiver) {
    mutableEntries().push_back(makeFixed<Handler>(receiver));
  }

  template <auto Handler, class R>
  void unsubscribe(R* receiver) {
    removeLast(makeFixed<Handler>(receiver));
  }

  bool hasSubscribers() const { return !entries_.empty(); }
  std::size_t subscriberCount() const { return entries_.size(); }

  void raise(Args... args) {
    if (entries_.empty()) return;
    // Walk the buffer as it is now; a change during the raise moves it to `retired_`.
    const Entry* first = entries_.data();
    const Entry* end = first + entries_.size();
    const bool outerWalking = walking_;
    walking_ = true;
    ++raising_;
    for (const Entry* it = first; it != end;) it = it->run(it, end, args...);
    --raising_;
    // Still walked only if an outer raise walks this very buffer.
    walking_ = outerWalking && entries_.data() == first;
    if (raising_ == 0 && !retired_.empty()) {
      spare_ = std::move(retired_.back());  // reused by the next change during a raise
      retired_.clear();
    }
  }

  void clear() { mutableEntries().clear(); }

 private:
  struct MethodBytes {
    alignas(void*) unsigned char bytes[2 * sizeof(void*)];
  };
  struct Entry {
    void* receiver;
    MethodBytes method;
    // Calls this entry's handler and those of the following entries with the same handler
    // (receivers of one kind subscribe side by side), up to `end`; returns the first entry not
    // called. One call per run instead of one per entry.
    const Entry* (*run)(const Entry* from, const Entry* end, Args...);
    bool sameAs(const Entry& o) const {
      return receiver == o.receiver && run == o.run && std::memcmp(&method, &o.method, sizeof(MethodBytes)) == 0;
    }
  };

  template <class R>
  static const Entry* runSame(const Entry* e, const Entry* end, Args... a) {
    using Method = void (R::*)(Args...);
    Method h;
    std::memcpy(&h, &e->method, sizeof(Method));
    const MethodBytes bytes = e->method;
    do {
      (static_cast<R*>(e->receiver)->*h)(a...);
      ++e;
    } while (e != end && e->run == &runSame<R> && std::memcmp(&e->method, &bytes, sizeof(MethodBytes)) == 0);
    return e;
  }

  // The compile-time handler's run: the same, with the call made directly.
  template <class R, auto Handler>
  static const Entry* runFixed(const Entry* e, const Entry* end, Args... a) {
    do {
      (static_cast<R*>(e->receiver)->*Handler)(a...);
      ++e;
    } while (e != end && e->run == &runFixed<R, Handler>);
    return e;
  }

  template <auto Handler, class R>
  static Entry makeFixed(R* receiver) {
    static_assert(std::is_member_function_pointer_v<decltype(Handler)>, "the handler is a member function");
    static_assert(std::is_invocable_v<decltype(Handler), R*, Args...>, "the handler takes the channel's arguments");
    Entry e{};
    e.receiver = receiver;
    std::memset(&e.method, 0, sizeof(MethodBytes));
    e.run = &runFixed<R, Handler>;
    return e;
  }

  void removeLast(const Entry& wanted) {
    for (std::size_t i = entries_.size(); i-- > 0;) {
      if (entries_[i].sameAs(wanted)) {
        auto& list = mutableEntries();
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  template <class R>
  static Entry makeEntry(R* receiver, void (R::*handler)(Args...)) {
    using Method = void (R::*)(Args...);
    static_assert(sizeof(Method) <= sizeof(MethodBytes), "member pointer too large");
    Entry e{};
    e.receiver = receiver;
    std::memset(&e.method, 0, sizeof(MethodBytes));
    std::memcpy(&e.method, &handler, sizeof(Method));
    e.run = &runSame<R>;
    return e;
  }

  // The list to change: while a raise walks it, it is kept alive and a copy is changed (once per
  // raise: later changes go to the copy, which nobody walks).
  std::vector<Entry>& mutableEntries() {
    if (walking_) {
      std::vector<Entry> copy = std::move(spare_);
      copy.assign(entries_.begin(), entries_.end());
      retired_.push_back(std::move(entries_));
      entries_ = std::move(copy);
      walking_ = false;
    }
    return entries_;
  }

  std::vector<Entry> entries_;
  std::vector<std::vector<Entry>> retired_;
  std::vector<Entry> spare_;  // a retired buffer kept for its capacity
  int raising_ = 0;
  bool walking_ = false;      // a raise is walking entries_ itself
};

}  // namespace engine
