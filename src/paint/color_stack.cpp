/*
 * Keeps colour counts in a slot vector that is searched linearly, with a list of freed slots for
 * reuse. Every change to a count goes through set, while live_ follows additions and removals.
 */
#include "paint/color_stack.h"

int ColorStack::find(engine::Color color) const {
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i] && slots_[i]->color == color) return static_cast<int>(i);
  return -1;
}

int ColorStack::countOf(engine::Color color) const {
  const int at = find(color);
  return at < 0 ? 0 : slots_[static_cast<std::size_t>(at)]->count;
}

void ColorStack::set(engine::Color color, int count) {
  if (const int at = find(color); at >= 0) {
    // An existing colour keeps its slot and so its place in the order; a count of 0 stays an entry
    // until remove is called.
    slots_[static_cast<std::size_t>(at)]->count = count;
    return;
  }
  ++live_;
  if (freeSlots_.empty()) {
    slots_.push_back(Entry{color, count});
    return;
  }
  // After slot 0 and then slot 1 are freed, the next new colour takes slot 1 and the one after it
  // slot 0.
  const std::size_t slot = freeSlots_.back();
  freeSlots_.pop_back();
  slots_[slot] = Entry{color, count};
}

void ColorStack::add(engine::Color color, int amount) { set(color, countOf(color) + amount); }

bool ColorStack::remove(engine::Color color) {
  const int at = find(color);
  if (at < 0) return false;
  const auto slot = static_cast<std::size_t>(at);
  // Emptied, not erased: erasing would shift later entries and invalidate the indices in
  // freeSlots_.
  slots_[slot].reset();
  freeSlots_.push_back(slot);
  --live_;
  return true;
}

void ColorStack::clear() {
  slots_.clear();
  freeSlots_.clear();
  live_ = 0;
}

std::optional<ColorStack::Entry> ColorStack::first() const {
  for (const auto& slot : slots_)
    if (slot) return *slot;
  return std::nullopt;
}

int ColorStack::total() const {
  int sum = 0;
  for (const auto& slot : slots_)
    if (slot) sum += slot->count;
  return sum;
}
