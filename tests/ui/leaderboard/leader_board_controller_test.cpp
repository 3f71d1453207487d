// The leaderboard on the real end-screen prefab (6 rows): rank numbers around the stored rank, the
// player's row and its count, names used once, and what happens when the names run out.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/event_manager.h"
#include "game/record/persist_data.h"
#include "platform/anim/animator.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/widget.h"
#include "support/track_stage.h"
#include "ui/leaderboard/leader_board_controller.h"
#include "ui/leaderboard/leaderboard_names.h"

namespace {

using engine::GameObject;

// Each test calls open() with a rank, drives the controller or raises the win event, steps the
// stage, then reads the texts back as a player would see them. The accessors go through screen_,
// which is null until open() and stale once the screen is destroyed, so call open() first and
// again after each destroy.
class LeaderBoardTest : public testing::Test {
 protected:
  // The rank is stored before the prefab is spawned, so whatever the screen reads as it comes up
  // already sees this case's rank.
  void open(int rank) {
    PersistData::Instance().CurrentPlayerRank = rank;
    screen_ = stage_.spawn("prefabs/ui/end_screen.json");
    stage_.step();
  }
  LeaderBoardController& board() { return *screen_->getComponent<LeaderBoardController>(); }
  engine::Animator& animator() { return *screen_->getComponent<engine::Animator>(); }
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (const auto& t : board().UserTexts()) out.push_back(t->text());
    return out;
  }
  // Found by object name, not through screen_, and the first match is taken: two live screens
  // would make the answer ambiguous. at(0) throws if there is no such object.
  std::string playerRow() { return stage_.objectsNamed("PlayerRow").at(0)->getComponent<engine::Text>()->text(); }
  // "#998" of "#998 Anna Hartley".
  static std::string rankOf(const std::string& row) { return row.substr(0, row.find(' ')); }
  // With no space in the row, npos + 1 wraps to 0 and the whole row comes back.
  static std::string nameOf(const std::string& row) { return row.substr(row.find(' ') + 1); }

  sd_test::TrackStage stage_;
  GameObject* screen_ = nullptr;
};

TEST(LeaderboardNames, NinetyDifferentFirstAndLastNames) {
  const auto& table = LeaderboardNames::table();
  std::set<std::string_view> distinct(table.begin(), table.end());
  EXPECT_EQ(distinct.size(), 90u);
  // Both parts need at least two characters: "Anna Hartley" has its space at 4 and 12 - 4 - 1 = 7
  // characters after it. The ASSERT must come first, as the later sums mean nothing with npos.
  for (std::string_view name : table) {
    const std::size_t space = name.find(' ');
    ASSERT_NE(space, std::string_view::npos) << name;
    EXPECT_GT(space, 1u) << name;
    EXPECT_GT(name.size() - space - 1, 1u) << name;
  }
}

TEST_F(LeaderBoardTest, RowsCountFromTwoBelowTheStoredRankOrFromTwoForTheTopRanks) {
  struct Case {
    int rank;
    std::vector<std::string> ranks;
    std::string playerRow;  // after PlayLeaderAnim, LastPlayerOrder 1010 from the prefab
    bool firstPlace;
  };
  // Ranks 3 and 2 are the two sides of the switch. From 3 up, the first row is rank - 2 (1000
  // gives 998), which puts the stored rank in the third row; for 1 and 2 the player holds "#1", so
  // the rows start at "#2".
  const std::vector<Case> cases = {
      {3, {"#1", "#2", "#3", "#4", "#5", "#6"}, "#1010 PLAYER", false},
      {2, {"#2", "#3", "#4", "#5", "#6", "#7"}, "#1 PLAYER", true},
      {1, {"#2", "#3", "#4", "#5", "#6", "#7"}, "#1 PLAYER", true},
      {1000, {"#998", "#999", "#1000", "#1001", "#1002", "#1003"}, "#1010 PLAYER", false},
  };
  for (const Case& c : cases) {
    open(c.rank);
    board().PlayLeaderAnim();
    // Must stop the test on a wrong count, because the loop below indexes six rows.
    ASSERT_EQ(rows().size(), 6u);
    for (std::size_t j = 0; j < 6; ++j) EXPECT_EQ(rankOf(rows()[j]), c.ranks[j]) << "rank " << c.rank << " row " << j;
    EXPECT_EQ(playerRow(), c.playerRow) << "rank " << c.rank;
    EXPECT_EQ(animator().getBool("isFirstPlace"), c.firstPlace) << "rank " << c.rank;
    EXPECT_EQ(animator().currentStateName(), "ScrollLeaderBoard");
    stage_.world().destroy(screen_);
    stage_.step();
  }
}

