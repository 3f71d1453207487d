#include "finish/end_game_obstacle.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "game/event_manager.h"
#include "game/game_layers.h"
#include "game/record/persist_data.h"
#include "game/player_states.h"
#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/fx/haptics.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/screen_feedback.h"
#include "platform/fx/sounds.h"
#include "platform/physics/collider.h"
#include "platform/text/number_format.h"
#include "platform/tween/tweens.h"
#include "paint/player_stack_controller.h"
#include "player/player_controller.h"

void EndGameObstacle::reflect(engine::Fields<EndGameObstacle>& f) {
  f.field("EndGameObstacleNumber", &EndGameObstacle::EndGameObstacleNumber)
      .field("_moneyTransform", &EndGameObstacle::_moneyTransform)
      .field("_endGameObstacle", &EndGameObstacle::_endGameObstacle);
}

void EndGameObstacle::start() {
  _numberText = engine::handleOf(gameObject().getComponentInChildren<engine::TextMesh>(false));
  ShowNumber();
  _startScaleX = transform().localScale().x;
}

void EndGameObstacle::ShowNumber() {
  if (engine::TextMesh* text = _numberText.get()) text->setText(engine::formatComposite("{0}", EndGameObstacleNumber));
}

void EndGameObstacle::onTriggerEnter(engine::Collider& other) {
  if (_isHit) return;
  engine::GameObject& touching = other.gameObject();
  if (touching.layer() == _playerLayer) return TouchedByPlayer(touching);
  if (touching.layer() == _bulletLayer) HitByBullet(touching);
}

void EndGameObstacle::TouchedByPlayer(engine::GameObject& touching) {
  PlayerController* player = touching.getComponentInParent<PlayerController>();
  if (!player) return;
  if (!IsEndGame) {
    // Stays as it is and reacts to every later contact.
    world().system<engine::Sounds>().play(engine::SoundCue::Hit);
    engine::ScreenFeedback& feedback = world().system<engine::ScreenFeedback>();
    feedback.knock(0.8f, {1, 0.3f, 0.25f, 0.35f});
    // Said on the end screen if this hit ends the run.
    const PlayerStackController* stack = player->gameObject().getComponent<PlayerStackController>();
    feedback.setLoseReason(engine::formatComposite("Hit a {0} block with {1} paint", EndGameObstacleNumber,
                                                   static_cast<int>(stack ? stack->StackCount : 0.0f)));
    player->HitGunGangObstacle();
    return;
  }
  // A run that has already ended (a second intact obstacle of the row touched in the same
  // contact pass) is not ended again.
  if (PlayerController::PlayerState == PlayerStates::Dead || PlayerController::PlayerState == PlayerStates::Finish) return;
  // The win is announced while the player still runs; then it stops for good.
  if (EventManager::OnGameWin.hasSubscribers()) EventManager::OnGameWin.raise();
  player->Die();
  _isHit = true;
}

void EndGameObstacle::HitByBullet(engine::GameObject& bullet) {
  world().system<engine::Haptics>().soft();
  world().system<engine::Sounds>().play(engine::SoundCue::NumberTick);
  engine::Tweens& tweens = world().system<engine::Tweens>();
  tweens.kill(engine::TweenTarget(gameObject()));
  engine::Handle<engine::GameObject> self = gameObject().handle();
  const float restScale = _startScaleX;
  tweens.scaleTo(gameObject(), _startScaleX + kPulseGrowth, kPulseDuration).onComplete([self, restScale] {
    if (engine::GameObject* o = self.get()) o->world().system<engine::Tweens>().scaleTo(*o, restScale, kPulseDuration);
  });
  // In 64 bits and clamped: a number at the edge of int less a large power cannot wrap.
  const auto lowered = static_cast<std::int64_t>(EndGameObstacleNumber) -
                       static_cast<std::int64_t>(std::trunc(PersistData::Instance().BulletPower));
  EndGameObstacleNumber = static_cast<int>(std::clamp<std::int64_t>(lowered, INT_MIN, INT_MAX));
  if (EndGameObstacleNumber <= 0) Break();
  ShowNumber();
  bullet.setLayer(GameLayers::Default);
  tweens.kill(engine::TweenTarget(bullet));
  world().destroy(&bullet);
}

// The obstacle leaves the contact layers and loses its body, so it stops neither bullets nor the
// player any more; the money under it rises into reach.
void EndGameObstacle::Break() {
  world().system<engine::Sounds>().play(engine::SoundCue::Break);
  // The block bursts into pieces (drawn only: the window simulates them).
  if (auto* pieces = gameObject().getComponent<engine::ParticleSystem>()) pieces->play();
  gameObject().setLayer(GameLayers::Default);
  if (engine::TextMesh* text = _numberText.get()) text->gameObject().setActive(false);
  engine::Tweens& tweens = world().system<engine::Tweens>();
  if (engine::GameObject* body = _endGameObstacle.get()) tweens.kill(engine::TweenTarget(*body));
  if (engine::GameObject* money = _moneyTransform.get())
    tweens.localMoveY(*money, transform().position().y + kMoneyRise, kMoneyRiseDuration).ease(engine::Ease::Linear);
  if (engine::GameObject* body = _endGameObstacle.get()) world().destroy(body);
}
