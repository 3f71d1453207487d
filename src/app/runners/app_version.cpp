/*
 * Returns string literals, so callers may keep the pointers indefinitely.
 */
#include "app/runners/app_version.h"

namespace app {

const char* AppVersion::name() { return "swatch-dash"; }
const char* AppVersion::version() { return "0.1"; }

}  // namespace app
