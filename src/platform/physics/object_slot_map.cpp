/*
 * Keeps the table at most half full and its capacity a power of two, so that mask_ can wrap the
 * probe index. Probing ends at the first empty cell, so one must always exist, and erase has to
 * close the gap it makes.
 */
#include "platform/physics/object_slot_map.h"

namespace engine {

void ObjectSlotMap::set(const GameObject* object, int slot) {
  if ((count_ + 1) * 2 > cells_.size()) rehash(cells_.empty() ? 64 : cells_.size() * 2);
  for (std::size_t i = home(object);; i = (i + 1) & mask_) {
    Cell& c = cells_[i];
    if (c.key == object) {
      c.value = slot;
      return;
    }
    if (!c.key) {
      c = {object, slot};
      ++count_;
      return;
    }
  }
}

void ObjectSlotMap::erase(const GameObject* object) {
  if (count_ == 0) return;
  std::size_t i = home(object);
  while (cells_[i].key != object) {
    if (!cells_[i].key) return;
    i = (i + 1) & mask_;
  }
  // Shift later members of the probe run back so that no lookup stops at the hole.
  std::size_t hole = i;
  for (std::size_t j = (i + 1) & mask_; cells_[j].key; j = (j + 1) & mask_) {
    std::size_t want = home(cells_[j].key);
    // A member may fill the hole unless its home lies after the hole and up to j, wrapping around.
    // With hole 5 and j 7, home 4 moves back but home 6 stays.
    bool movable = hole <= j ? (want <= hole || want > j) : (want <= hole && want > j);
    if (movable) {
      cells_[hole] = cells_[j];
      hole = j;
    }
  }
  cells_[hole] = Cell{};
  --count_;
}

void ObjectSlotMap::rehash(std::size_t capacity) {
  std::vector<Cell> old;
  old.swap(cells_);
  cells_.assign(capacity, Cell{});
  mask_ = capacity - 1;
  shift_ = 64;
  // Ends at 64 minus log2 of the capacity: 64 cells give 58, so home() keeps the top 6 bits,
  // 0..63.
  for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
  count_ = 0;
  for (const Cell& c : old)
    if (c.key) set(c.key, c.value);
}

}  // namespace engine
