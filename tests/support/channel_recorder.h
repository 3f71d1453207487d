#pragma once
// A component that listens to the game's channels while enabled and keeps what it heard, in order:
// "CheckBrushEvolution:1", "OnBrushEvolve", "OnGameWin", ... With each win or lose it also notes
// the play state and the stack count at that moment, as a handler of those channels sees them.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/color.h"

class PlayerStackController;

namespace sd_test {

class ChannelRecorder : public engine::Component {
 public:
  std::vector<std::string> heard;
  // "Dead/0" for each OnGameWin or OnGameLose: the play state's name and the stack count.
  std::vector<std::string> endStates;
  PlayerStackController* stack = nullptr;  // read at win and lose, when set

  // How many times `entry` was heard.
  int count(const std::string& entry) const;
  void clear() {
    heard.clear();
    endStates.clear();
  }

  void onEnable() override;
  void onDisable() override;

 private:
  void Win();
  void Lose();
  void Evolution(int index);
  void Evolve();
  void Paint(float fill);
  void ExitPaint();
  void Upgrade();
  void IncomeChange();
  void FinishMoney(float money);
  void NoteEnd();
};

}  // namespace sd_test