// The scroll state's event starts the count 0.2 s into the scroll.
TEST_F(LeaderBoardTest, ThePlayersRowCountsToTheStoredRankOverOneAndAHalfSeconds) {
  for (int rank : {3, 1000}) {
    open(rank);
    board().PlayLeaderAnim();
    stage_.stepSeconds(0.2f);
    stage_.step();
    stage_.stepSeconds(0.75f);
    // Only bounds are checked, not an exact value, so the shape of the count is left free. Rank
    // 1000 is the tight case: starting from 1010, halfway must lie in 1001 to 1009.
    const int halfway = board().LastPlayerOrder;
    EXPECT_LT(halfway, 1010) << rank;
    EXPECT_GT(halfway, rank) << rank;
    EXPECT_EQ(playerRow(), "#" + std::to_string(halfway) + " PLAYER");
    stage_.stepSeconds(0.75f);
    EXPECT_EQ(board().LastPlayerOrder, rank);
    EXPECT_EQ(playerRow(), "#" + std::to_string(rank) + " PLAYER");
    stage_.world().destroy(screen_);
    stage_.step();
  }
}

TEST_F(LeaderBoardTest, TopRanksShowNoCount) {
  open(2);
  board().PlayLeaderAnim();
  // Called directly as well, so the count is refused by the method itself and not merely left
  // unstarted by the animation. The 2 s that follow outlast the 0.2 s delay plus the 1.5 s count.
  board().TweenPlayerOrder();
  stage_.stepSeconds(2);
  EXPECT_EQ(board().LastPlayerOrder, 1010);
  EXPECT_EQ(playerRow(), "#1 PLAYER");
}

// The player's row sits inside the white panel in the slot of its rank, and no row shown covers
// another: "#1" at the top, any other rank where the rows put the stored rank.
TEST_F(LeaderBoardTest, ThePlayersRowSitsInsideThePanelInTheSlotOfItsRank) {
  for (int rank : {1, 3, 1000}) {
    SCOPED_TRACE(rank);
    open(rank);
    board().PlayLeaderAnim();
    stage_.step();
    const engine::ScreenRect panel = stage_.objectsNamed("LeaderBoard").at(0)->getComponent<engine::Widget>()->screenRect();
    const engine::ScreenRect player = stage_.objectsNamed("PlayerRow").at(0)->getComponent<engine::Widget>()->screenRect();
    auto inside = [&](const engine::ScreenRect& r) {
      return r.min.x >= panel.min.x && r.max.x <= panel.max.x && r.min.y >= panel.min.y && r.max.y <= panel.max.y;
    };
    EXPECT_TRUE(inside(player));
    // Starts with the player's row, so the first shown row is already compared with something.
    std::vector<engine::ScreenRect> shown{player};
    int above = 0;
    for (const auto& row : board().UserTexts()) {
      if (!row->gameObject().activeSelf()) continue;  // the win view itself is not open here
      const engine::ScreenRect r = row->gameObject().getComponent<engine::Widget>()->screenRect();
      EXPECT_TRUE(inside(r)) << row->text();
      // Compares heights only, with half a unit of slack: rows at 100 to 140 and 139.8 to 180
      // pass, since 139.8 is not below 139.5.
      for (const engine::ScreenRect& other : shown)
        EXPECT_FALSE(r.min.y < other.max.y - 0.5f && other.min.y < r.max.y - 0.5f) << row->text() << " covers another row";
      shown.push_back(r);
      // Screen y grows upwards here, so a larger centre is a higher row.
      if (r.centre().y > player.centre().y) ++above;
      // For rank 3 the texts still include "#3"; that row has to be inactive, or the rank would
      // appear twice.
      if (rank >= 3) {
        EXPECT_NE(rankOf(row->text()), "#" + std::to_string(rank)) << "the rank is the player's own row";
      }
    }
    // Rank 1000 has "#998" and "#999" above the player; a top rank has nothing above.
    EXPECT_EQ(above, rank <= LeaderBoardController::kTopRanksShownAsFirst ? 0 : 2);
    stage_.world().destroy(screen_);
    stage_.step();
  }
}

