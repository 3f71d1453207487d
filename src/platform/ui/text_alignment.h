/*
 * Defines the nine alignment values and, through an EnumNames specialization, the string that goes
 * with each one.
 */
#pragma once
// Where a text sits in its rectangle, as level designers know the nine positions.
#include <array>
#include <utility>

#include "platform/data/field_codec_fwd.h"

namespace engine {

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// Enum and table are matched by hand: a value added above needs its own pair here, or it has no
// name. The array's length is deduced from the pairs.
template <>
struct EnumNames<TextAlignment> {
  static constexpr std::array names{
      std::pair{"UpperLeft", TextAlignment::UpperLeft},   std::pair{"UpperCenter", TextAlignment::UpperCenter},
      std::pair{"UpperRight", TextAlignment::UpperRight}, std::pair{"MiddleLeft", TextAlignment::MiddleLeft},
      std::pair{"MiddleCenter", TextAlignment::MiddleCenter}, std::pair{"MiddleRight", TextAlignment::MiddleRight},
      std::pair{"LowerLeft", TextAlignment::LowerLeft},   std::pair{"LowerCenter", TextAlignment::LowerCenter},
      std::pair{"LowerRight", TextAlignment::LowerRight},
  };
};

}  // namespace engine
