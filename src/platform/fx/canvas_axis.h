#pragma once
// Which local axis of a paint canvas's box is the face normal, i.e. the axis painting looks along.
// Auto picks the thinnest side of the box in world units (ties: x, then z, then y).
#include <array>
#include <utility>

#include "platform/data/field_codec_fwd.h"

namespace engine {

enum class CanvasAxis { Auto = 0, X, Y, Z };

template <>
struct EnumNames<CanvasAxis> {
  static constexpr std::array names{std::pair{"auto", CanvasAxis::Auto}, std::pair{"x", CanvasAxis::X},
                                    std::pair{"y", CanvasAxis::Y}, std::pair{"z", CanvasAxis::Z}};
};

}  // namespace engine
