// The end-of-run state hash: the same state gives the same digest, and what it covers changes it.
#include "app/record/state_hash.h"

#include <gtest/gtest.h>

#include "game/game_layers.h"
#include "game/record/persist_data.h"
#include "platform/core/world.h"
#include "support/temp_data_folder.h"

namespace {

using app::StateHash;

// The first test pins the hash function and its 16-digit hex form to fixed values. The second
// builds a world of two objects and compares digests before and after each change. Its steps share
// one world, so their order matters.
TEST(StateHash, Fnv1aOfKnownTexts) {
  EXPECT_EQ(StateHash::hex(StateHash::fnv1a64("")), "cbf29ce484222325");
  EXPECT_EQ(StateHash::hex(StateHash::fnv1a64("a")), "af63dc4c8601ec8c");
  EXPECT_EQ(StateHash::hex(0), "0000000000000000");
}

TEST(StateHash, CoversObjectsRecordRandomAndFramesButNotNoiseBelowATenThousandth) {
  sd_test::TempDataFolder data;
  engine::World world;
  world.random().setSeed(5);
  engine::GameObject* a = world.createObject("A");
  a->transform().setPosition({1, 2, 3});
  world.createObject("B", a)->setLayer(GameLayers::Player);
  const std::string base = StateHash::of(world);
  EXPECT_EQ(StateHash::of(world), base);
  EXPECT_NE(StateHash::dump(world).find("object 0 1 B layer=8 on 10000 20000 30000"), std::string::npos)
      << StateHash::dump(world);

  // Positions count in ten-thousandths: 1.00001 becomes 10000.1 and still reads 10000, while 1.001
  // becomes 10010.
  a->transform().setPosition({1.00001f, 2, 3});
  EXPECT_EQ(StateHash::of(world), base);
  a->transform().setPosition({1.001f, 2, 3});
  EXPECT_NE(StateHash::of(world), base);
  a->transform().setPosition({1, 2, 3});
  ASSERT_EQ(StateHash::of(world), base);

  // The unary plus turns each lambda into a plain function pointer; without it the list would have
  // no common element type.
  const auto changes = {
      +[](engine::World& w) { w.random().nextU32(); },
      +[](engine::World&) { PersistData::Instance().Money += 1; },
      +[](engine::World& w) { w.findObject("B")->setActive(false); },
      +[](engine::World& w) { w.findObject("B")->setLayer(GameLayers::Default); },
      +[](engine::World& w) { w.step(1.0f / 60); },
  };
  // The changes pile up, so each digest is compared with the one just before it, not with base.
  std::string previous = base;
  for (auto change : changes) {
    change(world);
    const std::string now = StateHash::of(world);
    EXPECT_NE(now, previous);
    previous = now;
  }
}

}  // namespace
