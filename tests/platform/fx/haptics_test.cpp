// Haptic taps: counted and logged per frame, muted by the one switch, handed to the backend.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/world.h"
#include "platform/fx/haptics.h"

namespace {

using namespace engine;

constexpr float kHapticsDt = 1.0f / 60.0f;

TEST(Haptics, TapsAreCountedPerKindAndLoggedWithTheirFrame) {
  World w;
  Haptics& h = w.system<Haptics>();
  // Moves the world from frame 0 to frame 1, so the soft taps are logged under 1 and the later two
  // under 2.
  w.step(kHapticsDt);
  h.soft();
  h.soft();
  w.step(kHapticsDt);
  h.medium();
  h.heavy();
  EXPECT_EQ(h.count(HapticImpact::Soft), 2);
  EXPECT_EQ(h.count(HapticImpact::Medium), 1);
  EXPECT_EQ(h.count(HapticImpact::Heavy), 1);
  EXPECT_EQ(h.totalCount(), 4);
  const std::vector<Haptics::Entry> expected{
      {1, HapticImpact::Soft}, {1, HapticImpact::Soft}, {2, HapticImpact::Medium}, {2, HapticImpact::Heavy}};
  EXPECT_EQ(h.log(), expected);
}

TEST(Haptics, TheLogKeepsOnlyTheLatestTapsWhileTheCountsGoOn) {
  World w;
  Haptics& h = w.system<Haptics>();
  // Fills the log exactly to its limit, all in frame 0, so the heavy tap in frame 1 has to push
  // out one old entry.
  for (std::size_t i = 0; i < Haptics::kLogLimit; ++i) h.soft();
  w.step(kHapticsDt);
  h.heavy();
  const std::vector<Haptics::Entry> log = h.log();
  ASSERT_EQ(log.size(), Haptics::kLogLimit);
  EXPECT_EQ(log.back(), (Haptics::Entry{1, HapticImpact::Heavy}));
  EXPECT_EQ(log.front(), (Haptics::Entry{0, HapticImpact::Soft}));
  // The total counts the dropped tap too, so it ends one above the log's size.
  EXPECT_EQ(h.totalCount(), static_cast<int>(Haptics::kLogLimit) + 1);
}

TEST(Haptics, TheSwitchMutesEveryKindAndTheBackendHearsOnlyPlayedTaps) {
  World w;
  Haptics& h = w.system<Haptics>();
  std::vector<HapticImpact> rumbled;
  h.setBackend([&](HapticImpact k) { rumbled.push_back(k); });
  EXPECT_TRUE(h.enabled());

  h.setEnabled(false);
  h.soft();
  h.medium();
  h.heavy();
  // Muted taps go to their own counter and reach neither the total, the log nor the backend.
  EXPECT_EQ(h.totalCount(), 0);
  EXPECT_EQ(h.mutedCount(), 3);
  EXPECT_TRUE(h.log().empty());
  EXPECT_TRUE(rumbled.empty());

  h.setEnabled(true);
  h.medium();
  EXPECT_EQ(h.count(HapticImpact::Medium), 1);
  // Only the tap made after switching back on arrives; the three muted ones are not replayed.
  EXPECT_EQ(rumbled, std::vector<HapticImpact>{HapticImpact::Medium});
}

TEST(Haptics, ClearingTheRecordKeepsTheSwitch) {
  World w;
  Haptics& h = w.system<Haptics>();
  // One played tap and one muted tap make both counters non-zero before the clear.
  h.heavy();
  h.setEnabled(false);
  h.heavy();
  h.clearRecord();
  EXPECT_EQ(h.totalCount(), 0);
  EXPECT_EQ(h.mutedCount(), 0);
  EXPECT_TRUE(h.log().empty());
  EXPECT_FALSE(h.enabled());
  EXPECT_STREQ(hapticImpactName(HapticImpact::Heavy), "heavy");
}

}  // namespace
