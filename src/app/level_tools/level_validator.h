#pragma once
// The one judge of the level data, run by --validate and by every game start: the engine's check
// of the level files (form, field types, domains, references), the project's layer table
// (project/layers.json, which must be there), then what the game needs of its level data, each
// problem with its file, place and JSON path:
//  - the build list has at least six scenes and one named "Additive Scene";
//  - each player's box has at least _stackBoxCapacity slots, its brush group a brush model for
//    every evolution index (EvolutionSteps, rising), and resources/ a bullet template per level;
//  - each paint entry (layer 18) has an exit marker (layer 20) and a paint surface (a MeshCollider
//    on layer 13) below it;
//  - each finish gives the player the finish-ground contact that wins (the 39th);
//  - every reference of the HUD (InGameUIManager) and the end screen (EndGameUIManager) is set.
// With no paths it checks the shipped data: build.json, everything it reaches, and every other file.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class JsonSceneSource;
}

namespace app {

class LevelValidator {
 public:
  // Starts the message of a problem the game can play with (a short build, a box with fewer slots
  // than its capacity, a brush level without a bullet): printed, but neither --validate nor the
  // start refuses the data for it. Every other problem is an error.
  static constexpr std::string_view kWarning = "warning: ";
  static bool isWarning(const std::string& line);

  // Every problem, one line each ("file:line:column: at /json/path: message"); empty when all is well.
  // With no paths, `opened` (when given) receives the build list the checks opened (null when it
  // cannot be read), for a run to start from without reading it again.
  static std::vector<std::string> check(const std::vector<std::string>& paths, const std::string& root,
                                        std::shared_ptr<engine::JsonSceneSource>* opened = nullptr);
  // Over the asset folder in use.
  static std::vector<std::string> check(const std::vector<std::string>& paths);
};

}  // namespace app
