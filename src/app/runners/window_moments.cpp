/*
 * Follows the player's state from frame to frame and names a moment when a frame count, a distance
 * or a ready button is reached. The counts are of calls, so a skipped or repeated call shifts the
 * moments. A new player object starts a new level number and clears the names already taken, and
 * at most one moment is returned per call.
 */
#include "app/runners/window_moments.h"

#include "combat/gate_group_controller.h"
#include "game/player_states.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "player/player_controller.h"
#include "ui/end_game_ui_manager.h"

namespace app {
namespace {

// The end screen has settled: one of its buttons is shown and takes a tap.
bool endScreenReady(engine::World& world) {
  const EndGameUIManager* screen = world.findFirstActive<EndGameUIManager>();
  if (!screen) return false;
  for (const engine::Button* button : screen->gameObject().getComponentsInChildren<engine::Button>(false))
    if (button->interactable() && button->isActiveAndEnabled()) return true;
  return false;
}

}  // namespace

std::optional<std::string> WindowMoments::afterFrame(engine::World& world) {
  PlayerController* player = world.findFirstActive<PlayerController>();
  if (!player) return std::nullopt;
  // The handle is compared, not a kept raw pointer, so a destroyed player does not match. A retry
  // that makes a new player also raises level_.
  if (player != player_.get()) {
    player_ = engine::handleOf(player);
    ++level_;
    taken_.clear();
    lastState_ = -1;
  }
  const int state = static_cast<int>(PlayerController::PlayerState);
  // Counts frames in a row in one state, starting at 1: Idle seen in two successive calls gives 1,
  // then 2, which equals kStartFrames and takes "start".
  stateFrames_ = state == lastState_ ? stateFrames_ + 1 : 1;
  lastState_ = state;

  auto take = [this](const char* name) -> std::optional<std::string> {
    // insert reports false for a name already in the set, so coming back to a state gives no
    // second picture.
    if (!taken_.insert(name).second) return std::nullopt;
    return std::string(name);
  };
  switch (PlayerController::PlayerState) {
    case PlayerStates::Idle:
      if (stateFrames_ == kStartFrames) return take("start");
      break;
    case PlayerStates::Run:
      // Checked before the search, so the gates are no longer walked once the picture is taken.
      if (!taken_.count("gate")) {
        const float z = player->transform().position().z;
        for (const GateGroupController* gate : world.findAll<GateGroupController>()) {
          const float ahead = gate->transform().position().z - z;
          // With the player at z 10, an unhit gate at 15 is 5 ahead and counts; one at 9 is behind
          // and one at 16 is not yet under the limit.
          if (!gate->IsHit() && ahead > 0 && ahead < kGateAhead) return take("gate");
        }
      }
      break;
    case PlayerStates::Paint:
      if (stateFrames_ == kPaintFrames) return take("paint");
      break;
    case PlayerStates::OnFinishWall:
      if (stateFrames_ == kFinishFrames) return take("finish");
      break;
    case PlayerStates::Finish:
    case PlayerStates::Dead: break;
  }
  // The buttons are not searched during Run or after "end" is taken. If another moment was
  // returned above, this waits for a later call.
  if (PlayerController::PlayerState != PlayerStates::Run && !taken_.count("end") && endScreenReady(world)) return take("end");
  return std::nullopt;
}

}  // namespace app
