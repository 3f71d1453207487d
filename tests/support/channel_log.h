#pragma once
// A component that keeps what the pickup, money, gate and paint-area channels carried while it
// was enabled: the pickups announced (object and colour), the skills used (type and amount) and a
// count per channel.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/skill_types.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/math/color.h"

namespace sd_test {

class ChannelLog : public engine::Component {
 public:
  struct Pickup {
    engine::Handle<engine::GameObject> object;
    engine::Color color;
  };

  std::vector<Pickup> pickups;                         // OnCollectable
  std::vector<std::pair<SkillTypes, float>> skills;    // OnUseSkill
  std::map<std::string, int> counts;                   // raises per channel name

  int count(const std::string& channel) const {
    auto it = counts.find(channel);
    return it == counts.end() ? 0 : it->second;
  }

  void onEnable() override;
  void onDisable() override;

 private:
  void Collected(engine::GameObject* object, engine::Color color);
  void Skill(SkillTypes type, float amount);
  void IncomeChanged() { ++counts["OnIncomeChange"]; }
  void Paint(float) { ++counts["PaintSequence"]; }
  void ExitPaint() { ++counts["OnExitPaintSequence"]; }
  void Started() { ++counts["OnGameStart"]; }
};

}  // namespace sd_test
