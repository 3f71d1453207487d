#pragma once
// A digest of the level data a run plays on: FNV-1a 64 over every regular file of the asset folder
// (its path in the folder, a NUL, its bytes, a NUL), in path order, as 16 hex digits. A trace
// carries it, so a replay on other level data is refused at once instead of diverging later.
#include <string>

namespace app {

// "" with `error` set when a file cannot be read.
std::string levelDataDigest(const std::string& root, std::string& error);

}  // namespace app
