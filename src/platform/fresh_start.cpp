/*
 * Resets process-wide state for a new run, with the data folder as the only step that can stop it.
 */
#include "platform/fresh_start.h"

#include "platform/core/type_registry.h"
#include "platform/engine_types.h"
#include "platform/services/data_folder.h"
#include "platform/services/services.h"

namespace engine {

bool startFresh(const FreshStart& start) {
  if (start.dataFolder && !DataFolder::set(*start.dataFolder)) return false;
  Services::reset();
  // Either callback may be empty, and calling an empty std::function throws.
  if (start.resetState) start.resetState();
  TypeRegistry& registry = TypeRegistry::global();
  registerEngineTypes(registry);
  if (start.registerTypes) start.registerTypes(registry);
  return true;
}

}  // namespace engine
