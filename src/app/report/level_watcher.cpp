/*
 * Turns scene loads and game events into one LevelRecord per level. A level scene's load opens the
 * record, the event handlers and afterFrame() fill it, and close() completes it, keeps a copy and
 * passes it to onLevelClosed. Ending and closing are separate steps: ended_ freezes the play
 * figures while the result is on screen, but money and upgrade levels are read only at the close.
 * afterFrame() has to run after each frame, because it alone notices paint areas, the end of play
 * and the frame bound.
 */
#include "app/report/level_watcher.h"

#include <algorithm>

#include "game/event_manager.h"
#include "game/record/persist_data.h"
#include "game/player_states.h"
#include "flow/level_build.h"
#include "paint/player_stack_controller.h"
#include "platform/core/heap_use.h"
#include "platform/core/world.h"
#include "platform/tween/tweens.h"
#include "player/player_controller.h"

namespace app {

LevelWatcher::LevelWatcher(engine::World& world, std::uint64_t frameBound) : world_(world), frameBound_(frameBound) {
  // Replaces whatever callback the world held. The lambda keeps a bare `this`, so the destructor
  // empties the slot, and the world must outlive the watcher.
  world_.onSceneLoaded = [this](int buildIndex, bool additive) { sceneLoaded(buildIndex, additive); };
  EventManager::OnCollectable.subscribe(this, &LevelWatcher::OnCollectable);
  EventManager::CheckBrushEvolution.subscribe(this, &LevelWatcher::CheckBrushEvolution);
  EventManager::OnGameWin.subscribe(this, &LevelWatcher::OnGameWin);
}

LevelWatcher::~LevelWatcher() {
  EventManager::OnCollectable.unsubscribe(this, &LevelWatcher::OnCollectable);
  EventManager::CheckBrushEvolution.unsubscribe(this, &LevelWatcher::CheckBrushEvolution);
  EventManager::OnGameWin.unsubscribe(this, &LevelWatcher::OnGameWin);
  world_.onSceneLoaded = nullptr;
}

void LevelWatcher::OnCollectable(engine::GameObject* collectable, engine::Color color) {
  (void)collectable;
  (void)color;
  if (open_ && !ended_) ++current_.pickups;
}

void LevelWatcher::CheckBrushEvolution(int model) {
  if (open_ && !ended_) current_.model = std::max(current_.model, model);
}

void LevelWatcher::OnGameWin() {
  // Accepted even after ended_ is set, unlike the other two events, because won_ is not judged
  // until the next level scene loads.
  if (open_) won_ = true;
}

// An open level is judged before current_ is reset, as the test needs its old number: with level 3
// open, a CurrentLevel of 4 is a win and 3 a loss. Additive loads and scenes that are not levels
// leave the open level as it is.
void LevelWatcher::sceneLoaded(int buildIndex, bool additive) {
  if (additive || !LevelBuild::isLevelIndex(world_, buildIndex)) return;
  const PersistData& record = PersistData::Instance();
  // A won level counts the level up, except at the top of the range, where it stays.
  if (open_) close(record.CurrentLevel > current_.level || (won_ && record.CurrentLevel >= PersistData::kMaxLevel) ? "win" : "lose");
  open_ = true;
  won_ = false;
  ended_ = false;
  startFrame_ = world_.frameCount();
  current_ = LevelRecord{};
  current_.level = record.CurrentLevel;
  current_.scene = buildIndex;
  current_.moneyBefore = record.Money;
  // Only the sum is kept; close() subtracts it, so 4 at the load and 6 at the close give 2 bought.
  upgradesAtOpen_ = record.BulletPowerLevel + record.SpeedLevel + record.IncomeLevel;
  stack_ = engine::Handle<PlayerStackController>();
  player_ = engine::Handle<PlayerController>();
  painting_ = false;
  reachedFinish_ = false;
}

void LevelWatcher::afterFrame() {
  if (!open_ || timedOut_) return;
  // Counts from 1: with startFrame_ 100, frame count 100 gives 1 and 102 gives 3.
  const std::uint64_t elapsed = world_.frameCount() - startFrame_ + 1;
  if (elapsed == 1) {
    current_.startObjects = world_.liveObjectCount();
    current_.startTweens = world_.system<engine::Tweens>().activeCount();
    current_.startHeapBytes = engine::heapBytesInUse();
  }
  if (!ended_) {
    current_.frames = elapsed;
    if (!stack_) stack_ = engine::handleOf(world_.findFirstActive<PlayerStackController>());
    if (!player_) player_ = engine::handleOf(world_.findFirstActive<PlayerController>());
    const PlayerStates state = PlayerController::PlayerState;
    // The stack of the last frame before a paint area: what it met the area with.
    if (state == PlayerStates::Paint && !painting_) current_.paintStacks.push_back(current_.stack);
    // Remembered so that only the entry into an area adds a stack: two Paint frames, another
    // state, then Paint again make two entries.
    painting_ = state == PlayerStates::Paint;
    // Latched, because by the end the state has moved on to Dead or Finish.
    reachedFinish_ = reachedFinish_ || state == PlayerStates::OnFinishWall;
    if (state == PlayerStates::Dead || state == PlayerStates::Finish) {
      ended_ = true;
      if (const PlayerStackController* stack = stack_.get()) current_.brush = stack->TargetIndex;
      if (const PlayerController* player = player_.get(); player && reachedFinish_) current_.multiplier = player->finishMultiplier;
      if (onLevelEnded) onLevelEnded(current_);
      return;
    }
    // Read before the end, which zeroes the stack of a player that is stopped.
    if (const PlayerStackController* stack = stack_.get()) {
      current_.stack = stack->StackCount;
      current_.brush = stack->TargetIndex;
    }
  }
  // Also reached after the end, so a result screen left standing until the bound closes as a
  // timeout.
  if (elapsed >= frameBound_) {
    timedOut_ = true;
    close("timeout");
  }
}

void LevelWatcher::close(const char* result) {
  if (!ended_) current_.frames = world_.frameCount() - startFrame_ + 1;
  current_.result = result;
  const PersistData& record = PersistData::Instance();
  current_.money = record.Money;
  current_.powerLevel = record.BulletPowerLevel;
  current_.speedLevel = record.SpeedLevel;
  current_.incomeLevel = record.IncomeLevel;
  current_.bought = record.BulletPowerLevel + record.SpeedLevel + record.IncomeLevel - upgradesAtOpen_;
  // Settled before the callback, so a listener asking open() or lastClosed() already sees the
  // level closed.
  open_ = false;
  ++closedCount_;
  lastClosed_ = current_;
  if (onLevelClosed) onLevelClosed(current_);
}

}  // namespace app
