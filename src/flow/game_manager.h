#pragma once
// One per level scene: prepares the level when it is created (level-started report, LastSceneIndex),
// initialises analytics at start, raises OnGameStart on the first tap that is not on a UI control,
// and carries out RestartLevel / NextLevel for the end screen. Saves the progress record when the
// application pauses or quits.
#include "game/mono_singleton.h"
#include "platform/services/tracking_authorization_listener.h"

class GameManager : public MonoSingleton<GameManager>, public engine::TrackingAuthorizationListener {
 public:
  // Reports the failure of the current level and loads its scene again.
  void RestartLevel();
  // Counts the level up and loads the next level scene (after the last one, LevelLoopStartIndex).
  void NextLevel();

  bool IsGameStarted() const { return _isGameStarted; }

  // The user's answer to the tracking prompt (iPhone): each one initialises analytics.
  void onNotDetermined() override;
  void onRestricted() override;
  void onDenied() override;
  void onAuthorized() override;

 private:
  // Lifecycle steps, called by the world only.
  void awake() override;
  void start() override;
  void update(float dt) override;
  void onApplicationPause(bool paused) override;
  void onApplicationQuit() override;

  bool isStartTap() const;
  static void initializeAnalytics();

  bool _isGameStarted = false;  // true once this level's run has started
};
