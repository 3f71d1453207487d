// The income pop-up ring beside the player: the text set at game start, a pop-up shown per money
// event for 0.75 s and then returned to the back, and a money event with every pop-up in use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/event_manager.h"
#include "game/record/persist_data.h"
#include "platform/ui/text_mesh.h"
#include "support/track_stage.h"
#include "effects/particle_pool.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Away from the origin, so a pop-up placed at a fixed world position instead of beside the player
// would fail.
constexpr Vec3 kPlayerAt{1.5f, -0.482f, 12};

// A pop-up can be reached in two ways. popup(i) is the pool object's child number i, whose place
// does not change, while IncomeParticles() is the ring of pop-ups free to be shown: a money event
// takes the front one out, and it rejoins at the back when its time is up.
class ParticlePoolTest : public testing::Test {
 protected:
  void SetUp() override {
    pool_ = stage_.spawn("prefabs/fx/income_popups.json")->getComponent<ParticlePool>();
    player_ = &stage_.addPlayer(kPlayerAt);
    stage_.step();  // start: the pool finds the player
  }
  std::vector<std::string> ringNames() {
    std::vector<std::string> names;
    for (const auto& p : pool_->IncomeParticles()) names.push_back(p->name());
    return names;
  }
  // The argument true makes the search include inactive objects. Pop-ups at rest are inactive, and
  // their text has to be readable too.
  std::string textOf(GameObject* popup) { return popup->getComponentInChildren<engine::TextMesh>(true)->text(); }
  GameObject* popup(int i) { return pool_->gameObject().child(static_cast<std::size_t>(i)); }
  void moneyEvent() { EventManager::OnIncomeChange.raise(); }

  sd_test::TrackStage stage_;
  ParticlePool* pool_ = nullptr;
  GameObject* player_ = nullptr;
};

TEST_F(ParticlePoolTest, GameStartWritesTheIncomeOnEveryPopup) {
  // The income is set before the run starts because game start is when the pool reads it. The
  // change to 8.25 further down comes too late for this run.
  PersistData::Instance().Income = 5;
  stage_.startRun();
  EXPECT_FLOAT_EQ(pool_->IncomeAmount(), 5);
  ASSERT_EQ(pool_->IncomeParticles().size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(textOf(popup(i)), "5.0$") << i;

  PersistData::Instance().Income = 8.25f;
  moneyEvent();
  EXPECT_EQ(textOf(popup(0)), "5.0$") << "the text is taken once per run";
}

TEST_F(ParticlePoolTest, AMoneyEventShowsTheFrontPopupBesideThePlayerForThreeQuartersOfASecond) {
  EXPECT_FALSE(popup(0)->activeSelf());
  moneyEvent();
  EXPECT_TRUE(popup(0)->activeSelf());
  const Vec3 at = popup(0)->transform().position();
  const Vec3 expected = player_->transform().position() + Vec3{1, 0.5f, 0};
  EXPECT_FLOAT_EQ(at.x, expected.x);
  EXPECT_FLOAT_EQ(at.y, expected.y);
  EXPECT_FLOAT_EQ(at.z, expected.z);
  EXPECT_EQ(pool_->IncomeParticles().size(), 5u);

  // 0.75 s is 45 frames. After 44 the pop-up is still shown, and after 46 it has gone.
  stage_.step(44);
  EXPECT_TRUE(popup(0)->activeSelf());
  stage_.step(2);
  EXPECT_FALSE(popup(0)->activeSelf());
  EXPECT_EQ(ringNames().back(), "Income Popup 0");
}

TEST_F(ParticlePoolTest, PopupsGoRoundTheRingInTheOrderTheyWereShown) {
  moneyEvent();
  // The second pop-up starts 0.1 s after the first, so they end at about 0.75 s and 0.85 s. The
  // checks at 0.8 s and 0.9 s fall after each of those ends.
  stage_.stepSeconds(0.1f);
  moneyEvent();
  EXPECT_TRUE(popup(0)->activeSelf());
  EXPECT_TRUE(popup(1)->activeSelf()) << "two events 0.1 s apart show two pop-ups";
  stage_.stepSeconds(0.7f);
  EXPECT_FALSE(popup(0)->activeSelf());
  EXPECT_TRUE(popup(1)->activeSelf());
  stage_.stepSeconds(0.1f);
  EXPECT_EQ(ringNames(), (std::vector<std::string>{"Income Popup 2", "Income Popup 3", "Income Popup 4", "Income Popup 5",
                                                   "Income Popup 0", "Income Popup 1"}));
}

TEST_F(ParticlePoolTest, WithEveryPopupInUseAMoneyEventShowsNothing) {
  // All six events come without a step between them, so no pop-up can return before the ring is
  // empty.
  for (int i = 0; i < 6; ++i) moneyEvent();
  EXPECT_TRUE(pool_->IncomeParticles().empty());
  moneyEvent();  // nothing left to show: no pop-up, and the ring stays as it is
  EXPECT_TRUE(pool_->IncomeParticles().empty());
  stage_.stepSeconds(0.8f);
  EXPECT_EQ(pool_->IncomeParticles().size(), 6u) << "the six that were shown came back, and no other";
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(popup(i)->activeSelf());
  // The six returned in the order they were shown, so pop-up 0 is at the front again.
  moneyEvent();
  EXPECT_TRUE(popup(0)->activeSelf());
}

TEST_F(ParticlePoolTest, StopsListeningWhenDisabled) {
  pool_->setEnabled(false);
  // This also shows that the pool was the event's only subscriber in this scene, although a player
  // is present.
  EXPECT_FALSE(EventManager::OnIncomeChange.hasSubscribers());
  moneyEvent();
  EXPECT_FALSE(popup(0)->activeSelf());
}

}  // namespace
