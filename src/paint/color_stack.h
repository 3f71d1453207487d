#pragma once
// Paint units per colour, as the box counts them. Colours are compared by exact value. Entries
// enumerate in the order they were added, except that a colour added after a removal takes the
// slot of the most recently removed colour (freed slots are reused last-freed-first), so the
// "first colour" the brush paints with follows that rule. The stack owns one map; the brush works
// on that same map through the stack.
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "platform/math/color.h"

class ColorStack {
 public:
  struct Entry {
    engine::Color color;
    int count = 0;
  };

  class Iterator {
   public:
    Iterator(const std::vector<std::optional<Entry>>* slots, std::size_t at) : slots_(slots), at_(at) { skipFree(); }
    const Entry& operator*() const { return *(*slots_)[at_]; }
    const Entry* operator->() const { return &*(*slots_)[at_]; }
    Iterator& operator++() {
      ++at_;
      skipFree();
      return *this;
    }
    bool operator==(const Iterator& o) const { return at_ == o.at_; }

   private:
    void skipFree() {
      while (at_ < slots_->size() && !(*slots_)[at_]) ++at_;
    }
    const std::vector<std::optional<Entry>>* slots_;
    std::size_t at_;
  };

  bool contains(engine::Color color) const { return find(color) >= 0; }
  // The count of `color`, or 0 when it has no entry.
  int countOf(engine::Color color) const;
  // Sets the count of `color`, adding an entry (in the slot the order rule gives) when it has none.
  void set(engine::Color color, int count);
  // Adds `amount` to the count of `color`, opening an entry at `amount` when it has none.
  void add(engine::Color color, int amount = 1);
  // Removes the entry of `color`; false when there is none.
  bool remove(engine::Color color);
  void clear();

  std::size_t size() const { return live_; }
  bool empty() const { return live_ == 0; }
  // The entry the brush paints with, or nothing when the map is empty.
  std::optional<Entry> first() const;
  // Sum of all counts.
  int total() const;

  Iterator begin() const { return Iterator(&slots_, 0); }
  Iterator end() const { return Iterator(&slots_, slots_.size()); }

 private:
  // Index of the slot holding `color`, or -1.
  int find(engine::Color color) const;

  std::vector<std::optional<Entry>> slots_;  // empty optionals are freed slots
  std::vector<std::size_t> freeSlots_;       // freed slot indices, the most recent last
  std::size_t live_ = 0;
};
