#include "platform/sdl/world_snapshot.h"

#include <GLES3/gl3.h>

#include "platform/sdl/gl_state.h"

namespace engine {

void WorldSnapshot::take(Vec2 viewport) {
  const int w = static_cast<int>(viewport.x), h = static_cast<int>(viewport.y);
  if (w <= 0 || h <= 0) return;
  texture_.copyFramebuffer(w, h);
  // Drawn texel for pixel: the nearest texel is the same colour and cheaper to fetch.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

bool WorldSnapshot::holds(Vec2 viewport) const {
  return texture_.valid() && texture_.width() == static_cast<int>(viewport.x) &&
         texture_.height() == static_cast<int>(viewport.y);
}

void WorldSnapshot::draw(Vec2 viewport) {
  quads_.resetCount();
  quads_.beginScreen(viewport);
  GlState::enable(GL_BLEND, false);  // every pixel replaced, whatever alpha the world's blending left
  QuadPainter::Quad q;  // the copy's first row is the bottom one
  q.corners = {Vec3{0, 0, 0}, Vec3{viewport.x, 0, 0}, Vec3{viewport.x, viewport.y, 0}, Vec3{0, viewport.y, 0}};
  quads_.draw(q, Color::white(), &texture_);
  quads_.end();
}

}  // namespace engine
