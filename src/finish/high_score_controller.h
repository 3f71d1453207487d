#pragma once
// The high-score marker on the track: shows the distance total ("57m") and, while the player runs
// at or past it, rides along at the player's z adding exactly the new ground covered. A loss keeps
// its place for the retry; a win clears it, so the next level starts the marker at the player.
#include <optional>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/type_registry.h"
#include "platform/ui/text_mesh.h"

class HighScoreController : public engine::Component {
 public:
  static void reflect(engine::Fields<HighScoreController>& f);

  // Adds the ground between the marker and the player to the total and stores the player's z.
  void SetHighScore();
  // OnGameWin: clears the stored marker place.
  void SetHighScoreOnWin();

 private:
  // Lifecycle steps, called by the world only.
  void start() override;
  void update(float dt) override;
  void onEnable() override;
  void onDisable() override;

  void ShowHighScore();

  engine::Handle<engine::TextMesh> _highScoreText;     // the marker's label
  engine::Handle<engine::GameObject> _playerTransform;  // found at start
  std::optional<double> _shownWhole;  // the whole metres the label shows (nothing: format again)
  const engine::TextMesh* _shownOn = nullptr;  // the label they were shown on
};
