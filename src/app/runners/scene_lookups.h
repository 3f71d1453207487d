#pragma once
// What the window's frame hook asks about every frame (the player, whether a settings panel is
// open), found once per loaded scene instead of by a walk of the whole scene each frame: the
// largest level is thousands of objects, and a phone's browser pays for every walk. The scenes
// count as the same while each one's first root lives; a load (or a first root destroyed) finds
// them again.
#include <vector>

#include "platform/core/handle.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
class PlayerController;
class SettingsViewPanel;

namespace app {

class SceneLookups {
 public:
  explicit SceneLookups(engine::World& world) : world_(world) {}

  // What world.findFirstActive<PlayerController>() gives.
  PlayerController* player();
  // Whether a settings panel is open (a dialog: the run stands still under it).
  bool dialogOpen();

 private:
  void refresh();

  engine::World& world_;
  bool found_ = false;
  std::vector<engine::Handle<engine::GameObject>> firstRoots_;  // one per loaded scene, at the last search
  std::vector<engine::Handle<PlayerController>> players_;       // in the order a depth-first search meets them
  std::vector<engine::Handle<SettingsViewPanel>> panels_;
};

}  // namespace app
