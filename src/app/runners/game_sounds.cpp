/*
 * Plays sound cues in answer to the game's events. The constructor subscribes the handlers to
 * EventManager's static events and the destructor takes them off again; the world is held by
 * reference and must outlive this object. Single cues go straight to the world's Sounds system,
 * while painting starts a loop that the end of painting, a result or the destructor stops. Pickups
 * alone keep state between calls: the last time and the streak.
 */
#include "app/runners/game_sounds.h"

#include <algorithm>
#include <cmath>

#include "game/event_manager.h"
#include "platform/core/world.h"
#include "platform/fx/sounds.h"

namespace app {

using engine::SoundCue;

GameSounds::GameSounds(engine::World& world) : world_(world) {
  EventManager::OnCollectable.subscribe(this, &GameSounds::collected);
  EventManager::OnIncomeChange.subscribe(this, &GameSounds::money);
  EventManager::OnUseSkill.subscribe(this, &GameSounds::skill);
  EventManager::OnObstacleHit.subscribe(this, &GameSounds::obstacle);
  EventManager::OnBrushEvolve.subscribe(this, &GameSounds::evolve);
  EventManager::PaintSequence.subscribe(this, &GameSounds::painting);
  EventManager::OnExitPaintSequence.subscribe(this, &GameSounds::paintingOver);
  EventManager::OnGameWin.subscribe(this, &GameSounds::won);
  EventManager::OnGameLose.subscribe(this, &GameSounds::lost);
  EventManager::OnIncrementalUpgrade.subscribe(this, &GameSounds::purchase);
  EventManager::OnGameStart.subscribe(this, &GameSounds::started);
  EventManager::OnGetFinishMoney.subscribe(this, &GameSounds::finishMoney);
}

// Mirrors the constructor line for line. A new subscription needs its partner here, or the event
// would keep a handler on a destroyed object.
GameSounds::~GameSounds() {
  EventManager::OnCollectable.unsubscribe(this, &GameSounds::collected);
  EventManager::OnIncomeChange.unsubscribe(this, &GameSounds::money);
  EventManager::OnUseSkill.unsubscribe(this, &GameSounds::skill);
  EventManager::OnObstacleHit.unsubscribe(this, &GameSounds::obstacle);
  EventManager::OnBrushEvolve.unsubscribe(this, &GameSounds::evolve);
  EventManager::PaintSequence.unsubscribe(this, &GameSounds::painting);
  EventManager::OnExitPaintSequence.unsubscribe(this, &GameSounds::paintingOver);
  EventManager::OnGameWin.unsubscribe(this, &GameSounds::won);
  EventManager::OnGameLose.unsubscribe(this, &GameSounds::lost);
  EventManager::OnIncrementalUpgrade.unsubscribe(this, &GameSounds::purchase);
  EventManager::OnGameStart.unsubscribe(this, &GameSounds::started);
  EventManager::OnGetFinishMoney.unsubscribe(this, &GameSounds::finishMoney);
  // A paint loop may still be running; a world without a Sounds system is passed over.
  if (engine::Sounds* sounds = world_.findSystem<engine::Sounds>()) sounds->stopLoop();
}

void GameSounds::collected(engine::GameObject*, engine::Color) {
  const double now = world_.time();
  // The gap runs from the previous pickup, not the first: pickups at 0, 0.5 and 1.0 s give streaks
  // 0, 1 and 2, and one at 1.7 s starts over at 0. The far negative start time makes the first
  // pickup a 0.
  streak_ = now - lastPickup_ <= kStreakGap ? std::min(streak_ + 1, kStreakSteps) : 0;
  lastPickup_ = now;
  // Twelve semitones double the pitch: streak 0 plays at 1.0, and the cap of 8 at about 1.59.
  world_.system<engine::Sounds>().play(SoundCue::Pickup, std::pow(2.0f, static_cast<float>(streak_) / 12.0f));
}
void GameSounds::money() { world_.system<engine::Sounds>().play(SoundCue::Money); }
void GameSounds::skill(SkillTypes, float) { world_.system<engine::Sounds>().play(SoundCue::Gate); }
void GameSounds::obstacle() { world_.system<engine::Sounds>().play(SoundCue::Hit); }
void GameSounds::evolve() { world_.system<engine::Sounds>().play(SoundCue::Evolve); }
void GameSounds::painting(float) { world_.system<engine::Sounds>().startLoop(SoundCue::Paint); }
void GameSounds::paintingOver() { world_.system<engine::Sounds>().stopLoop(); }
void GameSounds::purchase() { world_.system<engine::Sounds>().play(SoundCue::Purchase); }
void GameSounds::started() { world_.system<engine::Sounds>().play(SoundCue::Click); }
void GameSounds::finishMoney(float) { world_.system<engine::Sounds>().play(SoundCue::Money); }

void GameSounds::won() {
  engine::Sounds& sounds = world_.system<engine::Sounds>();
  // Ends a loop still on, so it does not run under the result cue.
  sounds.stopLoop();
  sounds.play(SoundCue::Win);
}

void GameSounds::lost() {
  engine::Sounds& sounds = world_.system<engine::Sounds>();
  sounds.stopLoop();
  sounds.play(SoundCue::Lose);
}

}  // namespace app
