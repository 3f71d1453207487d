/*
 * Works out a win's rewards by plain arithmetic, clamping odd stored values rather than failing on
 * them.
 */
#include "ui/win_rewards.h"

#include <algorithm>
#include <cmath>

float WinRewards::GiftAfterWin(float fill, float share) {
  if (!std::isfinite(fill) || fill < 0) fill = 0;
  return std::min(1.0f, fill + std::max(0.0f, share));
}

int WinRewards::RankAfterWin(int rank) {
  if (rank <= 1) return 1;
  // Rank 95 gives ceil(9.5) = 10 and so 85; rank 5 still moves one place, to 4.
  const int step = std::max(1, static_cast<int>(std::ceil(rank / 10.0)));
  return std::max(1, rank - step);
}
