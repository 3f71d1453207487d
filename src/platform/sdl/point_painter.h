#pragma once
// Draws particles as round, soft-edged points that shrink with distance like the world around
// them. One buffer, refilled per draw.
#include <string>
#include <vector>

#include <GLES3/gl3.h>

#include "platform/math/color.h"
#include "platform/math/vec3.h"
#include "platform/sdl/draw_count.h"
#include "platform/sdl/gl_program.h"
#include "platform/sdl/mat4.h"

namespace engine {

class PointPainter {
 public:
  struct Point {
    Vec3 position;  // world units
    float size;     // world units across
    Color color;    // 0..1 each
  };

  PointPainter() = default;
  PointPainter(const PointPainter&) = delete;
  PointPainter& operator=(const PointPainter&) = delete;
  ~PointPainter();

  bool init(std::string& error);
  // `pixelsPerUnitAtOne`: screen pixels that one world unit covers at distance 1 from the camera
  // (viewport height / (2 tan(fov / 2))).
  void draw(const Mat4& view, const Mat4& projection, float pixelsPerUnitAtOne, const std::vector<Point>& points);
  // Draw calls since the last resetCount() (points count as no triangles).
  const DrawCount& counted() const { return count_; }
  void resetCount() { count_ = {}; }

 private:
  GlProgram program_;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  GLint uView_ = -1, uProjection_ = -1, uScale_ = -1;
  DrawCount count_;
};

}  // namespace engine
