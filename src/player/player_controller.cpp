/*
 * Moves the player through a level: Idle until the start event, Run, Idle and then Paint for a
 * paint sequence, Run again, OnFinishWall for the closing tiles, and Finish or Dead. Events and
 * direct calls drive it, and it passes the work on to the stack, animation and brush components.
 * The paint sequence is spread over a delayed step and tween callbacks, so its state changes come
 * later than the calls that begin them. The way back relies on the rest positions recorded in
 * awake.
 */
#include "player/player_controller.h"

#include <cmath>

#include "game/event_manager.h"
#include "game/game_layers.h"
#include "game/record/persist_data.h"
#include "game/tolvera.h"
#include "paint/brush_controller.h"
#include "paint/player_stack_controller.h"
#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/fx/haptics.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"
#include "player/player_animation_controller.h"

void PlayerController::reflect(engine::Fields<PlayerController>& f) {
  f.field("finishMultiplier", &PlayerController::finishMultiplier)
      .field("_colorTable", &PlayerController::_colorTable)
      .field("_leftHand", &PlayerController::_leftHand)
      .field("_rightHand", &PlayerController::_rightHand);
}

void PlayerController::awake() {
  // Every level starts with the player standing until the first tap.
  PlayerState = PlayerStates::Idle;
  _hairSprings.clear();
  // The springs stay off until EnterPaintSequence gives them a collider. They are kept as handles
  // so that one that has gone by then is skipped.
  for (engine::BoneSpring* spring : gameObject().getComponentsInChildren<engine::BoneSpring>(true)) {
    spring->setEnabled(false);
    _hairSprings.push_back(engine::handleOf(spring));
  }
  // Local x at rest, read before a paint sequence moves these objects; MoveToDefaultPosition
  // tweens back to it.
  if (engine::GameObject* hand = _leftHand.get()) _leftHandDefX = hand->transform().localPosition().x;
  if (engine::GameObject* table = _colorTable.get()) _colorTableDefX = table->transform().localPosition().x;
  if (engine::GameObject* hand = _rightHand.get()) _rightHandDefX = hand->transform().localPosition().x;
  _splashParticle = engine::handleOf(gameObject().getComponentInChildren<engine::ParticleSystem>(false));
}

void PlayerController::start() {
  _playerStackController = engine::handleOf(gameObject().getComponent<PlayerStackController>());
  _playerAnimationController = engine::handleOf(gameObject().getComponent<PlayerAnimationController>());
  _inGameMoney = 0;
}

// Each subscription here needs its match in onDisable, or a disabled player would go on receiving
// the event.
void PlayerController::onEnable() {
  EventManager::OnGameStart.subscribe(this, &PlayerController::StartGame);
  EventManager::OnCollectable.subscribe(this, &PlayerController::AddStack);
  EventManager::OnBrushEvolve.subscribe(this, &PlayerController::EvolveBrush);
}

void PlayerController::onDisable() {
  EventManager::OnGameStart.unsubscribe(this, &PlayerController::StartGame);
  EventManager::OnCollectable.unsubscribe(this, &PlayerController::AddStack);
  EventManager::OnBrushEvolve.unsubscribe(this, &PlayerController::EvolveBrush);
}

PlayerStackController* PlayerController::Stack() {
  // Found at start; a raise that comes before the first frame finds it here.
  if (!_playerStackController) _playerStackController = engine::handleOf(gameObject().getComponent<PlayerStackController>());
  return _playerStackController.get();
}

// Looks the component up again while the handle is empty, as Stack() does, so it also works before
// start. The result can still be null.
PlayerAnimationController* PlayerController::Animation() {
  if (!_playerAnimationController)
    _playerAnimationController = engine::handleOf(gameObject().getComponent<PlayerAnimationController>());
  return _playerAnimationController.get();
}

// Looked up on each call instead of cached, because the stack can swap the brush model.
BrushController* PlayerController::ActiveBrush() const {
  return gameObject().getComponentInChildren<BrushController>(false);
}

void PlayerController::StartGame() { PlayerState = PlayerStates::Run; }

void PlayerController::AddStack(engine::GameObject* collectable, engine::Color color) {
  if (PlayerStackController* stack = Stack()) stack->AddStack(collectable, color);
}

// A missing animation component does not stop the stack from advancing to its next target.
void PlayerController::EvolveBrush() {
  if (PlayerAnimationController* animation = Animation()) animation->EvolveAnim();
  PlayerStackController* stack = Stack();
  if (!stack) return;
  stack->TargetIndex += 1;
  stack->FillStackImage();
  stack->SetStackText();
}

