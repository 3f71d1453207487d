#pragma once
// Draws four-cornered quads, flat coloured or textured (texture times colour), under one
// transform: screen pixels for the widgets, the camera's view-projection for paint layers and
// labels in the world. Blending is the caller's state.
#include <array>
#include <string>

#include <GLES3/gl3.h>

#include "platform/math/color.h"
#include "platform/math/vec3.h"
#include "platform/sdl/gl_program.h"
#include "platform/sdl/gl_texture.h"
#include "platform/sdl/mat4.h"

namespace engine {

class QuadPainter {
 public:
  // Corners in order around the quad; uv (0, 0) is the texture's first row.
  struct Quad {
    std::array<Vec3, 4> corners{};
    std::array<Vec2, 4> uv{Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}};
  };

  QuadPainter() = default;
  QuadPainter(const QuadPainter&) = delete;
  QuadPainter& operator=(const QuadPainter&) = delete;
  ~QuadPainter();

  bool init(std::string& error);
  void begin(const Mat4& transform);
  // Until the next begin: textured quads sharpen their alpha edge (paint layers), or not.
  void setCrisp(bool on);
  // `texture` null: the flat colour.
  void draw(const Quad& quad, Color color, const GlTexture* texture);
  // An axis-aligned rectangle (x, y the bottom-left corner) whose texture's first row is at the top,
  // as text and pictures are stored.
  void drawRect(float x, float y, float width, float height, Color color, const GlTexture* texture = nullptr);
  int quadsDrawn() const { return quads_; }

 private:
  GlProgram program_;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  GLint uTransform_ = -1, uColor_ = -1, uUseTexture_ = -1, uTexture_ = -1, uCrisp_ = -1;
  int quads_ = 0;
};

}  // namespace engine
