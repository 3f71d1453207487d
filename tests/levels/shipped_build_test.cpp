// The shipped build list and every scene on it, read through the real data loader, and the whole
// asset folder checked as `swatch-dash --validate` checks it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "app/record/state_hash.h"
#include "app/runners/app_runner.h"
#include "flow/level_build.h"
#include "flow/scene_loader.h"
#include "game/record/persist_data.h"
#include "platform/core/world.h"
#include "platform/data/json_scene_source.h"
#include "support/player_rig.h"
#include "support/temp_data_folder.h"
#include "support/world_dump.h"

namespace {

// Gives each test its own data folder and a freshly created scene source over the shipped assets.
class ShippedBuild : public testing::Test {
 protected:
  void SetUp() override {
    sd_test::registerAllTypes();
    std::string error;
    source_ = engine::JsonSceneSource::create(sd_test::assetRoot(), error);
    // A fatal failure in SetUp keeps the test body from running, so the tests use source_ without
    // a null check.
    ASSERT_NE(source_, nullptr) << error;
  }

  sd_test::TempDataFolder data_;
  std::shared_ptr<engine::JsonSceneSource> source_;
};

TEST_F(ShippedBuild, ListsTheBootSceneTheAdditiveSceneAndTwentyLevels) {
  // Asserted first because the loop start below is checked against this count.
  ASSERT_EQ(source_->sceneCount(), LevelBuild::FirstLevelIndex + 20);
  EXPECT_EQ(source_->findScene(std::string(LevelBuild::AdditiveSceneName)), 1);
  // The loop after the last level goes back to the stored loop start, which must be a level.
  EXPECT_GE(PersistData{}.LevelLoopStartIndex, LevelBuild::FirstLevelIndex);
  // Strictly less, since scene indices run from 0 to the count minus one.
  EXPECT_LT(PersistData{}.LevelLoopStartIndex, source_->sceneCount());

  // The set drops repeats, so its size matches the scene count only when no two scenes share a
  // name.
  std::set<std::string> names;
  for (int i = 0; i < source_->sceneCount(); ++i) names.insert(source_->sceneName(i));
  EXPECT_EQ(static_cast<int>(names.size()), source_->sceneCount()) << "scene names are unique";
}

TEST_F(ShippedBuild, EverySceneLoadsWithoutAProblem) {
  for (int i = 0; i < source_->sceneCount(); ++i) {
    SCOPED_TRACE(source_->scenePath(i));
    std::string error;
    engine::TemplateRef contents = source_->prepare(i, error);
    // Fatal because contents is dereferenced below; the error text is checked as well, so a scene
    // that loads but still reports a problem also fails.
    ASSERT_NE(contents, nullptr) << error;
    EXPECT_EQ(error, "");

    // A new world for each scene keeps objects of one scene from hiding an empty or broken next
    // one.
    engine::World world;
    world.setSceneSource(source_);
    engine::Scene& scene = world.openScene(*contents, source_->sceneName(i), i, false);
    EXPECT_FALSE(scene.roots().empty());
  }
  // Checked once after the loop, so a message from any of the scenes fails the test, though
  // without the scene path in the trace.
  EXPECT_EQ(data_.errors(), std::vector<std::string>{});
  EXPECT_EQ(data_.warnings(), std::vector<std::string>{});
}

// What each shipped scene builds, every object and every field of every component once the scene
// is open, against the digest of its dump taken when the loader was changed for speed: a faster
// load must build the same world. A change of the level data changes these on purpose.
TEST_F(ShippedBuild, EverySceneBuildsTheWorldItBuiltBefore) {
  const std::map<std::string, std::string> expected = {
      {"scenes/boot.json", "31a3dae373764dea"},
      {"scenes/additive.json", "aaa5913edbb1d596"},
      {"scenes/level_01.json", "acadbd8ee322c87d"},
      {"scenes/level_02.json", "b308f77729c3302b"},
      {"scenes/level_03.json", "e2312167a0d55427"},
      {"scenes/level_04.json", "d7ddfb00e5d609d8"},
      {"scenes/level_05.json", "3c34918240256d3c"},
      {"scenes/level_06.json", "edb3376fd3986b74"},
      {"scenes/level_07.json", "89864ece4e22568b"},
      {"scenes/level_08.json", "a95442e425e4c7be"},
      {"scenes/level_09.json", "c11f0a28804414da"},
      {"scenes/level_10.json", "b88efcfff1567d5c"},
      {"scenes/level_11.json", "0f84c42fcd676d51"},
      {"scenes/level_12.json", "0cde8eacdc801608"},
      {"scenes/level_13.json", "59f98ad7540bf146"},
      {"scenes/level_14.json", "0db7768dab293df8"},
      {"scenes/level_15.json", "f6514c3b59f25fa4"},
      {"scenes/level_16.json", "a912592d1746b691"},
      {"scenes/level_17.json", "8c56b65c4611906e"},
      {"scenes/level_18.json", "e5041fd2d57ff228"},
      {"scenes/level_19.json", "498995a9fcf54d4f"},
      {"scenes/level_20.json", "1d9e9bcd98de2e9c"},
  };
  for (int i = 0; i < source_->sceneCount(); ++i) {
    const std::string path = source_->scenePath(i);
    SCOPED_TRACE(path);
    std::string error;
    engine::TemplateRef contents = source_->prepare(i, error);
    ASSERT_NE(contents, nullptr) << error;
    engine::World world;
    world.setSceneSource(source_);
    world.openScene(*contents, source_->sceneName(i), i, false);
    const std::string dump = sd_test::dumpWorld(world);
    EXPECT_EQ(dump.find(" = ?"), std::string::npos) << "a field the dump cannot write: " << dump.substr(dump.find(" = ?"), 80);
    const std::string digest = app::StateHash::hex(app::StateHash::fnv1a64(dump));
    auto it = expected.find(path);
    EXPECT_EQ(digest, it == expected.end() ? "(none)" : it->second) << "now {\"" << path << "\", \"" << digest << "\"}";
  }
}

TEST_F(ShippedBuild, TheBootSceneHoldsTheSceneLoader) {
  std::string error;
  engine::TemplateRef boot = source_->prepare(0, error);
  ASSERT_NE(boot, nullptr) << error;
  engine::World world;
  world.setSceneSource(source_);
  world.openScene(*boot, source_->sceneName(0), 0, false);
  // Exactly one is required: neither a boot scene without a loader nor one with a duplicate
  // passes.
  EXPECT_EQ(world.findAll<Scripts::Managers::SceneLoader>().size(), 1u);
}

TEST(ShippedData, ValidatesWithoutAProblem) {
  sd_test::TempDataFolder data;
  std::ostringstream out, err;
  // The exit code and the error stream are checked separately, so a run that succeeds but still
  // prints a complaint fails; the text written to out is not examined.
  EXPECT_EQ(app::AppRunner::run({"--validate"}, out, err), app::AppRunner::ExitOk) << err.str();
  EXPECT_EQ(err.str(), "");
}

}  // namespace
