/*
 * Moves a distance marker along with the running player and keeps two values in the progress
 * record: the total distance and the marker's last z. While the player runs level with or past the
 * marker, each update adds the gap between them to the total and then closes it. A win sets the
 * stored place back to 0, so the next start puts the marker at the player, while the total is
 * kept.
 */
#include "finish/high_score_controller.h"

#include "game/event_manager.h"
#include "game/record/persist_data.h"
#include "game/tolvera.h"
#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/text/number_format.h"
#include "player/player_controller.h"

using TolveraStudio::Tolvera;

void HighScoreController::reflect(engine::Fields<HighScoreController>& f) {
  f.field("_highScoreText", &HighScoreController::_highScoreText);
}

void HighScoreController::onEnable() { EventManager::OnGameWin.subscribe(this, &HighScoreController::SetHighScoreOnWin); }

void HighScoreController::onDisable() {
  EventManager::OnGameWin.unsubscribe(this, &HighScoreController::SetHighScoreOnWin);
}

void HighScoreController::start() {
  const PersistData& data = PersistData::Instance();
  if (PlayerController* player = world().findFirstActive<PlayerController>()) _playerTransform = player->gameObject().handle();
  float z = data.HighScoreSignLastZPosition;
  // 0 is "no stored place": the marker starts at the player.
  if (z == 0.0f)
    if (engine::GameObject* player = _playerTransform.get()) z = player->transform().position().z;
  Tolvera::SetZ_Pos(transform(), z, engine::Space::World);
  ShowHighScore();
}

void HighScoreController::update(float dt) {
  (void)dt;
  engine::GameObject* player = _playerTransform.get();
  if (!player) return;
  const float playerZ = player->transform().position().z;
  // Behind the marker nothing is earned, so ground already counted up to the stored place is not
  // counted again.
  if (playerZ < transform().position().z) return;
  if (PlayerController::PlayerState != PlayerStates::Run) return;
  // Must come before the marker moves, as the gain is measured from its old place: marker at 10
  // and player at 10.5 add 0.5, but after the move the gap would be 0.
  SetHighScore();
  Tolvera::SetZ_Pos(transform(), playerZ, engine::Space::World);
  ShowHighScore();
}

void HighScoreController::SetHighScore() {
  engine::GameObject* player = _playerTransform.get();
  if (!player) return;
  PersistData& data = PersistData::Instance();
  const float playerZ = player->transform().position().z;
  data.HighScore += playerZ - transform().position().z;
  data.HighScoreSignLastZPosition = playerZ;
}

void HighScoreController::SetHighScoreOnWin() { PersistData::Instance().HighScoreSignLastZPosition = 0.0f; }

void HighScoreController::ShowHighScore() {
  engine::TextMesh* text = _highScoreText.get();
  if (!text) return;
  // The total grows every frame of a run; its text changes once a metre.
  const float score = PersistData::Instance().HighScore;
  const std::optional<double> whole = engine::shownWhole(score);
  // The label itself is compared too, so a different text component is written even when the
  // number is unchanged; an empty `whole` never skips the write.
  if (whole && whole == _shownWhole && text == _shownOn) return;
  text->setText(engine::formatComposite("{0:0}m", score));
  _shownWhole = whole;
  _shownOn = text;
}
