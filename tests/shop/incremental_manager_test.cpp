// The upgrade shop: the price sequences of a new player, the growth steps at their boundaries, the
// price cap, the money paid, and the progress file after each purchase.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/event_manager.h"
#include "game/record/persist_data.h"
#include "platform/fx/haptics.h"
#include "support/channel_recorder.h"
#include "support/track_stage.h"
#include "shop/incremental_manager.h"

namespace {

// Rounds halves away from zero to two decimals, so prices kept at full precision can be compared
// with the tables: 62.5 * 1.25 = 78.125 becomes 78.13, while the next price still grows from
// 78.125.
float cents(float value) { return std::round(value * 100.0f) / 100.0f; }

class IncrementalManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    shop_ = stage_.world().createObject("Shop")->addComponent<IncrementalManager>();
    stage_.step();
  }
  // Fetches the record anew on each call. Tests drop the instance midway, so a reference held
  // across the drop would no longer stand for the current record.
  PersistData& data() { return PersistData::Instance(); }
  nlohmann::json savedRecord() {
    std::string bytes = stage_.data().read("Persist Tolvera");
    // rfind with position 0 tests the start of the text alone: a UTF-8 byte order mark is cut
    // there, and a file without one passes unchanged.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    return nlohmann::json::parse(bytes);
  }

  sd_test::TrackStage stage_;
  IncrementalManager* shop_ = nullptr;
};

// Both sequences grow by 1.25 up to 500 and by 1.1 above it. Bullet power goes 465.66, 582.08,
// 640.28 and so on to 937.44, which is still under its cap and so grows once more to 1031.18, then
// repeats. Income starts at 100 and comes to rest at 1055.93 in the same way.
TEST_F(IncrementalManagerTest, PricesOfANewPlayerFollowTheWorkedSequencesToTwoDecimals) {
  struct Case {
    const char* name;
    std::function<void(IncrementalManager&)> buy;
    std::function<float(const PersistData&)> price;
    std::vector<float> prices;  // the price of each purchase, then the fixed price
  };
  const std::vector<Case> cases = {
      {"bullet power", [](IncrementalManager& m) { m.IncreaseStamina(); },
       [](const PersistData& d) { return d.BulletPowerUpgradeCost; },
       {50, 62.5f, 78.13f, 97.66f, 122.07f, 152.59f, 190.73f, 238.42f, 298.02f, 372.53f, 465.66f, 582.08f, 640.28f,
        704.31f, 774.74f, 852.22f, 937.44f, 1031.18f, 1031.18f, 1031.18f}},
      {"income", [](IncrementalManager& m) { m.IncreaseIncome(); },
       [](const PersistData& d) { return d.IncomeUpgradeCost; },
       {100, 125, 156.25f, 195.31f, 244.14f, 305.18f, 381.47f, 476.84f, 596.05f, 655.65f, 721.22f, 793.34f, 872.67f,
        959.94f, 1055.93f, 1055.93f, 1055.93f}},
  };
  for (const Case& c : cases) {
    data().Clear();  // a new player for each upgrade
    PersistManager<PersistData>::DropInstance();
    // Covers a whole sequence with room to spare: at most 20 purchases, none dearer than about
    // 1056.
    data().Money = 1e6f;
    for (std::size_t i = 0; i < c.prices.size(); ++i) {
      // The price is read before the purchase, so the first entry is the starting price and the
      // repeated entries at the end show that it has stopped growing.
      EXPECT_FLOAT_EQ(cents(c.price(data())), c.prices[i]) << c.name << ", purchase " << i + 1;
      c.buy(*shop_);
    }
  }
}

// The price before growth picks the factor and is what the cap is compared with. 500.5 grows by
// 1.1 to 550.55, and 937.44 may overshoot a cap of 1000 because it was below the cap when paid.
TEST_F(IncrementalManagerTest, GrowthFactorFollowsThePriceJustPaid) {
  struct Case {
    float price;
    int cap;
    float next;
  };
  const Case cases[] = {
      {500, 1000, 625},        // 500 or less: 1.25
      {500.5f, 1000, 550.55f}, // above 500: 1.1
      {1089, 5000, 1143.45f},  // above 1000: 1.05
      {20000, 50000, 21000},   // 20000 is not above 20000
      {25000, 50000, 25500},   // above 20000: 1.02
      {937.44f, 1000, 1031.184f},  // just below the cap: one more step past it
      {1000, 1000, 1000},      // at the cap: fixed
      {1031.18f, 1000, 1031.18f},
  };
  for (const Case& c : cases) {
    // A local copy, because Purchase writes the next price and level back through its arguments.
    float price = c.price;
    int level = 1;
    shop_->Purchase(c.cap, price, level);
    EXPECT_NEAR(price, c.next, 0.01f) << "price " << c.price << " cap " << c.cap;
    EXPECT_EQ(level, 2);
  }
}