void PlayerController::EnterPaintSequence(engine::Collider* hairCollider, float exitPointZ) {
  // Idle holds through the delay and the hand movement; Paint is set when the right hand arrives.
  PlayerState = PlayerStates::Idle;
  for (const auto& held : _hairSprings) {
    engine::BoneSpring* spring = held.get();
    if (!spring) continue;
    spring->setEnabled(true);
    spring->setCollider(0, engine::handleOf(hairCollider));
  }
  // Stored because the brush gets it later, in the callback at the end of MoveToPaintPosition.
  _exitPointZ = exitPointZ;
  if (EventManager::PaintSequence.hasSubscribers()) {
    PlayerStackController* stack = Stack();
    const engine::Image* gauge = stack ? stack->FillImage.get() : nullptr;
    // Listeners receive the gauge's fill at the moment painting begins, or 0 when there is no
    // stack or gauge image.
    EventManager::PaintSequence.raise(gauge ? gauge->fillAmount() : 0.0f);
  }
  if (PlayerAnimationController* animation = Animation()) animation->BrushAndHandSetPaintPosition(true);
  startRoutine(TolveraStudio::Tolvera::WaitAndAction(kHandsDelay, [this] { MoveToPaintPosition(); }));
}

void PlayerController::MoveToPaintPosition() {
  engine::Tweens& tweens = world().system<engine::Tweens>();
  // A world x, so the table and the left hand end at the same place whatever their parents. The
  // right hand below moves to local x 0 instead.
  const float asideX = transform().position().x - kSideMoveOffset;
  if (engine::GameObject* table = _colorTable.get()) tweens.moveX(*table, asideX, kSideMoveDuration);
  if (engine::GameObject* hand = _leftHand.get()) tweens.moveX(*hand, asideX, kSideMoveDuration);
  engine::GameObject* hand = _rightHand.get();
  // Without a right hand the state stays Idle, since the switch to Paint sits in that hand's
  // callback.
  if (!hand) return;
  // The callback runs after the tween, when the player may be gone, so it holds a handle and
  // checks it instead of capturing this.
  engine::Handle<PlayerController> self = handle<PlayerController>();
  tweens.localMoveX(*hand, 0.0f, kRightHandMoveDuration).onComplete([self] {
    PlayerController* player = self.get();
    if (!player) return;
    // Every brush model gets the splash, the one shown now and any the stack swaps in meanwhile.
    for (BrushController* model : player->gameObject().getComponentsInChildren<BrushController>(true))
      model->SetSplash(player->SplashParticle());
    if (BrushController* brush = player->ActiveBrush()) brush->GetExitPoint(player->_exitPointZ);
    if (engine::ParticleSystem* splash = player->SplashParticle()) splash->play();
    // PlayerState does not belong to one instance, which is why a lambda that captures no this can
    // set it.
    PlayerState = PlayerStates::Paint;
  });
}

// Undoes EnterPaintSequence: springs off, listeners told, pose released, then the hands sent back.
// The state does not return to Run here but when the right hand's tween completes.
void PlayerController::ExitPaintSequence() {
  for (const auto& held : _hairSprings)
    if (engine::BoneSpring* spring = held.get()) spring->setEnabled(false);
  if (EventManager::OnExitPaintSequence.hasSubscribers()) EventManager::OnExitPaintSequence.raise();
  if (PlayerAnimationController* animation = Animation()) animation->BrushAndHandSetPaintPosition(false);
  MoveToDefaultPosition();
}

void PlayerController::MoveToDefaultPosition() {
  if (engine::ParticleSystem* splash = SplashParticle()) splash->stop();
  engine::Tweens& tweens = world().system<engine::Tweens>();
  if (engine::GameObject* table = _colorTable.get())
    tweens.localMoveX(*table, _colorTableDefX, kBackMoveDuration).ease(engine::Ease::Linear);
  if (engine::GameObject* hand = _leftHand.get())
    tweens.localMoveX(*hand, _leftHandDefX, kBackMoveDuration).ease(engine::Ease::Linear);
  engine::GameObject* hand = _rightHand.get();
  if (!hand) return;
  engine::Handle<PlayerController> self = handle<PlayerController>();
  tweens.localMoveX(*hand, _rightHandDefX, kRightHandMoveDuration).ease(engine::Ease::Linear).onComplete([self] {
    PlayerController* player = self.get();
    if (!player) return;
    if (BrushController* brush = player->ActiveBrush()) brush->ExitSequence();
    // The climb or drop to kRunHeight starts together with Run, so the player is already running
    // while its height still changes.
    player->world().system<engine::Tweens>().moveY(player->gameObject(), kRunHeight, kRunHeightDuration);
    PlayerState = PlayerStates::Run;
  });
}

