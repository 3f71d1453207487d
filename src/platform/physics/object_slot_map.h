#pragma once
// Object -> first collider slot, for the contact pass's per-frame lookups of moved objects: an
// open-addressing table keyed by address (linear probing, deletion by shifting back), cheaper
// per lookup than the standard unordered map.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class GameObject;

class ObjectSlotMap {
 public:
  // The slot stored for `object`, or -1.
  int find(const GameObject* object) const {
    if (count_ == 0) return -1;
    for (std::size_t i = home(object);; i = (i + 1) & mask_) {
      const Cell& c = cells_[i];
      if (c.key == object) return c.value;
      if (!c.key) return -1;
    }
  }
  void set(const GameObject* object, int slot);
  void erase(const GameObject* object);
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }

 private:
  struct Cell {
    const GameObject* key = nullptr;
    int value = -1;
  };
  std::size_t home(const GameObject* object) const {
    auto h = (reinterpret_cast<std::uintptr_t>(object) >> 4) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> shift_);
  }
  void rehash(std::size_t capacity);

  std::vector<Cell> cells_;
  std::size_t count_ = 0;
  std::size_t mask_ = 0;
  unsigned shift_ = 64;
};

}  // namespace engine
