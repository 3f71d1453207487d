/*
 * Draws one quad per call through a single small vertex buffer that is rewritten each time. init()
 * must succeed first; begin() then sets the transform, and draw() or drawRect() follow. Transform
 * and crispness are uniforms, so they hold for all quads until changed.
 */
#include "platform/sdl/quad_painter.h"

namespace engine {
namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
uniform mat4 uTransform;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

// The crisp ramp turns alpha below 0.3 into 0, above 0.6 into 1 and 0.45 into 0.5. It runs before
// the multiplication by uColor, so a faded colour still fades the whole quad.
const char* kFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
uniform float uUseTexture;
uniform sampler2D uTexture;
uniform float uCrisp;
in vec2 vUv;
out vec4 fragColor;
void main() {
  vec4 texel = uUseTexture > 0.5 ? texture(uTexture, vUv) : vec4(1.0);
  // Crisp: the soft edge a magnified low-resolution layer gets is drawn as a short ramp instead.
  if (uCrisp > 0.5) texel.a = smoothstep(0.3, 0.6, texel.a);
  fragColor = texel * uColor;
}
)";

struct QuadVertex {
  float x, y, z, u, v;
};

}  // namespace

QuadPainter::~QuadPainter() {
  // Needs the GL context to be current still. The ids stay 0 if init() failed or never ran.
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool QuadPainter::init(std::string& error) {
  if (!program_.build("quad", kVertex, kFragment, error)) return false;
  uTransform_ = program_.uniform("uTransform");
  uColor_ = program_.uniform("uColor");
  uUseTexture_ = program_.uniform("uUseTexture");
  uTexture_ = program_.uniform("uTexture");
  uCrisp_ = program_.uniform("uCrisp");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Only reserves room for four vertices; draw() fills it.
  glBufferData(GL_ARRAY_BUFFER, 4 * sizeof(QuadVertex), nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

void QuadPainter::begin(const Mat4& transform) {
  program_.use();
  glUniformMatrix4fv(uTransform_, 1, GL_FALSE, transform.data());
  glUniform1i(uTexture_, 0);
  // Resets crispness, so setCrisp() has to come after begin().
  glUniform1f(uCrisp_, 0.0f);
  quads_ = 0;
}

void QuadPainter::setCrisp(bool on) {
  program_.use();
  glUniform1f(uCrisp_, on ? 1.0f : 0.0f);
}

void QuadPainter::draw(const Quad& quad, Color color, const GlTexture* texture) {
  QuadVertex v[4];
  for (std::size_t i = 0; i < 4; ++i)
    v[i] = {quad.corners[i].x, quad.corners[i].y, quad.corners[i].z, quad.uv[i].x, quad.uv[i].y};
  program_.use();
  glUniform4f(uColor_, color.r, color.g, color.b, color.a);
  // A texture that is not valid is treated like none: the quad is drawn in the flat colour.
  const bool textured = texture && texture->valid();
  glUniform1f(uUseTexture_, textured ? 1.0f : 0.0f);
  if (textured) texture->bind(0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(v), v);
  // The fan makes triangles 0-1-2 and 0-2-3, hence corners in order around the quad.
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  glBindVertexArray(0);
  ++quads_;
}

void QuadPainter::drawRect(float x, float y, float width, float height, Color color, const GlTexture* texture) {
  Quad q;
  q.corners = {Vec3{x, y, 0}, Vec3{x + width, y, 0}, Vec3{x + width, y + height, 0}, Vec3{x, y + height, 0}};
  // The bottom corners take v = 1 and the top ones v = 0, which puts the first row at the top.
  q.uv = {Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}};
  draw(q, color, texture);
}

}  // namespace engine
