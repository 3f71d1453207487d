#pragma once
// Which kind of device the game runs on; the tap-to-start rules differ on phones.

namespace engine {

enum class RuntimePlatform { Desktop, Android, IPhone };

constexpr bool isPhone(RuntimePlatform p) { return p == RuntimePlatform::Android || p == RuntimePlatform::IPhone; }
const char* toString(RuntimePlatform p);

}  // namespace engine
