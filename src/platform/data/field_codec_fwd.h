#pragma once
// The names of the field readers without the JSON library: a header that lists an enum's names or
// declares a type's reader includes this one; platform/data/field_codec.h holds the readers.
#include "platform/core/type_registry.h"

namespace engine {

class FieldContext;

template <class V, class Enable = void>
struct FieldCodec;  // static void read(const Json&, V&, FieldContext&); static const char* expected;

// An enum lists its names here to be read by name: `template <> struct EnumNames<E> { static
// constexpr std::array names{std::pair{"Range", E::Range}, ...}; };`
template <class E>
struct EnumNames;

}  // namespace engine
