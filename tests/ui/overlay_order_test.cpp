// Dialogs cover the world, its labels included: every canvas the player carries for its world
// labels ("Lv. n" under the player) sorts below the HUD, whose settings panel dims the screen, and
// below the end screen.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/player_rig.h"

namespace {

// The sorting orders of every Canvas in a prefab file, with the name of its object.
std::vector<std::pair<std::string, int>> canvases(const std::string& prefab) {
  std::ifstream in(sd_test::assetRoot() + "/" + prefab);
  const nlohmann::json root = nlohmann::json::parse(in)["prefab"];
  std::vector<std::pair<std::string, int>> out;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
    for (const auto& c : o.value("components", nlohmann::json::array()))
      if (c["type"] == "Canvas") out.emplace_back(o.value("name", "?"), c.value("sortingOrder", 0));
    for (const auto& child : o.value("children", nlohmann::json::array())) walk(child);
  };
  walk(root);
  return out;
}

TEST(OverlayOrder, ThePlayersLabelsSortBelowEveryDialog) {
  const auto labels = canvases("prefabs/player/player.json");
  ASSERT_FALSE(labels.empty());
  for (const char* dialog : {"prefabs/ui/hud.json", "prefabs/ui/end_screen.json"})
    for (const auto& [dialogName, dialogOrder] : canvases(dialog))
      for (const auto& [labelName, labelOrder] : labels)
        EXPECT_LT(labelOrder, dialogOrder) << labelName << " would be drawn over " << dialogName << " (" << dialog << ")";
}

}  // namespace
