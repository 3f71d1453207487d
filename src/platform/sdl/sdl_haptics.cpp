#include "platform/sdl/sdl_haptics.h"

#include <SDL.h>

namespace engine {

SdlHaptics::~SdlHaptics() {
  if (device_) SDL_HapticClose(device_);
  if (started_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

bool SdlHaptics::open() {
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
  if (!device_) return;
  const Rumble r = rumbleFor(kind);
  SDL_HapticRumblePlay(device_, r.strength, r.ms);
}

}  // namespace engine
