#pragma once
// The latest `limit` entries of a record that a long session keeps adding to (haptic taps, SDK
// events): old entries fall off the front, so hours of play hold memory flat. Read oldest first.
#include <cstddef>
#include <deque>
#include <vector>

namespace engine {

template <class T>
class RecentLog {
 public:
  explicit RecentLog(std::size_t limit) : limit_(limit) {}

  void push(T entry) {
    entries_.push_back(std::move(entry));
    if (entries_.size() > limit_) entries_.pop_front();
  }
  void clear() { entries_.clear(); }

  std::vector<T> entries() const { return {entries_.begin(), entries_.end()}; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::size_t limit() const { return limit_; }

 private:
  std::size_t limit_;
  std::deque<T> entries_;
};

}  // namespace engine
