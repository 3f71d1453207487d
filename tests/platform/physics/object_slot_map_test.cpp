// The object -> slot table against the standard map, through a long random run of inserts,
// updates and erases (fixed seed), so that probe runs wrap around and get shifted back often.
#include <gtest/gtest.h>

#include <unordered_map>
#include <vector>

#include "platform/core/random.h"
#include "platform/physics/object_slot_map.h"

namespace {

using engine::GameObject;
using engine::ObjectSlotMap;

TEST(ObjectSlotMap, AgreesWithTheStandardMapThroughInsertsUpdatesAndErases) {
  // Fake, never dereferenced addresses 16 bytes apart, like neighbouring heap blocks.
  std::vector<const GameObject*> keys;
  for (std::uintptr_t i = 1; i <= 3000; ++i) keys.push_back(reinterpret_cast<const GameObject*>(i * 16));
  ObjectSlotMap map;
  std::unordered_map<const GameObject*, int> reference;
  engine::Random rng(99);
  for (int step = 0; step < 200000; ++step) {
    const GameObject* k = keys[static_cast<std::size_t>(rng.range(0, static_cast<int>(keys.size())))];
    int op = rng.range(0, 3);
    if (op == 0) {
      map.erase(k);
      reference.erase(k);
    } else {
      map.set(k, step);
      reference[k] = step;
    }
    if (step % 997 == 0) {
      ASSERT_EQ(map.size(), reference.size());
      for (const GameObject* q : keys) {
        auto it = reference.find(q);
        ASSERT_EQ(map.find(q), it == reference.end() ? -1 : it->second) << "step " << step;
      }
    }
  }
  for (const GameObject* k : keys) map.erase(k);
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.find(keys[0]), -1);
}

}  // namespace
