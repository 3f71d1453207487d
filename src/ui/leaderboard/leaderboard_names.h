#pragma once
// The made-up players of the end-screen leaderboard: a fixed table of 90 display names (first
// name and surname), each used at most once per scene.
#include <array>
#include <string_view>

class LeaderboardNames {
 public:
  static constexpr std::size_t kCount = 90;
  static const std::array<std::string_view, kCount>& table();
};
