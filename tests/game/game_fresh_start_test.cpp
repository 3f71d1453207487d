// The one fresh start of the process-wide state: data folder, services, registries and the game's
// own state, as every run and every simulated restart uses it.
#include "game/game_fresh_start.h"

#include <gtest/gtest.h>

#include "game/event_manager.h"
#include "game/record/persist_data.h"
#include "game/play_state.h"
#include "platform/core/type_registry.h"
#include "platform/services/data_folder.h"
#include "platform/ui/method_registry.h"
#include "support/temp_data_folder.h"

namespace {

TEST(GameFreshStart, PutsTheFolderTheRegistriesAndTheGameStateBackToANewRunsOnes) {
  sd_test::TempDataFolder fresh;
  sd_test::TempDataFolder played;  // the folder in use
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
  folder.write("file", "not a folder");
  PlayState::Current = PlayerStates::Run;
  EXPECT_FALSE(engine::startFresh(gameFreshStart(folder.file("file"))));
  EXPECT_EQ(PlayState::Current, PlayerStates::Run);
  EXPECT_NE(engine::DataFolder::problem().find("could not be created"), std::string::npos) << "the reason, for the caller's one line";
  PlayState::Current = PlayerStates::Idle;
}

TEST(GameFreshStart, WithoutAFolderKeepsTheOneInUse) {
  sd_test::TempDataFolder folder;
  PlayState::Current = PlayerStates::Paint;
  ASSERT_TRUE(engine::startFresh(gameFreshStart()));
  EXPECT_EQ(engine::DataFolder::get(), folder.path());
  EXPECT_EQ(PlayState::Current, PlayerStates::Idle);
}

// Subscribers left by a run whose world was not torn down (a component never disabled) must not
// hear the next run's announcements.
TEST(GameFreshStart, EmptiesTheAnnouncementChannels) {
  sd_test::TempDataFolder folder;
  struct Listener {
    int wins = 0;
    float skill = 0;
    void onWin() { ++wins; }
    void onSkill(SkillTypes, float amount) { skill = amount; }
  } listener;
  EventManager::OnGameWin.subscribe(&listener, &Listener::onWin);
  EventManager::OnUseSkill.subscribe(&listener, &Listener::onSkill);

  ASSERT_TRUE(engine::startFresh(gameFreshStart()));
  EXPECT_FALSE(EventManager::OnGameWin.hasSubscribers());
  EXPECT_FALSE(EventManager::OnUseSkill.hasSubscribers());
  EventManager::OnGameWin.raise();
  EventManager::OnUseSkill.raise(SkillTypes{}, 3.0f);
  EXPECT_EQ(listener.wins, 0);
  EXPECT_EQ(listener.skill, 0);
}

// The test rigs start like the game: a test's data folder is put in use through the same fresh
// start, and its end runs it again, so no test sees what the one before it left.
TEST(GameFreshStart, ATestsDataFolderStartsAndEndsAsTheGameStarts) {
  struct Listener {
    void onWin() {}
  } listener;
  PlayState::Current = PlayerStates::Dead;
  EventManager::OnGameWin.subscribe(&listener, &Listener::onWin);
  {
    sd_test::TempDataFolder folder;
    EXPECT_EQ(engine::DataFolder::get(), folder.path());
    EXPECT_EQ(PlayState::Current, PlayerStates::Idle);
    EXPECT_FALSE(EventManager::OnGameWin.hasSubscribers());
    EXPECT_NE(engine::TypeRegistry::global().findComponent("PlayerController"), nullptr);
    PlayState::Current = PlayerStates::Finish;
    EventManager::OnGameWin.subscribe(&listener, &Listener::onWin);
  }
  EXPECT_EQ(PlayState::Current, PlayerStates::Idle);
  EXPECT_FALSE(EventManager::OnGameWin.hasSubscribers());
}

}  // namespace
