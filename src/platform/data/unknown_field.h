#pragma once
// The message for a key that names no field of a registered type, listing the fields it has.
#include <string>

#include "platform/core/type_registry.h"

namespace engine {

inline std::string unknownFieldMessage(const std::string& key, const TypeInfo& type) {
  std::string msg = "unknown field \"" + key + "\" for " + type.name;
  if (type.fields.empty()) return msg + " (it has no fields)";
  msg += " (its fields: ";
  for (std::size_t i = 0; i < type.fields.size(); ++i) {
    if (i) msg += ", ";
    msg += type.fields[i].name;
  }
  return msg + ")";
}

}  // namespace engine
