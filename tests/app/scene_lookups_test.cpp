// The window's per-scene look-ups give what a walk of the scene gives, frame after frame: the
// first active player through deactivation, destruction, a scene replaced and a scene joined, and
// whether a settings panel is open.
#include <gtest/gtest.h>

#include <memory>

#include "app/runners/scene_lookups.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "player/player_controller.h"
#include "support/player_rig.h"
#include "support/temp_data_folder.h"
#include "ui/settings_view_panel.h"

namespace {

// A scene of a level root holding a parked (inactive) player, the playing one, and a settings
// panel with its (hidden) panel object.
engine::Scene& openLevel(engine::World& world, bool additive = false) {
  engine::FunctionTemplate level("Level", [](engine::World& w, engine::GameObject* root) {
    engine::GameObject* parked = w.createObject("Parked", root);
    parked->addComponent<PlayerController>();
    parked->setActive(false);
    w.createObject("Player", root)->addComponent<PlayerController>();
    engine::GameObject* hud = w.createObject("HUD", root);
    engine::GameObject* panel = w.createObject("SettingsPanel", hud);
    panel->setActive(false);
    sd_test::setFields(*hud->addComponent<SettingsViewPanel>(), {{"_panel", {{"ref", "panel"}}}}, {{"panel", panel}});
    return root;
  });
  return world.openScene(level, "Level", 1, additive);
}

engine::GameObject* object(engine::World& world, const char* name) { return world.findObject(name); }

TEST(SceneLookups, FindTheFirstActivePlayerAsAWalkOfTheSceneDoes) {
  sd_test::registerAllTypes();
  sd_test::TempDataFolder data;
  engine::World world;
  app::SceneLookups lookups(world);
  EXPECT_EQ(lookups.player(), nullptr);  // nothing loaded yet

  openLevel(world);
  PlayerController* first = world.findFirstActive<PlayerController>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(lookups.player(), first);
  EXPECT_EQ(&first->gameObject(), object(world, "Player"));

  // The parked one becomes the first active; then none is active.
  object(world, "Parked")->setActive(true);
  EXPECT_EQ(lookups.player(), world.findFirstActive<PlayerController>());
  EXPECT_NE(lookups.player(), first);
  object(world, "Parked")->setActive(false);
  object(world, "Player")->setActive(false);
  EXPECT_EQ(lookups.player(), nullptr);
  object(world, "Player")->setActive(true);

  // A scene replaced: the new scene's player, never the one that went with the old.
  openLevel(world);
  ASSERT_NE(world.findFirstActive<PlayerController>(), nullptr);
  EXPECT_EQ(lookups.player(), world.findFirstActive<PlayerController>());

  // The player destroyed: gone at the end of the frame, and the look-up says so.
  world.destroy(object(world, "Player"));
  world.step(1.0f / 60);
  EXPECT_EQ(world.findFirstActive<PlayerController>(), nullptr);
  EXPECT_EQ(lookups.player(), nullptr);

  // A scene joined: its player is found.
  openLevel(world, true);
  ASSERT_NE(world.findFirstActive<PlayerController>(), nullptr);
  EXPECT_EQ(lookups.player(), world.findFirstActive<PlayerController>());
}

TEST(SceneLookups, TellWhetherASettingsPanelIsOpenInAnyLoadedScene) {
  sd_test::registerAllTypes();
  sd_test::TempDataFolder data;
  engine::World world;
  app::SceneLookups lookups(world);
  EXPECT_FALSE(lookups.dialogOpen());
  openLevel(world);
  auto* view = object(world, "HUD")->getComponent<SettingsViewPanel>();
  EXPECT_FALSE(lookups.dialogOpen());
  view->Open();
  EXPECT_TRUE(lookups.dialogOpen());
  object(world, "HUD")->setActive(false);  // a panel on an inactive HUD is no dialog
  EXPECT_FALSE(lookups.dialogOpen());
  object(world, "HUD")->setActive(true);
  view->Close();
  EXPECT_FALSE(lookups.dialogOpen());

  // The panel of a scene loaded in place of the first.
  openLevel(world);
  EXPECT_FALSE(lookups.dialogOpen());
  object(world, "HUD")->getComponent<SettingsViewPanel>()->Open();
  EXPECT_TRUE(lookups.dialogOpen());
}

}  // namespace
