/*
 * Builds the leaderboard's rows from random names and numbers them around the stored rank.
 * SetLeaderNames collects the row texts that PlaceRows then positions, so PlayLeaderAnim calls
 * them in that order. LastPlayerOrder carries the number shown on the player's row from there into
 * TweenPlayerOrder, which moves it to the stored rank.
 */
#include "ui/leaderboard/leader_board_controller.h"

#include "game/record/persist_data.h"
#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/text/number_format.h"
#include "platform/tween/tweens.h"
#include "platform/ui/widget.h"
#include "ui/leaderboard/leaderboard_names.h"

void LeaderBoardController::reflect(engine::Fields<LeaderBoardController>& f) {
  f.field("LastPlayerOrder", &LeaderBoardController::LastPlayerOrder)
      .field("_contentHolder", &LeaderBoardController::_contentHolder)
      .field("_playerText", &LeaderBoardController::_playerText);
}

LeaderBoardController::LeaderBoardController() {
  // The fixed table is copied because SetLeaderNames erases each name it draws.
  const auto& table = LeaderboardNames::table();
  _names.assign(table.begin(), table.end());
}

void LeaderBoardController::awake() { _animator = engine::handleOf(gameObject().getComponent<engine::Animator>()); }

void LeaderBoardController::SetLeaderNames() {
  _userTexts.clear();
  if (engine::GameObject* holder = _contentHolder.get())
    for (engine::Text* row : holder->getComponentsInChildren<engine::Text>(true)) _userTexts.push_back(engine::handleOf(row));
  const int rank = PersistData::Instance().CurrentPlayerRank;
  for (std::size_t j = 0; j < _userTexts.size(); ++j) {
    if (_names.empty()) return;  // the rows left keep their text
    // The upper bound must be exclusive, since the result indexes _names directly.
    const int drawn = world().random().range(0, static_cast<int>(_names.size()));
    const int row = static_cast<int>(j);
    // Rank 10 numbers the rows 8, 9, 10, 11 and so on, so the third row has the player's own rank
    // and PlaceRows hides it. Rank 3 starts at 1. Lower ranks start at 2, as the player takes
    // "#1".
    const int number = rank >= 3 ? rank + row - 2 : row + 2;
    if (engine::Text* text = _userTexts[j].get())
      text->setText(engine::formatComposite("#{0} {1}", number, _names[static_cast<std::size_t>(drawn)]));
    _names.erase(_names.begin() + drawn);
  }
}

void LeaderBoardController::PlayLeaderAnim() {
  SetLeaderNames();
  const bool firstPlace = PersistData::Instance().CurrentPlayerRank <= kTopRanksShownAsFirst;
  // Outside the top ranks this shows the old number, not the stored rank, so that the count has
  // somewhere to start.
  if (engine::Text* text = _playerText.get())
    text->setText(firstPlace ? std::string("#1 PLAYER") : engine::formatComposite("#{0} PLAYER", LastPlayerOrder));
  PlaceRows(firstPlace);
  engine::Animator* animator = _animator.get();
  if (!animator) return;
  animator->setBool("isFirstPlace", firstPlace);
  animator->play("ScrollLeaderBoard");
}

void LeaderBoardController::TweenPlayerOrder() {
  const int rank = PersistData::Instance().CurrentPlayerRank;
  // The row already reads "#1 PLAYER" here; counting would replace that with the stored rank.
  if (rank <= kTopRanksShownAsFirst) return;
  engine::Handle<LeaderBoardController> self = handle<LeaderBoardController>();
  world()
      .system<engine::Tweens>()
      .intTo([self] { return self ? self->LastPlayerOrder : 0; },
             [self](int order) {
               if (self) self->LastPlayerOrder = order;
             },
             rank, kOrderCountDuration)
      .target(self)
      .onUpdate([self] {
        if (self) self->ShowPlayerOrder(self->LastPlayerOrder);
      });
}

void LeaderBoardController::PlaceRows(bool firstPlace) {
  auto place = [](engine::Component* c, int slot) {
    // Slot 0 lies at y 270, slot 1 at 180 and slot 2 at 90.
    if (engine::Widget* w = c ? c->gameObject().getComponent<engine::Widget>() : nullptr)
      w->setAnchoredPosition({0, kTopSlotY - kSlotSpacing * static_cast<float>(slot)});
  };
  const int playerSlot = firstPlace ? 0 : kPlayerSlotBelowTop;
  place(_playerText.get(), playerSlot);
  int slot = 0;
  for (std::size_t j = 0; j < _userTexts.size(); ++j) {
    engine::Text* row = _userTexts[j].get();
    if (!row) continue;
    // Below "#1" the rows start one slot down; otherwise the row of the player's own rank is the
    // player's row itself.
    const bool own = !firstPlace && slot == playerSlot;
    // Setting both states also brings back a row that an earlier call had hidden.
    row->gameObject().setActive(!own);
    // For "#1" the first row moves from slot 0 to slot 1. Otherwise the hidden row still uses up
    // slot 2, which leaves that place to the player's row.
    if (firstPlace && slot == playerSlot) ++slot;
    place(row, slot++);
  }
}

void LeaderBoardController::ShowPlayerOrder(int order) {
  if (engine::Text* text = _playerText.get()) text->setText(engine::formatComposite("#{0} PLAYER", order));
}
