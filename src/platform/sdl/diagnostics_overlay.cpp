/*
 * Formats the frame statistics into one line and paints it over a dark panel, recording the
 * panel's rectangle for lastArea().
 */
#include "platform/sdl/diagnostics_overlay.h"

#include <cmath>
#include <cstdio>

#include <GLES3/gl3.h>

#include "platform/sdl/gl_state.h"

namespace engine {

std::string DiagnosticsOverlay::line() const {
  char text[64];
  std::snprintf(text, sizeof text, "%.0f fps  %.1f ms  %d draws  %.1fk tris", counter_.framesPerSecond(),
                counter_.frameMilliseconds(), draws_.calls, draws_.triangles / 1000.0);
  return text;
}

void DiagnosticsOverlay::draw(Vec2 viewport) {
  if (!visible_ || viewport.x <= 0 || viewport.y <= 0) return;
  const TextureRegion* texture = text_.get(line(), kLineHeight);
  // Without a texture nothing is drawn, and area_ keeps the panel of an earlier draw.
  if (!texture) return;
  const float pad = 6;
  const float w = static_cast<float>(texture->width);
  const float h = static_cast<float>(texture->height);
  const float bottom = pad;
  quads_.beginScreen(viewport);
  // A 200 x 28 text gives a panel of 218 x 40 at the corner, with the text at (9, 6).
  area_ = {0, bottom - pad, w + 3 * pad, h + 2 * pad};
  quads_.drawRect(area_.x, area_.y, area_.width, area_.height, {0, 0, 0, 0.55f});
  quads_.drawRect(std::round(pad * 1.5f), std::round(bottom), w, h, {1, 1, 0.4f, 1}, texture);
  quads_.end();
  // Switched off through GlState, so its record stays in step with GL.
  GlState::enable(GL_BLEND, false);
}

}  // namespace engine
