/*
 * Creates the shared registry on first call, independent of static initialisation order.
 */
#include "platform/core/type_registry.h"

namespace engine {

TypeRegistry& TypeRegistry::global() {
  static TypeRegistry registry;
  return registry;
}

}  // namespace engine
