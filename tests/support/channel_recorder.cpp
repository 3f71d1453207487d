/*
 * Turns each raise on the subscribed channels into one text entry in heard, so a test can check
 * order across channels as well as counts. A channel's argument becomes part of its entry after a
 * colon. Win and Lose also pass through NoteEnd, which samples the play state and stack during the
 * raise, before later code can change them. The lists in onEnable and onDisable must match.
 */
#include "support/channel_recorder.h"

#include <algorithm>

#include "game/event_manager.h"
#include "paint/player_stack_controller.h"
#include "platform/text/number_format.h"
#include "player/player_controller.h"

namespace sd_test {

namespace {
// Searches the enum's name table by value; a state missing from the table gives "?" so the note is
// still written.
const char* stateName(PlayerStates s) {
  for (const auto& [name, value] : engine::EnumNames<PlayerStates>::names)
    if (value == s) return name;
  return "?";
}
}  // namespace

// Compares whole entries: "CheckBrushEvolution" alone does not count "CheckBrushEvolution:1".
int ChannelRecorder::count(const std::string& entry) const {
  return static_cast<int>(std::count(heard.begin(), heard.end(), entry));
}

void ChannelRecorder::onEnable() {
  EventManager::OnGameWin.subscribe(this, &ChannelRecorder::Win);
  EventManager::OnGameLose.subscribe(this, &ChannelRecorder::Lose);
  EventManager::CheckBrushEvolution.subscribe(this, &ChannelRecorder::Evolution);
  EventManager::OnBrushEvolve.subscribe(this, &ChannelRecorder::Evolve);
  EventManager::PaintSequence.subscribe(this, &ChannelRecorder::Paint);
  EventManager::OnExitPaintSequence.subscribe(this, &ChannelRecorder::ExitPaint);
  EventManager::OnIncrementalUpgrade.subscribe(this, &ChannelRecorder::Upgrade);
  EventManager::OnIncomeChange.subscribe(this, &ChannelRecorder::IncomeChange);
  EventManager::OnGetFinishMoney.subscribe(this, &ChannelRecorder::FinishMoney);
}

void ChannelRecorder::onDisable() {
  EventManager::OnGameWin.unsubscribe(this, &ChannelRecorder::Win);
  EventManager::OnGameLose.unsubscribe(this, &ChannelRecorder::Lose);
  EventManager::CheckBrushEvolution.unsubscribe(this, &ChannelRecorder::Evolution);
  EventManager::OnBrushEvolve.unsubscribe(this, &ChannelRecorder::Evolve);
  EventManager::PaintSequence.unsubscribe(this, &ChannelRecorder::Paint);
  EventManager::OnExitPaintSequence.unsubscribe(this, &ChannelRecorder::ExitPaint);
  EventManager::OnIncrementalUpgrade.unsubscribe(this, &ChannelRecorder::Upgrade);
  EventManager::OnIncomeChange.unsubscribe(this, &ChannelRecorder::IncomeChange);
  EventManager::OnGetFinishMoney.unsubscribe(this, &ChannelRecorder::FinishMoney);
}

// The state comes from a static member, so it needs no player pointer. The count needs stack to be
// set; with none it is noted as 0, which looks the same as an empty stack.
void ChannelRecorder::NoteEnd() {
  const int count = stack ? static_cast<int>(stack->StackCount) : 0;
  endStates.push_back(std::string(stateName(PlayerController::PlayerState)) + "/" + std::to_string(count));
}

void ChannelRecorder::Win() {
  // One entry here and one in NoteEnd keep the lists in step: the nth win or lose in heard belongs
  // to the nth item of endStates.
  heard.push_back("OnGameWin");
  NoteEnd();
}
void ChannelRecorder::Lose() {
  heard.push_back("OnGameLose");
  NoteEnd();
}
void ChannelRecorder::Evolution(int index) { heard.push_back("CheckBrushEvolution:" + std::to_string(index)); }
void ChannelRecorder::Evolve() { heard.push_back("OnBrushEvolve"); }
// The number is part of the text, so a test must spell the fill with three decimals, and the
// finish money with two.
void ChannelRecorder::Paint(float fill) { heard.push_back("PaintSequence:" + engine::formatFixed(fill, 3)); }
void ChannelRecorder::ExitPaint() { heard.push_back("OnExitPaintSequence"); }
void ChannelRecorder::Upgrade() { heard.push_back("OnIncrementalUpgrade"); }
void ChannelRecorder::IncomeChange() { heard.push_back("OnIncomeChange"); }
void ChannelRecorder::FinishMoney(float money) { heard.push_back("OnGetFinishMoney:" + engine::formatFixed(money, 2)); }

}  // namespace sd_test
