#pragma once
// The built-in shapes a renderer can draw, each a unit shape centred on its object (box and
// plane 1 x 1, sphere and cylinder 1 across), sized by the renderer's "size" and the object's scale.
#include <array>
#include <utility>

#include "platform/data/field_codec_fwd.h"

namespace engine {

enum class MeshKind { None = 0, Box, Sphere, Cylinder, Plane };

template <>
struct EnumNames<MeshKind> {
  static constexpr std::array names{std::pair{"none", MeshKind::None}, std::pair{"box", MeshKind::Box},
                                    std::pair{"sphere", MeshKind::Sphere}, std::pair{"cylinder", MeshKind::Cylinder},
                                    std::pair{"plane", MeshKind::Plane}};
};

}  // namespace engine
