/*
 * Finds the canvas painted last by comparing version counters between updates, and draws its
 * painted share as a bar with a label. update() has to run before draw() in a frame, because
 * draw() works from the visibility and share stored there. Pixels are counted only when a version
 * moved, so an idle canvas costs no scan.
 */
#include "platform/sdl/paint_readout.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <GLES3/gl3.h>

#include "platform/core/world.h"
#include "platform/fx/paint_canvas.h"
#include "platform/sdl/gl_state.h"
#include "platform/sdl/mat4.h"

namespace engine {

float PaintReadout::coverage(const PaintCanvas& canvas) {
  const std::vector<std::uint8_t>& pixels = canvas.pixels();
  const std::size_t texels = pixels.size() / 4;
  if (texels == 0) return 0;
  std::size_t painted = 0;
  // Starts at 3 and steps by 4 to read just the alpha byte of each texel.
  for (std::size_t i = 3; i < pixels.size(); i += 4) painted += pixels[i] >= kPainted;
  return static_cast<float>(painted) / static_cast<float>(texels);
}

std::string PaintReadout::label(float share) {
  // Rounds down, so 0.999 still reads 99% and not 100%.
  const int percent = std::clamp(static_cast<int>(std::floor(share * 100.0f)), 0, 100);
  return "PAINTED " + std::to_string(percent) + "%";
}

void PaintReadout::update(World& world, double seconds) { update(world.findAll<PaintCanvas>(), seconds); }

void PaintReadout::update(const std::vector<PaintCanvas*>& canvases, double seconds) {
  // A canvas whose version moved since the last frame is being painted; one first seen is not.
  std::unordered_map<const PaintCanvas*, std::uint64_t> now;
  for (PaintCanvas* c : canvases) {
    // Skipped canvases also drop out of the stored versions, so one switched back on counts as
    // first seen and does not raise the readout.
    if (!c->isActiveAndEnabled()) continue;
    now[c] = c->version();
    const auto seen = versions_.find(c);
    if (seen == versions_.end() || seen->second == c->version()) continue;
    canvas_ = c->handle<PaintCanvas>();
    lastStroke_ = seconds;
    share_ = coverage(*c);
  }
  versions_ = std::move(now);
  visible_ = canvas_ && seconds - lastStroke_ <= kHold;
}

void PaintReadout::draw(Vec2 viewport) {
  if (!visible_ || viewport.x <= 0 || viewport.y <= 0) return;
  const float scale = std::min(viewport.x / 1080.0f, viewport.y / 1920.0f);
  const Vec2 centre{viewport.x * 0.5f, viewport.y * 0.5f};
  quads_.beginScreen(viewport);
  const float w = kBarWidth * scale, h = 22 * scale;
  const float x = centre.x - w * 0.5f, y = centre.y + kBarY * scale;
  quads_.drawRect(x, y, w, h, {0.15f, 0.15f, 0.2f, 0.55f});
  quads_.drawRect(x, y, w * std::clamp(share_, 0.0f, 1.0f), h, {0.2f, 0.8f, 0.4f, 0.95f});
  // Whole percents leave at most 101 different texts per height to ask the cache for.
  if (const TextureRegion* t = text_.get(label(share_), std::max(1, static_cast<int>(std::lround(52 * scale))), 0, TextCache::Align::Center)) {
    const float tw = static_cast<float>(t->width), th = static_cast<float>(t->height);
    quads_.drawRect(std::round(centre.x - tw * 0.5f), std::round(y + h + 8 * scale), tw, th, {1, 1, 1, 0.95f}, t);
  }
  // Sends the queued quads while blending is still on; the translucent bar needs it.
  quads_.end();
  GlState::enable(GL_BLEND, false);
}

}  // namespace engine
