#pragma once
// The skill a gate grants when the player runs through it; also the payload of OnUseSkill.
#include <array>
#include <utility>

#include "platform/data/field_codec_fwd.h"

enum class SkillTypes { Range = 0, FireRate = 1 };

// Level files may name the skill ("Range") instead of giving its number.
template <>
struct engine::EnumNames<SkillTypes> {
  static constexpr std::array names{std::pair{"Range", SkillTypes::Range}, std::pair{"FireRate", SkillTypes::FireRate}};
};