TEST_F(IncrementalManagerTest, MoneyFallsByThePriceBeforeGrowthAndAFixedPriceStillBuysALevel) {
  data().Money = 3000;
  data().BulletPowerUpgradeCost = 937.44f;
  data().BulletPowerLevel = 17;
  data().BulletPower = 17;

  shop_->IncreaseStamina();
  EXPECT_FLOAT_EQ(data().Money, 3000 - 937.44f);
  EXPECT_NEAR(data().BulletPowerUpgradeCost, 1031.18f, 0.01f);
  EXPECT_EQ(data().BulletPowerLevel, 18);
  EXPECT_FLOAT_EQ(data().BulletPower, 18);

  // Takes the stored values after the first purchase, so the second is checked against the exact
  // price and not the rounded 1031.18.
  const float fixed = data().BulletPowerUpgradeCost;
  const float before = data().Money;
  shop_->IncreaseStamina();
  EXPECT_FLOAT_EQ(data().BulletPowerUpgradeCost, fixed) << "past the cap the price stays";
  EXPECT_FLOAT_EQ(data().Money, before - fixed);
  EXPECT_EQ(data().BulletPowerLevel, 19);
  EXPECT_FLOAT_EQ(data().BulletPower, 19);
}

// Prices of 50 and then 100 take the money from 1000 to 950 and 850. The bullet power checks at
// the end would catch an upgrade that writes to another's fields.
TEST_F(IncrementalManagerTest, EachUpgradeRaisesItsOwnFieldsOnly) {
  data().Money = 1000;
  shop_->IncreaseSpeed();
  EXPECT_EQ(data().SpeedLevel, 2);
  EXPECT_FLOAT_EQ(data().Speed, 11);
  EXPECT_FLOAT_EQ(data().SpeedUpgradeCost, 62.5f);
  EXPECT_FLOAT_EQ(data().Money, 950);
  shop_->IncreaseIncome();
  EXPECT_EQ(data().IncomeLevel, 2);
  EXPECT_FLOAT_EQ(data().Income, 6);
  EXPECT_FLOAT_EQ(data().IncomeUpgradeCost, 125);
  EXPECT_FLOAT_EQ(data().Money, 850);
  EXPECT_EQ(data().BulletPowerLevel, 1);
  EXPECT_FLOAT_EQ(data().BulletPower, 1);
  EXPECT_FLOAT_EQ(data().BulletPowerUpgradeCost, 50);
}

// The shop does not guard (the HUD's button state is the check): a purchase with too little
// money leaves it negative, and the save keeps what the HUD shows.
TEST_F(IncrementalManagerTest, APurchaseWithoutEnoughMoneyLeavesTheMoneyNegative) {
  data().Money = 20;
  shop_->IncreaseStamina();
  EXPECT_FLOAT_EQ(data().Money, -30);
  // Dropping the instance makes the next data() call show what was saved, not what was left in
  // memory.
  PersistData::DropInstance();
  EXPECT_FLOAT_EQ(data().Money, -30) << "as saved";
}

// A level at the top of its range stays there instead of wrapping.
TEST_F(IncrementalManagerTest, AnUpgradeLevelAtTheTopStaysThere) {
  data().Money = 1000;
  // The largest 32-bit int: one more would overflow, which is undefined for signed integers.
  data().IncomeLevel = 2147483647;
  data().MaxIncomeLevel = 2147483647;
  shop_->IncreaseIncome();
  EXPECT_EQ(data().IncomeLevel, 2147483647);
}

TEST_F(IncrementalManagerTest, APurchaseAnnouncesTheUpgradeThenSavesTheWholeRecord) {
  auto* recorder = stage_.world().createObject("Recorder")->addComponent<sd_test::ChannelRecorder>();
  data().Money = 120;
  // With no file beforehand, the one found later must come from this purchase.
  ASSERT_FALSE(stage_.data().exists("Persist Tolvera"));

  shop_->IncreaseIncome();
  EXPECT_EQ(recorder->count("OnIncrementalUpgrade"), 1);
  EXPECT_EQ(stage_.haptics().count(engine::HapticImpact::Medium), 1);
  ASSERT_TRUE(stage_.data().exists("Persist Tolvera"));
  nlohmann::json saved = savedRecord();
  EXPECT_FLOAT_EQ(saved["Money"].get<float>(), 20);
  EXPECT_EQ(saved["IncomeLevel"].get<int>(), 2);
  EXPECT_FLOAT_EQ(saved["IncomeUpgradeCost"].get<float>(), 125);
  EXPECT_FLOAT_EQ(saved["Income"].get<float>(), 6);
  // Counts the fields of the whole record, not just those the purchase changed, so a field added
  // to or removed from the record changes this number.
  EXPECT_EQ(saved.size(), 24u);
}

}  // namespace
