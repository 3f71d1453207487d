#pragma once
// The finish wall. At start it places the best-distance sign where the progress record keeps it,
// lays the 38 floor segments with their multiplier labels (x1.0 to x4.7), makes the 41 floor colours
// and spawns the 19 rows of end-game obstacles and the end target as its own children. The player
// crossing its trigger gets the colours and starts the finish run; an enemy car reaching it is
// destroyed. On a win with the player beyond the sign, the sign moves to the player and its place
// is stored.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/template.h"
#include "platform/core/type_registry.h"
#include "platform/math/color.h"

class EndGameController : public engine::Component {
 public:
  static void reflect(engine::Fields<EndGameController>& f);

  static constexpr int kFloorSegmentCount = 38;
  static constexpr float kFloorSegmentLength = 5.71f;  // world units along the run
  static constexpr int kGroundColorCount = 41;
  static constexpr int kObstacleRowCount = 19;
  static constexpr float kSignMoveDuration = 1.0f;      // seconds
  static constexpr float kSignAheadOfPlayer = 2.0f;     // world units

  // Fills the ground colours: 41 blends through five stops, light blue to red.
  void GetColorToGround();
  // Spawns the obstacle rows (numbers 3 ... 1002933) and the end target beyond them.
  void CreateEndGameObstacle();
  // OnGameWin: moves the sign to just beyond the player when the player stands beyond it. A win
  // that comes before the player has crossed the wall leaves the sign where it is.
  void GameWin();

  const std::vector<engine::Color>& GroundColors() const { return _groundColors; }

 private:
  // Lifecycle steps, called by the world only.
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onTriggerEnter(engine::Collider& other) override;

  void LayFloor();
  void Place(const engine::TemplateRef& source, float distance, int number);

  engine::Handle<engine::GameObject> _finishGroundHolder;  // parent of the floor segments
  engine::TemplateRef _spawnFinishGround;     // one segment: layer 19 trigger, mesh, multiplier labels
  engine::TemplateRef _finishObstacle;        // one row: EndGameObstacle among its descendants
  engine::TemplateRef _endOfFinishTargetObj;  // placed beyond the last row
  std::vector<engine::Color> _groundColors;   // filled at start
  engine::Handle<engine::GameObject> _highScoreSign;  // the finish's best-distance sign
  engine::Handle<engine::GameObject> _playerTransform;  // set by the player's contact
};
