// The one fresh start of the process-wide state: data folder, services, registries and the game's
// own state, as every run and every simulated restart uses it.
#include "core/game_fresh_start.h"

#include <gtest/gtest.h>

#include "core/persist_data.h"
#include "core/play_state.h"
#include "platform/core/type_registry.h"
#include "platform/services/data_folder.h"
#include "platform/ui/method_registry.h"
#include "support/temp_data_folder.h"

namespace {

TEST(GameFreshStart, PutsTheFolderTheRegistriesAndTheGameStateBackToANewRunsOnes) {
  sd_test::TempDataFolder fresh;
  sd_test::TempDataFolder played;  // the folder in use
  // 500 and Dead differ from what a new run starts with, so the checks below fail if either one
  // survives the fresh start.
  PersistData::Instance().Money = 500;
  PlayState::Current = PlayerStates::Dead;

  ASSERT_TRUE(engine::startFresh(gameFreshStart(fresh.path())));
  EXPECT_EQ(engine::DataFolder::get(), fresh.path());
  EXPECT_EQ(PlayState::Current, PlayerStates::Idle);
  EXPECT_EQ(PersistData::Instance().Money, 0) << "the record is read again, from the new folder";
  EXPECT_NE(engine::TypeRegistry::global().findComponent("PlayerController"), nullptr);
  EXPECT_NE(engine::TypeRegistry::global().findComponent("Button"), nullptr) << "the engine's types too";
  EXPECT_TRUE(engine::MethodRegistry::has("IncreaseStamina"));
}

TEST(GameFreshStart, AFolderThatCannotBeUsedTouchesNothingElse) {
  sd_test::TempDataFolder folder;
  // An ordinary file already has this path, so no folder can be created there.
  folder.write("file", "not a folder");
  // Run differs from the Idle that a successful fresh start sets, so a reset made before the
  // folder was checked would show.
  PlayState::Current = PlayerStates::Run;
  EXPECT_FALSE(engine::startFresh(gameFreshStart(folder.file("file"))));
  EXPECT_EQ(PlayState::Current, PlayerStates::Run);
  EXPECT_NE(engine::DataFolder::problem().find("could not be created"), std::string::npos) << "the reason, for the caller's one line";
  // The failed start leaves Run in process-wide state, so the test sets it back to Idle for the
  // tests that follow.
  PlayState::Current = PlayerStates::Idle;
}

TEST(GameFreshStart, WithoutAFolderKeepsTheOneInUse) {
  sd_test::TempDataFolder folder;
  // Any state but Idle would do: it proves that the game state is reset even though the data
  // folder stays.
  PlayState::Current = PlayerStates::Paint;
  ASSERT_TRUE(engine::startFresh(gameFreshStart()));
  EXPECT_EQ(engine::DataFolder::get(), folder.path());
  EXPECT_EQ(PlayState::Current, PlayerStates::Idle);
}

}  // namespace