void PlayerController::HitGunGangObstacle() {
  PlayerStackController* stack = Stack();
  const float count = stack ? stack->StackCount : 0.0f;
  // Costs half the stack, with a floor of 5 for small ones. A count of 20 loses 10; a count of 4
  // loses 5, falls to -1 and ends the run.
  GetEnemyNumber(count < 5 ? -5.0f : count * -0.5f);
  world().system<engine::Haptics>().heavy();
}

void PlayerController::GetEnemyNumber(float enemyWatt) {
  // Once the run has ended (dead, or the finish reached) a further hit, say a second obstacle in
  // the same contact pass, must not end it again: a lost run would be reported as won.
  if (PlayerState == PlayerStates::Dead || PlayerState == PlayerStates::Finish) return;
  PlayerStackController* stack = Stack();
  if (!stack) return;
  // The amount is cut toward zero before it is added: a count of 5 gives -2.5, which becomes -2
  // and leaves 3.
  stack->StackCount += static_cast<float>(static_cast<int>(std::trunc(enemyWatt)));
  // A count of exactly 0 survives; the run ends below zero.
  if (stack->StackCount >= 0) return;
  // Saved first because Die() overwrites the state, and the choice between losing and winning
  // depends on it. Falling below zero in Run is a loss; in another state that gets this far, such
  // as OnFinishWall, it counts as a win.
  const PlayerStates before = PlayerState;
  Die();
  if (before == PlayerStates::Run) {
    if (EventManager::OnGameLose.hasSubscribers()) EventManager::OnGameLose.raise();
    return;
  }
  if (EventManager::OnGameWin.hasSubscribers()) EventManager::OnGameWin.raise();
}

void PlayerController::Die() {
  // Stops the tweens that target the player's own object, such as the height change begun after
  // painting.
  world().system<engine::Tweens>().kill(engine::TweenTarget(gameObject()));
  PlayerState = PlayerStates::Dead;
  if (PlayerStackController* stack = Stack()) stack->StackCount = 0;
}

void PlayerController::CollectMoney() {
  PersistData& data = PersistData::Instance();
  // Levels up to 2 add a bonus of 7 to each pickup: with an Income of 10, level 2 gives 17 and
  // level 3 gives 10.
  _inGameMoney += data.Income + (data.CurrentLevel <= 2 ? 7.0f : 0.0f);
}

void PlayerController::GetEndGameColorList(const std::vector<engine::Color>& colors) {
  // Colours are appended, so a second call extends the list and the indices already used keep
  // their colours.
  _endGameColorList.insert(_endGameColorList.end(), colors.begin(), colors.end());
  PlayerState = PlayerStates::OnFinishWall;
}

void PlayerController::onTriggerEnter(engine::Collider& other) {
  engine::GameObject& tile = other.gameObject();
  if (tile.layer() != GameLayers::FinishGround) return;
  // Taking the tile off the FinishGround layer makes it count once, even if the player enters its
  // trigger again.
  tile.setLayer(GameLayers::Default);
  finishMultiplier += 0.1f;
  // The multiplier has already grown for this tile, so the payout includes it: 1.4 before the tile
  // and an Income of 10 pay 15. Both events are raised before the state becomes Finish, so their
  // listeners still see the earlier state.
  if (_colorIndex == kWinningTileIndex) {
    if (EventManager::OnGameWin.hasSubscribers()) EventManager::OnGameWin.raise();
    if (EventManager::OnGetFinishMoney.hasSubscribers())
      EventManager::OnGetFinishMoney.raise(finishMultiplier * PersistData::Instance().Income);
    PlayerState = PlayerStates::Finish;
  }
  ColorTile(tile);
  // Advances even when ColorTile changed nothing, so the index counts tiles entered and the
  // winning tile does not depend on the colour list.
  _colorIndex += 1;
}

void PlayerController::ColorTile(engine::GameObject& tile) {
  // A tile past the end of the colour list (none handed over yet, or more tiles than colours)
  // keeps its colour instead of reading past the list.
  if (_colorIndex < 0 || static_cast<std::size_t>(_colorIndex) >= _endGameColorList.size()) return;
  engine::MeshRenderer* renderer = tile.getComponentInChildren<engine::MeshRenderer>(false);
  if (!renderer) return;
  std::shared_ptr<engine::Material> material = renderer->material();
  // The tween's getter and setter hold the material weakly, so they do not keep it alive. Once it
  // is gone, the getter returns a default colour and the setter does nothing.
  std::weak_ptr<engine::Material> weak = material;
  world()
      .system<engine::Tweens>()
      .to<engine::Color>([weak] { auto m = weak.lock(); return m ? m->color() : engine::Color{}; },
                         [weak](engine::Color c) {
                           if (auto m = weak.lock()) m->setColor(c);
                         },
                         _endGameColorList[static_cast<std::size_t>(_colorIndex)], kTileColorDuration)
      .target(material);
}
