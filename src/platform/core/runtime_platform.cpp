/*
 * Gives each platform a fixed lowercase name; a value outside the enum falls back to "desktop".
 */
#include "platform/core/runtime_platform.h"

namespace engine {

const char* toString(RuntimePlatform p) {
  switch (p) {
    case RuntimePlatform::Desktop: return "desktop";
    case RuntimePlatform::Android: return "android";
    case RuntimePlatform::IPhone: return "iphone";
  }
  return "desktop";
}

}  // namespace engine
