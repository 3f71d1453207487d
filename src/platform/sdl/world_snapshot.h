#pragma once
// The world as drawn, kept while a dialog's backdrop hides nearly all of it (the end screen's):
// copied once from the frame when the dialog opens, then drawn in the world's place every frame,
// one textured quad instead of the whole world, until the dialog closes or the window changes size.
// What moves behind the backdrop stands still meanwhile; through 85% navy it hardly shows.
#include <string>

#include "platform/math/vec3.h"
#include "platform/sdl/draw_count.h"
#include "platform/sdl/gl_texture.h"
#include "platform/sdl/quad_painter.h"

namespace engine {

class WorldSnapshot {
 public:
  bool init(std::string& error) { return quads_.init(error); }
  // Copies the `viewport` just drawn (the world, before anything is drawn over it).
  void take(Vec2 viewport);
  // A copy of a viewport of this size is held.
  bool holds(Vec2 viewport) const;
  // Fills the viewport with the copy, as the world's drawing would have.
  void draw(Vec2 viewport);
  void drop() { texture_.release(); }
  // Draw calls and triangles of the last draw().
  const DrawCount& counted() const { return quads_.counted(); }

 private:
  GlTexture texture_;
  QuadPainter quads_;
};

}  // namespace engine
