#pragma once
// The end screen's leaderboard of made-up players around the player's stored rank. The scene's
// end-screen animation calls PlayLeaderAnim (fill the rows, set the player's row, start the scroll)
// and then TweenPlayerOrder (count the player's row up or down to the stored rank).
//
// Every row uses up one name of the table for the rest of the scene. A row for which no name is
// left keeps the text it has: nothing is drawn from an empty table.
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/type_registry.h"
#include "platform/ui/text.h"

class LeaderBoardController : public engine::Component {
 public:
  static void reflect(engine::Fields<LeaderBoardController>& f);

  static constexpr float kOrderCountDuration = 1.5f;  // seconds
  static constexpr int kTopRanksShownAsFirst = 2;     // a stored rank of 2 or less shows "#1 PLAYER"
  // The board's slots, canvas units from the panel's centre: the player's row takes the slot of
  // its rank (the top one for "#1", else the third, where the rows put the stored rank) and the
  // rows fill the others, so every row sits inside the panel and none covers another.
  static constexpr float kTopSlotY = 270;
  static constexpr float kSlotSpacing = 90;
  static constexpr int kPlayerSlotBelowTop = 2;

  LeaderBoardController();

  // Rank number now shown on the player's row; its starting value comes with the scene.
  int LastPlayerOrder = 0;

  void SetLeaderNames();
  void PlayLeaderAnim();
  void TweenPlayerOrder();

  const std::vector<std::string>& NamesLeft() const { return _names; }
  const std::vector<engine::Handle<engine::Text>>& UserTexts() const { return _userTexts; }

 private:
  // Lifecycle steps, called by the world only.
  void awake() override;

  void ShowPlayerOrder(int order);
  void PlaceRows(bool firstPlace);

  engine::Handle<engine::GameObject> _contentHolder;  // parent of the rows
  engine::Handle<engine::Text> _playerText;           // the player's own row, outside the holder
  std::vector<engine::Handle<engine::Text>> _userTexts;
  engine::Handle<engine::Animator> _animator;  // own object's; "isFirstPlace", "ScrollLeaderBoard"
  std::vector<std::string> _names;             // names still free in this scene
};
