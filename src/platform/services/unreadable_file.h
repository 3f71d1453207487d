#pragma once
// What the engine does with a data file it could not use: move it beside the original under a
// new name ("<name>.unreadable-<UTC time>"), so the next save cannot destroy it, and log one
// warning that names the file, the problem and what the game does instead.
#include <filesystem>
#include <string_view>

namespace engine {

// `problem` says what is wrong and where; `outcome` what the game goes on with ("went on with the
// defaults"). Returns false when the file could not be moved and is still in place: the caller
// must then not overwrite it.
bool setAsideUnreadableFile(const std::filesystem::path& path, std::string_view problem,
                            std::string_view outcome);

}  // namespace engine
