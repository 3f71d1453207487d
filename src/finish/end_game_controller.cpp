/*
 * Builds the finish stretch once at start, then reacts to contacts with its trigger and to the win
 * event. The colours computed at start wait in a list until the player touches the wall. That same
 * contact records who the player is, and the win handler depends on it to move the best-distance
 * sign.
 */
#include "finish/end_game_controller.h"

#include <array>
#include <string>

#include "game/event_manager.h"
#include "game/game_layers.h"
#include "game/record/persist_data.h"
#include "finish/end_game_obstacle.h"
#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/math/quat.h"
#include "platform/physics/collider.h"
#include "platform/text/number_format.h"
#include "platform/tween/tweens.h"
#include "platform/ui/text_mesh.h"
#include "player/player_controller.h"

namespace {
// The five colour stops of the finish floor, ten blend steps apart.
constexpr std::array<engine::Color, 5> kStops{
    engine::Color{0.31f, 0.61f, 1.0f, 1.0f}, engine::Color{0.41f, 0.31f, 0.94f, 1.0f},
    engine::Color{1.0f, 0.47f, 0.95f, 1.0f}, engine::Color{1.0f, 0.48f, 0.19f, 1.0f},
    engine::Color{1.0f, 0.18f, 0.13f, 1.0f}};
constexpr int kStepsPerStop = 10;

// Linear in each channel, from `from` at t = 0 to `to` at t = 1; alpha is fixed at 1 whatever the
// inputs hold.
engine::Color blend(engine::Color from, engine::Color to, float t) {
  return engine::Color{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t, 1.0f};
}

// What a row's number rises by before row i is placed.
int numberStepBefore(int row) {
  // This comes on top of the flat 10 the caller adds after each row: row 10 shows 103, row 11
  // shows 113 + 250 = 363, row 17 shows 2423, and row 18 jumps to 2433 + 1000500 = 1002933.
  if (row <= 10) return 0;
  if (row <= 15) return 250;
  if (row <= 17) return 500;
  return 1000500;
}
}  // namespace

void EndGameController::reflect(engine::Fields<EndGameController>& f) {
  f.field("_finishGroundHolder", &EndGameController::_finishGroundHolder)
      .field("_spawnFinishGround", &EndGameController::_spawnFinishGround)
      .field("_finishObstacle", &EndGameController::_finishObstacle)
      .field("_endOfFinishTargetObj", &EndGameController::_endOfFinishTargetObj)
      .field("_highScoreSign", &EndGameController::_highScoreSign);
}

void EndGameController::onEnable() { EventManager::OnGameWin.subscribe(this, &EndGameController::GameWin); }

void EndGameController::onDisable() { EventManager::OnGameWin.unsubscribe(this, &EndGameController::GameWin); }

void EndGameController::start() {
  if (engine::GameObject* sign = _highScoreSign.get()) {
    engine::Vec3 local = sign->transform().localPosition();
    // Only z is replaced, in the space of the sign's parent, which is also the space GameWin
    // stores it in.
    local.z = PersistData::Instance().HighScoreSignPositionZ;
    sign->transform().setLocalPosition(local);
  }
  LayFloor();
  GetColorToGround();
  CreateEndGameObstacle();
}

// Positions and labels are running float sums, as the labels promise: segment k reads the
// multiplier the player has once it has crossed k + 1 segments.
void EndGameController::LayFloor() {
  if (!_spawnFinishGround) return;
  const engine::Vec3 wall = transform().position();
  const engine::Quat upright = engine::Quat::fromEuler(engine::Vec3{0.0f, 0.0f, 0.0f});
  float z = 0.0f;
  float multiplier = 1.0f;
  for (int k = 0; k < kFloorSegmentCount; ++k) {
    engine::GameObject* segment = world().instantiate(*_spawnFinishGround, wall, upright, _finishGroundHolder.get());
    if (segment) {
      // The copy is made at the wall and then placed within the holder: segment 0 at 0 reads x1.0,
      // segment 2 at 11.42 reads x1.2, and the last one, 37, at about 211.27 reads x4.7.
      segment->transform().setLocalPosition(engine::Vec3{0.0f, 0.0f, z});
      const std::string label = engine::formatComposite("x{0:F1}", multiplier);
      for (engine::TextMesh* text : segment->getComponentsInChildren<engine::TextMesh>(false)) text->setText(label);
    }
    // Both sums advance even when no copy was made, so a gap does not shift the place or label of
    // later segments.
    z += kFloorSegmentLength;
    multiplier += 0.1f;
  }
}

