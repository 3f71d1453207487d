/*
 * Collects coloured and textured quads and sends them to GL in batches. begin() or beginScreen()
 * sets the transform, the draw methods queue, and a new texture, a crisp change, another begin()
 * or end() sends what is waiting. In screen mode plain quads wait in a list of their own that is
 * drawn before the textured ones, and queue() sends early where that would break the order.
 * Batches are drawn under the GL state of that moment, so end() has to come before the caller
 * changes it.
 */
#include "platform/sdl/quad_painter.h"

#include <algorithm>

#include "platform/sdl/gl_state.h"

namespace engine {
namespace {

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aTextured;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
out float vTextured;
void main() {
  vUv = aUv;
  vColor = aColor;
  vTextured = aTextured;
  gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

// The flag per vertex lets plain and textured quads share one draw call in their queued order.
// With crisp on, alpha up to 0.3 vanishes, from 0.6 it is full, and 0.45 becomes 0.5.
const char* kFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
uniform float uCrisp;
in vec2 vUv;
in vec4 vColor;
in float vTextured;
out vec4 fragColor;
void main() {
  vec4 texel = vTextured > 0.5 ? texture(uTexture, vUv) : vec4(1.0);
  // Crisp: the soft edge a magnified low-resolution layer gets is drawn as a short ramp instead.
  if (uCrisp > 0.5) texel.a = smoothstep(0.3, 0.6, texel.a);
  fragColor = texel * vColor;
}
)";

// For a batch without texture (the sky's bands, plain panels): no sampling at all, which the
// software rasteriser would otherwise do for every pixel whichever way the branch goes.
const char* kFlatFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in float vTextured;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Two triangles of the four corners, as a fan from the first.
constexpr std::size_t kCorner[6] = {0, 1, 2, 0, 2, 3};

}  // namespace

QuadPainter::~QuadPainter() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (nearest_) glDeleteSamplers(1, &nearest_);
  GlState::forget();
}

bool QuadPainter::init(std::string& error) {
  // A newly built program has none of the earlier uniform values, so the record of what was sent
  // starts empty.
  sent_ = sentFlat_ = {};
  if (!program_.build("quad", kVertex, kFragment, error)) return false;
  if (!flat_.build("flat quad", kVertex, kFlatFragment, error)) return false;
  uFlatTransform_ = flat_.uniform("uTransform");
  uTransform_ = program_.uniform("uTransform");
  uTexture_ = program_.uniform("uTexture");
  uCrisp_ = program_.uniform("uCrisp");
  program_.use();
  glUniform1i(uTexture_, 0);  // the unit every texture is bound on
  glGenSamplers(1, &nearest_);
  glSamplerParameteri(nearest_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glSamplerParameteri(nearest_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  GlState::bindVertexArray(vao_);
  GlState::bindArrayBuffer(vbo_);
  constexpr GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, textured)));
  return true;
}

void QuadPainter::beginScreen(Vec2 viewport) {
  GlState::viewport(0, 0, static_cast<GLsizei>(viewport.x), static_cast<GLsizei>(viewport.y));
  GlState::enable(GL_DEPTH_TEST, false);
  GlState::enable(GL_BLEND, true);
  // The separate alpha factors keep an opaque target opaque: a source alpha of 0.5 over 1 gives
  // 0.5 + 0.5 = 1, where the colour factors would give 0.75.
  GlState::blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  begin(Mat4::ortho(0, viewport.x, 0, viewport.y));
  // Set last, because begin() clears it.
  screen_ = true;
}

void QuadPainter::begin(const Mat4& transform) {
  // What is still queued belongs to the old transform and mode, so it is sent before they change.
  end();
  transform_ = transform;
  crisp_ = false;
  screen_ = false;
  quads_ = 0;
}

void QuadPainter::setCrisp(bool on) {
  if (on == crisp_) return;
  end();
  crisp_ = on;
}

