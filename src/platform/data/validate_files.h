#pragma once
// Checks level files without a World (the --validate command). With no paths, the whole asset
// folder: build.json and its scenes, the resources, and every other .json file in it except the
// project settings under project/. A path is a file on disk, or a path in the asset folder when
// no such file is found from the working folder; one named build.json is checked as a build list
// of the folder it is in. Returns every problem
// found, one line each ("file:line:column: at /path: message"), empty when all is well.
#include <string>
#include <vector>

namespace engine {

std::vector<std::string> validateFiles(const std::vector<std::string>& paths, const std::string& root);
// Over assetRoot().
std::vector<std::string> validateFiles(const std::vector<std::string>& paths);

}  // namespace engine
