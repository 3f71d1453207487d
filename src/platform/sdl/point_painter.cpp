/*
 * Draws a list of particles in one call as GL points, sized in the vertex shader and rounded in
 * the fragment shader. init() needs a current GL context and must succeed before draw(), which
 * uploads the whole list again each time. draw() sets neither blending nor depth testing, and the
 * soft edge shows only with blending on.
 */
#include "platform/sdl/point_painter.h"

#include "platform/sdl/gl_state.h"

namespace engine {
namespace {

// Size falls with depth: 0.5 units at scale 1000 and distance 10 gives 50 pixels. The 0.01 floor
// avoids dividing by zero or by the negative depth of a point behind the camera.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in float aSize;
layout(location = 2) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
uniform float uScale;
out vec4 vColor;
void main() {
  vec4 eye = uView * vec4(aPosition, 1.0);
  gl_Position = uProjection * eye;
  gl_PointSize = clamp(aSize * uScale / max(-eye.z, 0.01), 1.0, 128.0);
  vColor = aColor;
}
)";

// r is 0 in the middle and 1 at the edge of the circle; alpha is full up to 0.6 and half at 0.8.
const char* kFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float r = length(gl_PointCoord - vec2(0.5)) * 2.0;
  if (r > 1.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.6, 1.0, r)));
}
)";

}  // namespace

PointPainter::~PointPainter() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  GlState::forget();
}

bool PointPainter::init(std::string& error) {
  if (!program_.build("particles", kVertex, kFragment, error)) return false;
  uView_ = program_.uniform("uView");
  uProjection_ = program_.uniform("uProjection");
  uScale_ = program_.uniform("uScale");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  // Both must be bound first: the vertex array records each attribute's layout together with the
  // buffer bound at that moment.
  GlState::bindVertexArray(vao_);
  GlState::bindArrayBuffer(vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Point), reinterpret_cast<void*>(offsetof(Point, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, sizeof(Point), reinterpret_cast<void*>(offsetof(Point, size)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Point), reinterpret_cast<void*>(offsetof(Point, color)));
  return true;
}

void PointPainter::draw(const Mat4& view, const Mat4& projection, float pixelsPerUnitAtOne,
                        const std::vector<Point>& points) {
  if (points.empty()) return;
  program_.use();
  glUniformMatrix4fv(uView_, 1, GL_FALSE, view.data());
  glUniformMatrix4fv(uProjection_, 1, GL_FALSE, projection.data());
  glUniform1f(uScale_, pixelsPerUnitAtOne);
  GlState::bindVertexArray(vao_);
  // glBufferData writes to the bound array buffer, and binding the vertex array does not bring
  // that binding back.
  GlState::bindArrayBuffer(vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points.size() * sizeof(Point)), points.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(points.size()));
  count_.add(0);
}

}  // namespace engine
