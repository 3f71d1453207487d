/*
 * Fetches a remote float and replaces it with the default, with a warning, when it lies outside
 * the given bounds.
 */
#include "platform/services/remote_value.h"

#include <string>

#include "platform/services/log.h"
#include "platform/text/float_text.h"

namespace engine {
namespace {

std::string text(float value) { return shortestText(value); }

}  // namespace

float remoteFloatInRange(Publisher& publisher, std::string_view key, float defaultValue, float min, float max) {
  const float value = publisher.remoteConfigFloat(key, defaultValue);
  // Both bounds are valid values; NaN fails the comparisons and so gives the default too.
  if (value >= min && value <= max) return value;
  log::warn("the remote value " + std::string(key) + " = " + text(value) + " is outside its range " + text(min) + ".." +
            text(max) + "; ignored, the default " + text(defaultValue) + " holds");
  return defaultValue;
}

}  // namespace engine