// Appends without clearing the list, so it must run once per wall: a second call would leave 82
// entries.
void EndGameController::GetColorToGround() {
  for (int i = 0; i < kGroundColorCount; ++i) {
    const int stop = i / kStepsPerStop;
    // Index 40 lands on the last stop, which has no next one to blend towards; reading stop + 1
    // there would run past the array.
    if (stop + 1 >= static_cast<int>(kStops.size())) {
      _groundColors.push_back(kStops[static_cast<std::size_t>(stop)]);
      continue;
    }
    // For i = 25 the stop is 2 and t is 0.5, halfway between the third and fourth colours.
    const float t = static_cast<float>(i - stop * kStepsPerStop) / static_cast<float>(kStepsPerStop);
    _groundColors.push_back(blend(kStops[static_cast<std::size_t>(stop)], kStops[static_cast<std::size_t>(stop + 1)], t));
  }
}

void EndGameController::CreateEndGameObstacle() {
  int number = 3;
  float distance = 14.0f;
  // One pass more than there are rows, the extra one for the end target. Rows stand 11 units
  // apart, from 14 to 212; the target adds 9 to the following place, 223, and stands at 232.
  for (int i = 0; i <= kObstacleRowCount; ++i) {
    const bool isRow = i < kObstacleRowCount;
    if (isRow) number += numberStepBefore(i);
    else distance += 9.0f;
    Place(isRow ? _finishObstacle : _endOfFinishTargetObj, distance, isRow ? number : 0);
    number += 10;
    distance += 11.0f;
  }
}

// A copy facing the player, a child of the wall at `distance` along it; a row's end-game obstacles
// all carry `number` (0: the end target, which has none).
void EndGameController::Place(const engine::TemplateRef& source, float distance, int number) {
  if (!source) return;
  const engine::Quat facing = engine::Quat::fromEuler(engine::Vec3{0.0f, 180.0f, 0.0f});
  engine::GameObject* copy = world().instantiate(*source, transform().position(), facing, &gameObject());
  if (!copy) return;
  if (number != 0)
    for (EndGameObstacle* obstacle : copy->getComponentsInChildren<EndGameObstacle>(false)) {
      obstacle->EndGameObstacleNumber = number;
      // Turns a player's touch from a costly hit into a win.
      obstacle->IsEndGame = true;
    }
  // Replaces the world position given to instantiate with a place in the wall's own space.
  copy->transform().setLocalPosition(engine::Vec3{0.0f, 0.0f, distance});
}

void EndGameController::onTriggerEnter(engine::Collider& other) {
  engine::GameObject& touching = other.gameObject();
  if (touching.layer() == GameLayers::Player) {
    _playerTransform = touching.handle();
    // The wall reacts to the player once.
    gameObject().setLayer(GameLayers::Default);
    if (PlayerController* player = touching.getComponentInParent<PlayerController>())
      player->GetEndGameColorList(_groundColors);
    // Raised after the colours are handed over, so a subscriber that relies on them finds them
    // set.
    if (EventManager::OnFinishWall.hasSubscribers()) EventManager::OnFinishWall.raise();
  }
  if (touching.layer() == GameLayers::EnemyCar) world().destroy(&touching);
}

void EndGameController::GameWin() {
  engine::GameObject* sign = _highScoreSign.get();
  engine::GameObject* player = _playerTransform.get();
  if (!sign || !player) return;
  const float playerZ = player->transform().position().z;
  // Written as a negated "less than" so that a NaN position also returns here and never reaches
  // the progress record.
  if (!(sign->transform().position().z < playerZ)) return;
  // The move outlasts this call, so the callback holds a handle and can tell when the sign has
  // gone.
  engine::Handle<engine::GameObject> moving = sign->handle();
  world().system<engine::Tweens>().moveZ(*sign, playerZ + kSignAheadOfPlayer, kSignMoveDuration).onComplete([moving] {
    engine::GameObject* moved = moving.get();
    if (!moved) return;
    // Runs only when the move completes. The 2 units are taken off again, so with an unmoved
    // parent a player at 250 sends the sign to 252 but stores 250.
    PersistData::Instance().HighScoreSignPositionZ = moved->transform().localPosition().z - kSignAheadOfPlayer;
  });
}
