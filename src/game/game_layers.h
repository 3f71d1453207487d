#pragma once
// The game's layers by name: the numbers assets/project/layers.json gives those names (a test
// holds the two together). Which layers touch is the file's alone.
#include <array>
#include <string_view>
#include <utility>

namespace GameLayers {

inline constexpr int Default = 0;  // handled objects go here: it touches nothing
inline constexpr int Trigger = 1;
inline constexpr int Player = 8;
inline constexpr int Brush = 9;
inline constexpr int EnemyCar = 12;
inline constexpr int Hair = 13;
inline constexpr int Ground = 15;
inline constexpr int Bullet = 17;
inline constexpr int PaintEnter = 18;
inline constexpr int FinishGround = 19;
inline constexpr int PaintExit = 20;

// Every named layer, as the file names it.
inline constexpr std::array<std::pair<int, std::string_view>, 11> kNamed{{{Default, "Default"},
                                                                          {Trigger, "Trigger"},
                                                                          {Player, "Player"},
                                                                          {Brush, "Brush"},
                                                                          {EnemyCar, "EnemyCar"},
                                                                          {Hair, "Hair"},
                                                                          {Ground, "Ground"},
                                                                          {Bullet, "Bullet"},
                                                                          {PaintEnter, "PaintEnter"},
                                                                          {FinishGround, "FinishGround"},
                                                                          {PaintExit, "PaintExit"}}};

}  // namespace GameLayers
