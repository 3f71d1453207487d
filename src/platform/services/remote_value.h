#pragma once
// A remote configuration value held to the range the game can play with: a value outside it is
// ignored with a warning naming the key, and the default holds.
#include <string_view>

#include "platform/services/publisher.h"

namespace engine {

float remoteFloatInRange(Publisher& publisher, std::string_view key, float defaultValue, float min, float max);

}  // namespace engine
