#pragma once
// Watches the levels of a headless run from outside the game, for the run report: a level opens
// when its scene loads, ends in the first frame after which the play state is Dead or Finish, and
// is closed when the next level scene loads (its end-screen button was pressed): "win" when
// CurrentLevel has grown since, "lose" when the same level number is played again. Counts the
// colour pickups taken through OnCollectable (the player always listens there too, so listening
// changes nothing the game does), and the brush models asked for through CheckBrushEvolution
// (the same). A level still open after `frameBound` frames is a timeout.
// In the first frame of a level it notes the live objects, running tweens and heap in use.
#include <cstdint>
#include <functional>

#include "app/report/run_report.h"
#include "platform/core/handle.h"
#include "platform/math/color.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine
class PlayerController;
class PlayerStackController;

namespace app {

class LevelWatcher {
 public:
  LevelWatcher(engine::World& world, std::uint64_t frameBound);
  ~LevelWatcher();
  LevelWatcher(const LevelWatcher&) = delete;
  LevelWatcher& operator=(const LevelWatcher&) = delete;

  // Call after every frame.
  void afterFrame();

  // Levels closed so far, and the last of them (only it is kept; the report has the others).
  std::size_t closedCount() const { return closedCount_; }
  const LevelRecord& lastClosed() const { return lastClosed_; }
  bool timedOut() const { return timedOut_; }
  // The level being played, if any (its entry is filled in as far as known).
  bool open() const { return open_; }
  const LevelRecord& current() const { return current_; }

  // The level has ended (its result is on screen): painted walls can still be seen.
  std::function<void(const LevelRecord&)> onLevelEnded;
  // A level's entry is complete (closed, or timed out).
  std::function<void(const LevelRecord&)> onLevelClosed;

  void OnCollectable(engine::GameObject* collectable, engine::Color color);
  void CheckBrushEvolution(int model);
  void OnGameWin();

 private:
  void sceneLoaded(int buildIndex, bool additive);
  void close(const char* result);

  engine::World& world_;
  std::uint64_t frameBound_;
  bool open_ = false;
  bool won_ = false;  // OnGameWin was raised in the open level
  bool ended_ = false;
  bool timedOut_ = false;
  std::uint64_t startFrame_ = 0;
  LevelRecord current_;
  engine::Handle<PlayerStackController> stack_;
  engine::Handle<PlayerController> player_;
  bool painting_ = false;       // the last frame was in a paint area
  bool reachedFinish_ = false;  // the finish wall was reached
  int upgradesAtOpen_ = 0;
  std::size_t closedCount_ = 0;
  LevelRecord lastClosed_;
};

}  // namespace app
