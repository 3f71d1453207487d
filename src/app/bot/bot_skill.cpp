#include "app/bot/bot_skill.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace app {
namespace {

std::uint64_t mix(std::uint64_t z) {
  z += 0x9e3779b97f4a7c15ull;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// Every skill: its level, the command line's name for it and its model. The expert's model is the
// defaults (and the bot passes its choices through unchanged); docs/LEVELS.md has the numbers.
struct SkillEntry {
  BotSkillLevel level;
  const char* name;
  BotSkillModel model;
};

constexpr std::array<SkillEntry, 3> kSkills{{
    {BotSkillLevel::Expert, "expert", {}},
    {BotSkillLevel::Average,
     "average",
     {.reactionFrames = 15,  // 0.25 s
      .aimError = 0.75f,
      .aimErrorFrames = 30,
      .overshoot = 0.25f,
      .overshootFrames = 12,
      .worseGateChance = 0.2f,
      .edgeX = 2.5f,
      .edgeMissChance = 0.35f,
      .lastMomentDodge = true,
      .maxPurchases = 3,
      .skipPurchaseChance = 0.1f,
      .cheapestFirst = false}},
    {BotSkillLevel::Novice,
     "novice",
     {.reactionFrames = 24,  // 0.4 s
      .aimError = 1.2f,
      .aimErrorFrames = 24,
      .overshoot = 0.5f,
      .overshootFrames = 18,
      .worseGateChance = 0.4f,
      .edgeX = 2.0f,
      .edgeMissChance = 0.6f,
      .lastMomentDodge = false,
      .maxPurchases = 1,
      .skipPurchaseChance = 0.5f,
      .cheapestFirst = false}},
}};

// The entry of `level`; the expert's for a value the table does not hold.
const SkillEntry& skillOf(BotSkillLevel level) {
  for (const SkillEntry& entry : kSkills)
    if (entry.level == level) return entry;
  return kSkills.front();
}

}  // namespace

BotSkillModel BotSkillModel::of(BotSkillLevel level) { return skillOf(level).model; }

BotSkill::BotSkill(BotSkillLevel level, std::uint64_t seed)
    : level_(level), model_(BotSkillModel::of(level)), state_(mix(seed ^ (static_cast<std::uint64_t>(level) << 56))) {}

std::optional<BotSkillLevel> BotSkill::parse(const std::string& name) {
  for (const SkillEntry& entry : kSkills)
    if (name == entry.name) return entry.level;
  return std::nullopt;
}

const char* BotSkill::name(BotSkillLevel level) { return skillOf(level).name; }

double BotSkill::uniform() {
  state_ = mix(state_);
  return static_cast<double>(state_ >> 11) * (1.0 / 9007199254740992.0);
}

void BotSkill::beginLevel() {
  chosen_.clear();
  error_ = 0;
  errorFrames_ = 0;
  swing_ = 0;
  swingFrames_ = 0;
  started_ = false;
  noticed_.clear();
  worseGate_.clear();
}

float BotSkill::aim(float chosen, float bound) {
  if (expert()) return chosen;
  // Reaction: act on the lane chosen reactionFrames ago.
  chosen_.push_back(chosen);
  float seen = chosen_.front();
  if (static_cast<int>(chosen_.size()) > model_.reactionFrames) chosen_.pop_front();
  // Overshoot: a change of lane swings past the new lane for a while.
  if (!started_) {
    settled_ = seen;
    started_ = true;
  }
  if (std::fabs(seen - settled_) > 0.5f) {
    swing_ = (seen - settled_) * model_.overshoot;
    swingFrames_ = model_.overshootFrames;
    settled_ = seen;
  }
  float swing = 0;
  if (swingFrames_ > 0) {
    --swingFrames_;
    swing = swing_;
  }
  // Aim error, drawn again every aimErrorFrames frames.
  if (--errorFrames_ <= 0) {
    errorFrames_ = model_.aimErrorFrames;
    error_ = static_cast<float>((uniform() * 2.0 - 1.0) * model_.aimError);
  }
  return std::clamp(seen + swing + error_, -bound, bound);
}

bool BotSkill::notices(const Key& key, float x) {
  if (noticesAll(x)) return true;
  auto [it, fresh] = noticed_.try_emplace(key, true);
  if (fresh) it->second = uniform() >= model_.edgeMissChance;
  return it->second;
}

float BotSkill::gateSide(const Key& key, float better) {
  if (expert()) return better;
  auto [it, fresh] = worseGate_.try_emplace(key, false);
  if (fresh) it->second = uniform() < model_.worseGateChance;
  return it->second ? 1.0f - better : better;
}

int BotSkill::pickUpgrade(int count) {
  if (count <= 0) return -1;
  if (expert()) return 0;
  if (uniform() < model_.skipPurchaseChance) return -1;
  if (model_.cheapestFirst) return 0;
  return std::min(count - 1, static_cast<int>(uniform() * count));
}

}  // namespace app