void QuadPainter::queue(const Quad& quad, Color color, const GlTexture* texture) {
  const bool textured = texture && texture->valid();
  if (textured && texture != texture_) {
    // end() clears texture_, so the new one is stored after it. Outside screen mode, plain quads
    // can then join the same batch.
    end();
    texture_ = texture;
  }
  std::vector<Vertex>* into = &vertices_;
  if (screen_) {
    // The rect is the box around the corners, so a turned quad may cause an early send but never a
    // wrong order.
    Rect r{quad.corners[0].x, quad.corners[0].y, quad.corners[0].x, quad.corners[0].y};
    for (const Vec3& c : quad.corners)
      r = {std::min(r.minX, c.x), std::min(r.minY, c.y), std::max(r.maxX, c.x), std::max(r.maxY, c.y)};
    if (textured) {
      texturedRects_.push_back(r);
    } else {
      for (const Rect& t : texturedRects_)
        if (r.minX < t.maxX && t.minX < r.maxX && r.minY < t.maxY && t.minY < r.maxY) {
          end();  // it covers text queued before it: that goes first
          break;
        }
      into = &flatVertices_;
    }
  }
  for (std::size_t i : kCorner)
    into->push_back({quad.corners[i].x, quad.corners[i].y, quad.corners[i].z, quad.uv[i].x, quad.uv[i].y, color.r,
                     color.g, color.b, color.a, textured ? 1.0f : 0.0f});
  ++quads_;
}

void QuadPainter::draw(const Quad& quad, Color color, const GlTexture* texture) { queue(quad, color, texture); }

// Maps the quad's 0..1 coordinates into the region: u = 0.25 in a region from 0.5 to 0.75 becomes
// 0.5625.
void QuadPainter::draw(const Quad& quad, Color color, const TextureRegion& region) {
  Quad q = quad;
  for (Vec2& uv : q.uv)
    uv = {region.uv0.x + uv.x * (region.uv1.x - region.uv0.x), region.uv0.y + uv.y * (region.uv1.y - region.uv0.y)};
  queue(q, color, region.texture);
}

void QuadPainter::drawRect(float x, float y, float width, float height, Color color, const TextureRegion* region) {
  Quad q;
  q.corners = {Vec3{x, y, 0}, Vec3{x + width, y, 0}, Vec3{x + width, y + height, 0}, Vec3{x, y + height, 0}};
  // v is 0 along the upper edge, so the region's uv0 side ends up at the top while y runs up.
  q.uv = {Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}};
  if (region) draw(q, color, *region);
  else queue(q, color, nullptr);
}

void QuadPainter::send(GLint location, Sent& sent) const {
  // A uniform value stays with its program, so an unchanged transform needs no second upload.
  if (sent.known && sent.transform == transform_.m) return;
  glUniformMatrix4fv(location, 1, GL_FALSE, transform_.data());
  sent.transform = transform_.m;
  sent.known = true;
}

void QuadPainter::end() {
  // Plain quads can go first because queue() lets none wait here that came after a textured quad
  // it overlaps.
  drawQueued(flatVertices_, false);
  drawQueued(vertices_, texture_ != nullptr);
  texturedRects_.clear();
  // Cleared only now, since drawQueued() binds through it.
  texture_ = nullptr;
}

void QuadPainter::drawQueued(std::vector<Vertex>& vertices, bool textured) {
  if (vertices.empty()) return;
  if (textured) {
    program_.use();
    send(uTransform_, sent_);
    if (sent_.crisp != (crisp_ ? 1 : 0)) {
      glUniform1f(uCrisp_, crisp_ ? 1.0f : 0.0f);
      sent_.crisp = crisp_ ? 1 : 0;
    }
    texture_->bind(0);
  } else {
    flat_.use();
    send(uFlatTransform_, sentFlat_);
  }
  GlState::bindVertexArray(vao_);
  GlState::bindArrayBuffer(vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
               GL_STREAM_DRAW);
  // The sampler overrides the texture's own filtering on unit 0. It is unbound right after the
  // draw, or later draws on that unit would use it too.
  if (textured && screen_) glBindSampler(0, nearest_);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  if (textured && screen_) glBindSampler(0, 0);
  count_.add(static_cast<int>(vertices.size() / 3));
  vertices.clear();
}

}  // namespace engine
