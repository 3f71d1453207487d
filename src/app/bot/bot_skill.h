#pragma once
// How well the autoplay bot plays. The expert is the bot as it is: it reacts at once, steers to
// the lane it chose, always takes the better gate, goes for every pickup and buys the cheapest
// upgrade. A lower skill plays as a person does: it acts on what it saw a while ago, aims with an
// error that drifts, swings past a new lane before it settles, sometimes takes the worse gate,
// lets some pickups near the walls go, and buys fewer and less useful upgrades. Every choice
// comes from its own generator seeded from the run's seed, so the game's random sequence is
// untouched and a run with a skill and a seed repeats exactly. The numbers are in docs/LEVELS.md.
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class BotSkillLevel { Expert, Average, Novice };

struct BotSkillModel {
  int reactionFrames = 0;        // the lane chosen this many frames ago is the one steered to
  float aimError = 0;            // world units: the aim is off by up to this much, either side
  int aimErrorFrames = 0;        // frames before the error is drawn again
  float overshoot = 0;           // share of a lane change the aim swings past the new lane
  int overshootFrames = 0;       // frames the swing lasts
  float worseGateChance = 0;     // chance of taking the worse gate of a pair
  float edgeX = 4.5f;            // pickups, bottles and coins at |x| >= this are "at the edge"
  float edgeMissChance = 0;      // chance of letting one at the edge go
  bool lastMomentDodge = true;   // steps aside from an obstacle about to be reached
  int maxPurchases = 3;          // upgrades bought before a start at most
  float skipPurchaseChance = 0;  // chance of not buying an affordable upgrade
  bool cheapestFirst = true;     // the lowest upgrade first (else one of the affordable ones at random)

  static BotSkillModel of(BotSkillLevel level);
};

class BotSkill {
 public:
  // Names one thing of the level for the decisions made once per thing: by its shared owner, so
  // a thing made where a removed one was is another thing (an address alone could be reused).
  using Key = std::weak_ptr<const void>;

  explicit BotSkill(BotSkillLevel level = BotSkillLevel::Expert, std::uint64_t seed = 1);

  // "expert", "average", "novice" (the command line's names).
  static std::optional<BotSkillLevel> parse(const std::string& name);
  static const char* name(BotSkillLevel level);

  BotSkillLevel level() const { return level_; }
  const BotSkillModel& model() const { return model_; }
  bool expert() const { return level_ == BotSkillLevel::Expert; }

  // A new level: no memory of the last one's lanes and choices.
  void beginLevel();
  // The lane to steer to this frame, from the lane the bot chose this frame.
  float aim(float chosen, float bound);
  // Whether the bot goes for every thing at `x`, with no decision to make (the usual case).
  bool noticesAll(float x) const { return expert() || std::fabs(x) < model_.edgeX; }
  // Whether the bot goes for the thing `key` names at `x` (decided once per thing).
  bool notices(const Key& key, float x);
  // The gate side (0 left, 1 right) taken at the pair `key`, the better one being `better`.
  float gateSide(const Key& key, float better);
  // Which of `count` affordable upgrades (cheapest first) to buy, or -1 for none.
  int pickUpgrade(int count);

 private:
  double uniform();  // [0, 1)

  BotSkillLevel level_;
  BotSkillModel model_;
  std::uint64_t state_;
  std::deque<float> chosen_;  // the lanes chosen in the last reactionFrames frames
  float error_ = 0;
  int errorFrames_ = 0;
  float settled_ = 0;  // the lane aimed at before the latest change
  float swing_ = 0;
  int swingFrames_ = 0;
  bool started_ = false;
  std::map<Key, bool, std::owner_less<Key>> noticed_;
  std::map<Key, bool, std::owner_less<Key>> worseGate_;
};

}  // namespace app
