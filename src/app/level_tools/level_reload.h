#pragma once
// F5 in the window: the level being played is read again from disk, so a designer can edit the
// plan, regenerate and see the change at once. The asset folder is opened afresh (a new build
// list and a new level-data cache) and the current level's scene is checked as --validate checks
// it; only when it passes does the world switch to the new data and restart the level from it.
// Otherwise the old level keeps running and a message naming the first problem is shown on
// screen for kMessageSeconds (every problem goes to the error stream). Prefabs under resources/
// (the bullets) stay as they were loaded at start.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
class JsonSceneSource;
class World;
}  // namespace engine

namespace app {

class LevelReload {
 public:
  static constexpr float kMessageSeconds = 6.0f;

  LevelReload(engine::World& world, std::shared_ptr<engine::JsonSceneSource> build, std::string assets)
      : world_(world), current_(std::move(build)), assets_(std::move(assets)) {}

  // True when the level was restarted from the new data; false (message shown) otherwise.
  bool reload(std::ostream& err);
  // The last message shown ("" after a good reload).
  const std::string& message() const { return message_; }

 private:
  void show(const std::string& text);

  engine::World& world_;
  std::shared_ptr<engine::JsonSceneSource> current_;
  // Earlier builds stay alive: objects of the running scene may still spawn from their templates.
  std::vector<std::shared_ptr<engine::JsonSceneSource>> retired_;
  std::string assets_;
  std::string message_;
};

}  // namespace app
