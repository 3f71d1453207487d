// The shipped build list and every scene on it, read through the real data loader, and the whole
// asset folder checked as `swatch-dash --validate` checks it.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "app/runners/app_runner.h"
#include "flow/level_build.h"
#include "flow/scene_loader.h"
#include "game/record/persist_data.h"
#include "platform/core/world.h"
#include "platform/data/json_scene_source.h"
#include "support/player_rig.h"
#include "support/temp_data_folder.h"

namespace {

class ShippedBuild : public testing::Test {
 protected:
  void SetUp() override {
    sd_test::registerAllTypes();
    std::string error;
    source_ = engine::JsonSceneSource::create(sd_test::assetRoot(), error);
    ASSERT_NE(source_, nullptr) << error;
  }

  sd_test::TempDataFolder data_;
  std::shared_ptr<engine::JsonSceneSource> source_;
};

TEST_F(ShippedBuild, ListsTheBootSceneTheAdditiveSceneAndTwentyLevels) {
  ASSERT_EQ(source_->sceneCount(), LevelBuild::FirstLevelIndex + 20);
  EXPECT_EQ(source_->findScene(std::string(LevelBuild::AdditiveSceneName)), 1);
  // The loop after the last level goes back to the stored loop start, which must be a level.
  EXPECT_GE(PersistData{}.LevelLoopStartIndex, LevelBuild::FirstLevelIndex);
  EXPECT_LT(PersistData{}.LevelLoopStartIndex, source_->sceneCount());

  std::set<std::string> names;
  for (int i = 0; i < source_->sceneCount(); ++i) names.insert(source_->sceneName(i));
  EXPECT_EQ(static_cast<int>(names.size()), source_->sceneCount()) << "scene names are unique";
}

TEST_F(ShippedBuild, EverySceneLoadsWithoutAProblem) {
  for (int i = 0; i < source_->sceneCount(); ++i) {
    SCOPED_TRACE(source_->scenePath(i));
    std::string error;
    engine::TemplateRef contents = source_->prepare(i, error);
    ASSERT_NE(contents, nullptr) << error;
    EXPECT_EQ(error, "");

    engine::World world;
    world.setSceneSource(source_);
    engine::Scene& scene = world.openScene(*contents, source_->sceneName(i), i, false);
    EXPECT_FALSE(scene.roots().empty());
  }
  EXPECT_EQ(data_.errors(), std::vector<std::string>{});
  EXPECT_EQ(data_.warnings(), std::vector<std::string>{});
}

TEST_F(ShippedBuild, TheBootSceneHoldsTheSceneLoader) {
  std::string error;
  engine::TemplateRef boot = source_->prepare(0, error);
  ASSERT_NE(boot, nullptr) << error;
  engine::World world;
  world.setSceneSource(source_);
  world.openScene(*boot, source_->sceneName(0), 0, false);
  EXPECT_EQ(world.findAll<Scripts::Managers::SceneLoader>().size(), 1u);
}

TEST(ShippedData, ValidatesWithoutAProblem) {
  sd_test::TempDataFolder data;
  std::ostringstream out, err;
  EXPECT_EQ(app::AppRunner::run({"--validate"}, out, err), app::AppRunner::ExitOk) << err.str();
  EXPECT_EQ(err.str(), "");
}

}  // namespace