// Nothing on the win screen reads as a placeholder at any frame, from the win to the button.
TEST_F(LeaderBoardTest, TheWinScreenNeverShowsPlaceholderText) {
  open(1000);
  EventManager::OnGameWin.raise();
  for (int frame = 0; frame < 200; ++frame) {
    stage_.step();
    for (engine::Text* text : screen_->getComponentsInChildren<engine::Text>()) {
      // Hidden texts may still hold their placeholders; only what is on show counts.
      if (!text->isActiveAndEnabled()) continue;
      EXPECT_EQ(text->text().find("#0"), std::string::npos) << "frame " << frame << ": " << text->text();
      EXPECT_EQ(text->text().find("NAME"), std::string::npos) << "frame " << frame << ": " << text->text();
    }
  }
}

// The gift bar says what its label says: empty at "0%".
TEST_F(LeaderBoardTest, TheGiftBarIsDrawnAsFullAsItsLabelSays) {
  open(1000);
  EventManager::OnGameWin.raise();
  stage_.stepSeconds(3);
  const engine::Text* label = stage_.objectsNamed("GiftPercent").at(0)->getComponent<engine::Text>();
  const engine::Image* bar = stage_.objectsNamed("GiftBar").at(0)->getComponent<engine::Image>();
  ASSERT_TRUE(label->isActiveAndEnabled());
  // stof reads the leading number and stops at the percent sign, so "0%" gives 0.
  const float percent = std::stof(label->text());
  EXPECT_FLOAT_EQ(bar->fillAmount() * 100, percent) << label->text();
}

TEST_F(LeaderBoardTest, NoNameIsDrawnTwiceOnOneScreen) {
  open(50);
  // A repeated name collapses in the set and brings its size below 12. Ranks are cut off first,
  // since they would make repeated names look different.
  std::set<std::string> names;
  for (int call = 0; call < 2; ++call) {
    board().SetLeaderNames();
    for (const std::string& row : rows()) names.insert(nameOf(row));
  }
  EXPECT_EQ(names.size(), 12u) << "two fillings of six rows, twelve different names";
  // Also shows that open() draws no names by itself: only the two calls use any up.
  EXPECT_EQ(board().NamesLeft().size(), 90u - 12u);
  for (const std::string& name : board().NamesLeft()) EXPECT_EQ(names.count(name), 0u) << name;
}

TEST_F(LeaderBoardTest, RowsLeftWithoutANameKeepTheirText) {
  open(10);
  for (int call = 0; call < 15; ++call) board().SetLeaderNames();  // 15 x 6 rows use the 90 names
  ASSERT_TRUE(board().NamesLeft().empty());
  const std::vector<std::string> before = rows();
  // The sixteenth call finds no names left, so whole rows, ranks included, must stay as they were.
  board().SetLeaderNames();
  EXPECT_EQ(rows(), before);
}

TEST_F(LeaderBoardTest, ANewScreenStartsWithTheFullTable) {
  open(10);
  board().SetLeaderNames();
  stage_.world().destroy(screen_);
  stage_.step();
  open(10);
  // The names left belong to one screen: the first had used six, and a list shared between screens
  // would give 84 here.
  EXPECT_EQ(board().NamesLeft().size(), 90u);
}

}  // namespace
