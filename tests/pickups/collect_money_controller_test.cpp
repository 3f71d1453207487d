// Money pickups: what a contact pays, the burst it leaves, and paying only once.
#include <gtest/gtest.h>

#include <string>

#include "game/game_layers.h"
#include "game/record/persist_data.h"
#include "pickups/collect_money_controller.h"
#include "platform/ui/text_mesh.h"
#include "player/player_controller.h"
#include "support/case_name.h"
#include "support/channel_log.h"
#include "support/track_stage.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Only z is non-zero, so a burst made at the world origin would fail the z check. The burst is
// expected 0.2 above this point, at (0, 0.2, 0.2).
constexpr Vec3 kMoneyAt{0, 0, 0.2f};

class MoneyTest : public testing::Test {
 protected:
  void SetUp() override {
    stage_.spawn("prefabs/fx/particle_manager.json");
    log_ = stage_.world().createObject("Log")->addComponent<sd_test::ChannelLog>();
    // The balance lives behind a global Instance(), so each test sets it before any contact; 100
    // makes 105 mean exactly one payment of 5.
    PersistData::Instance().Money = 100;
  }
  sd_test::TrackStage stage_;
  sd_test::ChannelLog* log_ = nullptr;
};

struct MoneyCase {
  const char* prefab;
  float money;          // persisted money after the contact
  int incomeChanges;    // OnIncomeChange raises
  float inLevelMoney;   // the player's in-level winnings after it
};

void PrintTo(const MoneyCase& c, std::ostream* out) { *out << c.prefab; }

// MoneyTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface rather than TestWithParam.
class MoneyKinds : public MoneyTest, public testing::WithParamInterface<MoneyCase> {};

TEST_P(MoneyKinds, ThePlayerIsPaidOnceAndABurstShowsTheIncome) {
  const MoneyCase& c = GetParam();
  GameObject& player = stage_.addPlayer();
  GameObject* money = stage_.spawn(c.prefab, kMoneyAt);
  // The handle is taken while the pickup is alive: the step below destroys it, and the raw pointer
  // must not be used after that.
  engine::Handle<GameObject> moneyHandle = money->handle();
  stage_.step();

  // Plain money takes the persisted balance from 100 to 105 and raises the channel once. End-game
  // money leaves it at 100 with no raise and adds 5 + 7 = 12 to the player's in-level winnings
  // instead.
  EXPECT_FLOAT_EQ(PersistData::Instance().Money, c.money);
  EXPECT_EQ(log_->count("OnIncomeChange"), c.incomeChanges);
  EXPECT_FLOAT_EQ(player.getComponent<PlayerController>()->InGameMoney(), c.inLevelMoney);
  EXPECT_FALSE(moneyHandle) << "the pickup is gone at the end of the frame";
  std::vector<GameObject*> bursts = stage_.objectsNamed("Money Burst");
  ASSERT_EQ(bursts.size(), 1u);
  const Vec3 burstAt = bursts[0]->transform().position();
  EXPECT_FLOAT_EQ(burstAt.x, kMoneyAt.x);
  EXPECT_FLOAT_EQ(burstAt.y, kMoneyAt.y + 0.2f);
  EXPECT_FLOAT_EQ(burstAt.z, kMoneyAt.z);
  EXPECT_EQ(bursts[0]->getComponentInChildren<engine::TextMesh>()->text(), "+5$") << "the income, whatever was paid";

  // Further frames with the player still in place would reveal a second payment.
  stage_.step(5);
  EXPECT_FLOAT_EQ(PersistData::Instance().Money, c.money);
}

// Level 1 pays end-game money with 7 on top of the income of 5.
INSTANTIATE_TEST_SUITE_P(Pickups, MoneyKinds,
                         testing::Values(MoneyCase{"prefabs/pickups/money.json", 105, 1, 0},
                                         MoneyCase{"prefabs/pickups/end_game_money.json", 100, 0, 12}),
                         [](const testing::TestParamInfo<MoneyCase>& p) {
                           // For example "prefabs/pickups/end_game_money.json" is cut to
                           // "end_game_money" before caseName, because gtest does not accept
                           // slashes or dots in test names.
                           std::string file = p.param.prefab;
                           file = file.substr(file.rfind('/') + 1);
                           return sd_test::caseName(file.substr(0, file.rfind('.')));
                         });

// Both bodies overlap the pickup in the same contact pass, before it is removed at the end of the
// frame. A payment per contact would give 110 and two bursts.
TEST_F(MoneyTest, TwoContactsInOneFramePayOnce) {
  stage_.spawn("prefabs/pickups/money.json", kMoneyAt);
  stage_.probe(GameLayers::Player, kMoneyAt + Vec3{0.2f, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, "Body A");
  stage_.probe(GameLayers::Player, kMoneyAt + Vec3{-0.2f, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, "Body B");
  stage_.step(2);
  EXPECT_FLOAT_EQ(PersistData::Instance().Money, 105);
  EXPECT_EQ(log_->count("OnIncomeChange"), 1);
  EXPECT_EQ(stage_.countObjects("Money Burst"), 1);
}

// The probe is on the Player layer, so it passes the layer check, but there is no PlayerController
// to credit.
TEST_F(MoneyTest, EndGameMoneyTouchedByABodyWithoutAPlayerPaysNothingButStillGoes) {
  stage_.spawn("prefabs/pickups/end_game_money.json", kMoneyAt);
  stage_.probe(GameLayers::Player, kMoneyAt + Vec3{0, 0.5f, 0}, {0.5f, 0.5f, 0.5f});
  stage_.step();
  EXPECT_FLOAT_EQ(PersistData::Instance().Money, 100);
  EXPECT_EQ(stage_.countObjects("End Game Money"), 0);
}

TEST_F(MoneyTest, OtherLayersAreIgnored) {
  GameObject* money = stage_.spawn("prefabs/pickups/money.json", kMoneyAt);
  stage_.probe(GameLayers::Bullet, kMoneyAt + Vec3{0, 0.5f, 0});
  stage_.step(2);
  // Reading the component through the raw pointer is valid only because an ignored contact leaves
  // the pickup alive.
  EXPECT_FALSE(money->getComponent<CollectMoneyController>()->IsHit());
  EXPECT_FLOAT_EQ(PersistData::Instance().Money, 100);
  EXPECT_EQ(stage_.countObjects("Money Burst"), 0);
}

}  // namespace
