#include "platform/sdl/sdl_haptics.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include "platform/web/web_page.h"
#endif

namespace engine {

SdlHaptics::~SdlHaptics() {
  if (device_) SDL_HapticClose(device_);
  if (started_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

bool SdlHaptics::open() {
#ifdef __EMSCRIPTEN__
  // In a browser the phone's vibrator is navigator.vibrate; SDL has no haptic device there.
  vibrator_ = web::canVibrate();
  return vibrator_;
#endif
  if (device_) return true;
  if (!started_) {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return false;
    started_ = true;
  }
  for (int i = 0; i < SDL_NumHaptics(); ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (!h) continue;
    if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      device_ = h;
      return true;
    }
    SDL_HapticClose(h);
  }
  return false;
}

void SdlHaptics::play(HapticImpact kind) {
  const Rumble r = rumbleFor(kind);
#ifdef __EMSCRIPTEN__
  if (vibrator_) web::vibrate(r.ms);  // soft, medium, heavy: short, longer, longest pulses
  return;
#endif
  if (!device_) return;
  SDL_HapticRumblePlay(device_, r.strength, r.ms);
}

}  // namespace engine
