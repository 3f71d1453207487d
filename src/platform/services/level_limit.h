#pragma once
// The highest level number the game counts to: a counter there stays there. The caps of the files
// that grow with the levels played (settings.json keeps one "<N>_LevelStart" key per level
// started) derive from it, so the game never writes a file it would refuse to read.

namespace engine {

constexpr int kLevelLimit = 1000000;

}  // namespace engine
