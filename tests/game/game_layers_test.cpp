// The game's layer names and numbers against the project's layer file: the code and the file
// must never disagree on a number, and the file names no layer the game has not named.
#include <gtest/gtest.h>

#include <string>

#include "game/game_layers.h"
#include "platform/physics/layer_settings.h"
#include "platform/physics/layer_settings_loader.h"
#include "source_tree.h"

namespace {

TEST(GameLayers, MatchTheProjectsLayerFile) {
  const engine::LayerSettingsLoad load = engine::loadLayerSettings(std::string(SD_SOURCE_ASSET_DIR) + "/project/layers.json");
  ASSERT_TRUE(load.settings) << load.error;
  const engine::LayerSettings& file = *load.settings;
  int named = 0;
  for (int layer = 0; layer < engine::LayerSettings::kLayerCount; ++layer)
    if (!file.name(layer).empty()) ++named;
  EXPECT_EQ(named, static_cast<int>(GameLayers::kNamed.size())) << "the file and the game name different sets of layers";
  for (const auto& [layer, name] : GameLayers::kNamed) {
    EXPECT_EQ(file.name(layer), name) << "layer " << layer;
    EXPECT_EQ(file.layerOf(name), layer) << name;
  }
}

}  // namespace
