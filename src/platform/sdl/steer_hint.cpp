/*
 * Fits the 1080 x 1920 canvas into the viewport, then draws a faint track, the hand and the prompt
 * in one beginScreen and end pair, with both texts coming from the shared TextCache.
 */
#include "platform/sdl/steer_hint.h"

#include <algorithm>
#include <cmath>

#include <GLES3/gl3.h>

#include "platform/sdl/gl_state.h"

namespace engine {

float SteerHint::handOffset(double seconds) {
  // A quarter period in, at 0.4 s, the hand is 260 units right; at 0.8 s it is back at the centre
  // and at 1.2 s 260 left.
  return kSweep * static_cast<float>(std::sin(seconds * 6.283185307179586 / kPeriod));
}

void SteerHint::draw(Vec2 viewport, double seconds) {
  if (!visible_ || viewport.x <= 0 || viewport.y <= 0) return;
  const float scale = std::min(viewport.x / 1080.0f, viewport.y / 1920.0f);
  const Vec2 centre{viewport.x * 0.5f, viewport.y * 0.5f};
  quads_.beginScreen(viewport);
  auto put = [&](const char* text, float lineHeight, float x, float y, Color colour) {
    // Asks for the text at its final pixel size, so it is drawn unscaled; at least 1, since get()
    // returns null below that.
    const TextureRegion* t = text_.get(text, std::max(1, static_cast<int>(std::lround(lineHeight * scale))), 0, TextCache::Align::Center);
    if (!t) return;
    const float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
    quads_.drawRect(std::round(centre.x + x * scale - w * 0.5f), std::round(centre.y + y * scale - h * 0.5f), w, h, colour, t);
  };
  // The track of the sweep, then the hand on it.
  const float trackW = 2 * kSweep * scale, trackH = 10 * scale;
  quads_.drawRect(centre.x - trackW * 0.5f, centre.y + (kHandY - 70) * scale, trackW, trackH, {1, 1, 1, 0.35f});
  put(kHand, 150, handOffset(seconds), kHandY, {1, 1, 1, 0.95f});
  put(kText, 56, 0, kTextY, {1, 1, 1, 0.9f});
  quads_.end();
  GlState::enable(GL_BLEND, false);
}

}  // namespace engine
