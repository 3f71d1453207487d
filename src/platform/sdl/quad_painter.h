#pragma once
// Draws four-cornered quads, flat coloured or textured (texture times colour), under one
// transform: screen pixels for the widgets, the camera's view-projection for paint layers and
// labels in the world. Quads are queued in order and drawn together: the queue is drawn as one
// call when the texture or the crispness changes, at begin() and at end(), so flat quads and
// text from the same atlas page share a call. On the screen (beginScreen) the flat quads go in a
// call of their own before the textured ones, with a shader that samples nothing (a software
// rasteriser would sample for every pixel of a panel otherwise), unless one covers a textured quad
// queued before it: then what is queued is drawn first. Blending and depth are the caller's state:
// end() before changing them.
#include <array>
#include <string>
#include <vector>

#include <GLES3/gl3.h>

#include "platform/math/color.h"
#include "platform/math/vec3.h"
#include "platform/sdl/draw_count.h"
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
  // Draws what is queued, then sets the transform of the quads that follow.
  void begin(const Mat4& transform);
  // The pass every screen overlay starts with: the whole window as the viewport, no depth test,
  // blending over what is drawn, and quads placed in window pixels from the bottom-left corner.
  void beginScreen(Vec2 viewport);
  // Until the next begin: textured quads sharpen their alpha edge (paint layers), or not.
  void setCrisp(bool on);
  // `texture` null: the flat colour.
  void draw(const Quad& quad, Color color, const GlTexture* texture);
  // Textured with a region of a texture: the quad's uv span the region.
  void draw(const Quad& quad, Color color, const TextureRegion& region);
  // An axis-aligned rectangle (x, y the bottom-left corner) whose texture's first row is at the
  // top, as text and pictures are stored; `region` null: the flat colour.
  void drawRect(float x, float y, float width, float height, Color color, const TextureRegion* region = nullptr);
  // Draws what is queued.
  void end();
  int quadsDrawn() const { return quads_; }
  // Draw calls and triangles since the last resetCount().
  const DrawCount& counted() const { return count_; }
  void resetCount() { count_ = {}; }

 private:
  struct Vertex {
    float x, y, z, u, v, r, g, b, a, textured;
  };
  // What a program was last sent: it keeps its uniforms, so each is sent only when it changes.
  struct Sent {
    bool known = false;
    std::array<float, 16> transform{};
    int crisp = -1;
  };
  void queue(const Quad& quad, Color color, const GlTexture* texture);
  void send(GLint location, Sent& sent) const;

  GlProgram program_;
  GlProgram flat_;  // for a batch with no textured quad
  Mat4 transform_;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  GLuint nearest_ = 0;  // the screen's sampler: text is drawn texel for pixel, so the nearest texel is the same and cheaper
  GLint uTransform_ = -1, uTexture_ = -1, uCrisp_ = -1, uFlatTransform_ = -1;
  Sent sent_, sentFlat_;  // to program_ and flat_
  std::vector<Vertex> vertices_;
  std::vector<Vertex> flatVertices_;  // on the screen: the flat quads queued apart
  struct Rect {
    float minX, minY, maxX, maxY;
  };
  std::vector<Rect> texturedRects_;  // on the screen: the textured quads queued, where they lie
  bool screen_ = false;
  void drawQueued(std::vector<Vertex>& vertices, bool textured);
  const GlTexture* texture_ = nullptr;  // the texture of the queued textured quads
  bool crisp_ = false;
  int quads_ = 0;
  DrawCount count_;
};

}  // namespace engine
