#pragma once
// What a win gives besides its money, on the two stored fields nothing else writes: the gift bar
// (`GiftFillAmount`, a share 0..1) fills by a set share and, once full, offers a money gift that
// empties it; the leaderboard rank (`CurrentPlayerRank`) climbs by a tenth of itself, at least one
// place, so the steps shrink as the rank nears the top.
class WinRewards {
 public:
  static constexpr float kGiftIncomes = 10.0f;  // a gift is worth this many money pickups

  // The bar after a win that adds `share`, full at most.
  static float GiftAfterWin(float fill, float share);
  static bool GiftReady(float fill) { return fill >= 1.0f; }
  // The money a gift gives at this income.
  static float GiftMoney(float income) { return income * kGiftIncomes; }
  // The rank after a win: a tenth of the way up, rounded up, never above #1.
  static int RankAfterWin(int rank);
};
