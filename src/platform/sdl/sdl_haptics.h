#pragma once
// Haptic taps on a device that can rumble (a phone's vibrator, a game pad): the backend of the
// engine's Haptics system in the window. Without such a device every tap is silently nothing.
#include "platform/fx/haptic_impact.h"

struct _SDL_Haptic;

namespace engine {

class SdlHaptics {
 public:
  struct Rumble {
    float strength;  // 0..1
    unsigned ms;     // duration
  };
  static constexpr Rumble rumbleFor(HapticImpact kind) {
    return kind == HapticImpact::Soft ? Rumble{0.3f, 20} : (kind == HapticImpact::Medium ? Rumble{0.6f, 35} : Rumble{1.0f, 50});
  }

  SdlHaptics() = default;
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;
  ~SdlHaptics();

  // Opens the first haptic device that can rumble; false when there is none (not an error).
  bool open();
  bool available() const { return device_ != nullptr || vibrator_; }
  void play(HapticImpact kind);

 private:
  _SDL_Haptic* device_ = nullptr;
  bool started_ = false;
  bool vibrator_ = false;  // the browser's navigator.vibrate (web build)
};

}  // namespace engine
