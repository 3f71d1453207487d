// The shipped levels side by side: once every piece has been taught, each later level is longer,
// has tougher numbered obstacles (their numbers add up to more) and more negative gate amounts;
// over the sequence the numbered obstacles and the loose colour pickups grow too, so the later
// brush models can be reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "combat/gate_controller.h"
#include "finish/end_game_controller.h"
#include "finish/end_game_obstacle.h"
#include "levels/level_session.h"
#include "pickups/collectable.h"

namespace {

struct LevelFigures {
  int level = 0;
  float track = 0;            // start to finish wall, world units
  int numbered = 0;           // numbered obstacles in the track
  int numberSum = 0;          // their numbers added up
  int toughestNumber = 0;
  float negativeAmounts = 0;  // negative gate start amounts added up, as a positive figure
  int loosePickups = 0;
};

LevelFigures figuresOf(int buildIndex) {
  LevelFigures f;
  f.level = buildIndex - 1;
  sd_test::LevelSession session(buildIndex);
  if (!session.booted() || !session.step()) return f;
  engine::World& world = session.world();
  EndGameController* finish = world.findFirstActive<EndGameController>();
  if (!finish) return f;
  f.track = finish->transform().position().z;
  for (EndGameObstacle* o : world.findAll<EndGameObstacle>(true)) {
    if (o->gameObject().isDescendantOf(&finish->gameObject())) continue;
    ++f.numbered;
    f.numberSum += o->EndGameObstacleNumber;
    f.toughestNumber = std::max(f.toughestNumber, o->EndGameObstacleNumber);
  }
  for (GateController* gate : world.findAll<GateController>(true))
    if (gate->SkillAmount() < 0) f.negativeAmounts -= gate->SkillAmount();
  f.loosePickups = static_cast<int>(world.findAll<Collectable>(true).size());
  return f;
}

constexpr int kFirstLevelWithEverything = 5;  // the first levels teach one piece at a time

TEST(LevelProgression, DifficultyGrowsFromLevelToLevel) {
  std::vector<LevelFigures> levels;
  for (int index : sd_test::shippedLevelIndices())
    if (index - 1 >= kFirstLevelWithEverything) levels.push_back(figuresOf(index));
  ASSERT_GE(levels.size(), 12u);

  for (std::size_t i = 1; i < levels.size(); ++i) {
    const LevelFigures& a = levels[i - 1];
    const LevelFigures& b = levels[i];
    SCOPED_TRACE("Level " + std::to_string(a.level) + " to Level " + std::to_string(b.level));
    EXPECT_GT(b.track, a.track) << "longer tracks";
    EXPECT_GT(b.numberSum, a.numberSum) << "tougher numbered obstacles";
    EXPECT_GE(b.toughestNumber, a.toughestNumber);
    EXPECT_GE(b.negativeAmounts, a.negativeAmounts) << "more negative gates";
  }
  EXPECT_GT(levels.back().negativeAmounts, levels.front().negativeAmounts);
  EXPECT_GT(levels.back().numbered, 2 * levels.front().numbered) << "more numbered obstacles";
  EXPECT_GT(levels.back().loosePickups, levels.front().loosePickups) << "more pickups for the bigger brushes";
}

}  // namespace
