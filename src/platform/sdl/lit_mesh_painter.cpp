#include "platform/sdl/lit_mesh_painter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>
#include <vector>

#include "platform/sdl/gl_state.h"
#include "platform/sdl/primitive_mesh.h"

namespace engine {
namespace {

// Lit per vertex, with a rim and distance fog: the shapes are flat-faced or smooth and small on screen, and the software
// rasteriser spends most of a frame shading pixels, so the fragment stage only passes the colour.
// Faces turned away from the eye (planes seen from below) are lit as their other side.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in mat3 iNormal;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec2 iLook;
layout(location = 11) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uLight;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 vColor;
void main() {
  vec4 world = iModel * vec4(aPosition, 1.0);
  vec3 n = normalize(iNormal * aNormal);
  vec3 toEye = uEye - world.xyz;
  if (dot(n, toEye) < 0.0) n = -n;
  float diffuse = max(dot(n, -uLight), 0.0);
  // A model's vertex colour: a factor on the shape's colour (alpha 1) or its own, opaque (alpha 0).
  vec3 base = mix(aColor.rgb, aColor.rgb * iColor.rgb, aColor.a);
  vec3 lit = base * (uAmbient + (vec3(1.0) - uAmbient) * diffuse);
  // A light rim where the surface turns away (the player's), so it reads against any background.
  float edge = 1.0 - max(dot(n, normalize(toEye)), 0.0);
  lit += vec3(iLook.y * edge * edge * edge);
  vec3 colour = mix(lit, base, iLook.x);
  float fog = smoothstep(uFogRange.x, uFogRange.y, length(toEye));
  vColor = vec4(mix(colour, uFogColor, fog), mix(1.0, iColor.a, aColor.a));
  gl_Position = uViewProj * world;
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

constexpr std::size_t kRounded = 5;      // the rounded cylinder's slot
constexpr std::size_t kSmallSphere = 6;  // the sphere of fewer triangles

}  // namespace

LitMeshPainter::~LitMeshPainter() {
  for (Buffer& b : buffers_) {
    if (b.vbo) glDeleteBuffers(1, &b.vbo);
    if (b.ibo) glDeleteBuffers(1, &b.ibo);
    if (b.instances) glDeleteBuffers(1, &b.instances);
    if (b.vao) glDeleteVertexArrays(1, &b.vao);
  }
  GlState::forget();
}

bool LitMeshPainter::init(std::string& error) {
  lightSent_.reset();
  if (!program_.build("lit mesh", kVertex, kFragment, error)) return false;
  uViewProj_ = program_.uniform("uViewProj");
  uLight_ = program_.uniform("uLight");
  uAmbient_ = program_.uniform("uAmbient");
  uEye_ = program_.uniform("uEye");
  uFogColor_ = program_.uniform("uFogColor");
  uFogRange_ = program_.uniform("uFogRange");
  buffers_.assign(kPrimitives, Buffer{});
  for (MeshKind kind : {MeshKind::Box, MeshKind::Sphere, MeshKind::Cylinder, MeshKind::Plane})
    upload(buffers_[static_cast<std::size_t>(kind)], PrimitiveMesh::build(kind));
  upload(buffers_[kRounded], PrimitiveMesh::roundedCylinder());
  upload(buffers_[kSmallSphere], PrimitiveMesh::smallSphere());
  return true;
}

std::size_t LitMeshPainter::addMesh(const std::vector<MeshVertex>& triangles) {
  buffers_.emplace_back();
  upload(buffers_.back(), triangles);
  return buffers_.size() - 1;
}

void LitMeshPainter::upload(Buffer& b, const std::vector<MeshVertex>& triangles) {
  // The same corner of neighbouring triangles (same place, same normal) is one vertex.
  std::vector<MeshVertex> vertices;
  std::vector<GLushort> indices;
  std::map<std::array<float, 10>, GLushort> seen;
  for (const MeshVertex& v : triangles) {
    const std::array<float, 10> key{v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z,
                                    v.color[0], v.color[1], v.color[2], v.color[3]};
    auto [it, added] = seen.try_emplace(key, static_cast<GLushort>(vertices.size()));
    if (added) vertices.push_back(v);
    indices.push_back(it->second);
  }
  glGenVertexArrays(1, &b.vao);
  glGenBuffers(1, &b.vbo);
  glGenBuffers(1, &b.ibo);
  GlState::bindVertexArray(b.vao);
  GlState::bindArrayBuffer(b.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(11);
  glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  // The mesh's own instance buffer, pointed at once: a draw then binds the vertex array and
  // uploads its instances, where pointing nine attributes again for every draw cost a browser
  // nine calls.
  glGenBuffers(1, &b.instances);
  GlState::bindArrayBuffer(b.instances);
  constexpr GLsizei stride = sizeof(Instance);
  const auto at = [](std::size_t offset) { return reinterpret_cast<void*>(offset); };
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, model) + c * 4 * sizeof(float)));
  for (GLuint c = 0; c < 3; ++c)
    glVertexAttribPointer(6 + c, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, normal) + c * 3 * sizeof(float)));
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, color)));
  glVertexAttribPointer(10, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, look)));
  for (GLuint a = 2; a <= 10; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  b.indices = static_cast<GLsizei>(indices.size());
}

void LitMeshPainter::begin(const Mat4& viewProjection, Vec3 eye, const Light& light) {
  program_.use();
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProjection.data());
  glUniform3f(uEye_, eye.x, eye.y, eye.z);
  // The light changes with the level's theme only; the program keeps what it was sent.
  const std::array<float, 11> lit{light.direction.x, light.direction.y, light.direction.z, light.ambient.r, light.ambient.g,
                                  light.ambient.b, light.fog.r, light.fog.g, light.fog.b, light.fogStart, light.fogEnd};
  if (lightSent_ && *lightSent_ == lit) return;
  lightSent_ = lit;
  glUniform3f(uLight_, light.direction.x, light.direction.y, light.direction.z);
  glUniform3f(uAmbient_, light.ambient.r, light.ambient.g, light.ambient.b);
  glUniform3f(uFogColor_, light.fog.r, light.fog.g, light.fog.b);
  glUniform2f(uFogRange_, light.fogStart, light.fogEnd);
}

void LitMeshPainter::add(MeshKind kind, Vec3 position, Quat rotation, Vec3 scale, Color color, bool unlit, float rim,
                         bool rounded, bool small) {
  std::size_t mesh = static_cast<std::size_t>(kind);
  if (rounded && kind == MeshKind::Cylinder) mesh = kRounded;
  if (small && kind == MeshKind::Sphere) mesh = kSmallSphere;
  if (mesh == 0 || mesh >= kPrimitives) return;
  Queued q{mesh, {}};
  Instance& in = q.instance;
  // Normals go through rotation x inverse scale (the inverse transpose of the model's 3 x 3), so
  // stretched shapes still light correctly; an axis scaled to nothing adds nothing.
  const float s[3] = {scale.x, scale.y, scale.z};
  const Vec3 axes[3] = {rotation * Vec3::right(), rotation * Vec3::up(), rotation * Vec3::forward()};
  for (int c = 0; c < 3; ++c) {
    const float inv = std::fabs(s[c]) > 1e-6f ? 1.0f / s[c] : 0.0f;
    in.normal[c * 3 + 0] = axes[c].x * inv;
    in.normal[c * 3 + 1] = axes[c].y * inv;
    in.normal[c * 3 + 2] = axes[c].z * inv;
  }
  if (kind == MeshKind::Plane) {  // its normal is local y whatever its y scale
    in.normal[3] = axes[1].x;
    in.normal[4] = axes[1].y;
    in.normal[5] = axes[1].z;
  }
  const Mat4 model = Mat4::trs(position, rotation, scale);
  for (std::size_t i = 0; i < 16; ++i) in.model[i] = model.m[i];
  setLook(in, color, unlit, rim);
  queued_.push_back(q);
}

void LitMeshPainter::addPlaced(std::size_t mesh, const Mat4& model, Color color, bool unlit, float rim) {
  if (mesh == 0 || mesh >= buffers_.size()) return;
  Queued q{mesh, {}};
  Instance& in = q.instance;
  for (std::size_t i = 0; i < 16; ++i) in.model[i] = model.m[i];
  // Normals go through the cofactors of the model's 3 x 3 (its inverse transpose times its
  // determinant; the shader normalises them and turns them to the eye).
  const auto a = [&model](int r, int c) { return model.at(r, c); };
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) {
      const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
      in.normal[c * 3 + r] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
    }
  setLook(in, color, unlit, rim);
  queued_.push_back(q);
}

void LitMeshPainter::setLook(Instance& in, Color color, bool unlit, float rim) {
  in.color[0] = color.r;
  in.color[1] = color.g;
  in.color[2] = color.b;
  in.color[3] = color.a;
  in.look[0] = unlit ? 1.0f : 0.0f;
  in.look[1] = rim;
  in.pad = 0;
}

void LitMeshPainter::bind(std::size_t mesh, const Instance* instances, std::size_t count) {
  GlState::bindVertexArray(buffers_[mesh].vao);
  GlState::bindArrayBuffer(buffers_[mesh].instances);
#ifdef __EMSCRIPTEN__
  // A browser's bufferData makes new storage in its GPU process each time, which costs the page's
  // main thread more than writing into what is there.
  Buffer& b = buffers_[mesh];
  if (count > b.capacity) {
    b.capacity = std::max(count, 2 * b.capacity);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.capacity * sizeof(Instance)), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(count * sizeof(Instance)), instances);
#else
  // New storage each time, so a mesh drawn again later in the frame never waits for its last draw.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Instance)), instances, GL_STREAM_DRAW);
#endif
}

void LitMeshPainter::drawInstances(std::size_t mesh, const Instance* instances, std::size_t count) {
  bind(mesh, instances, count);
  glDrawElementsInstanced(GL_TRIANGLES, buffers_[mesh].indices, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(count));
  count_.add(buffers_[mesh].indices / 3 * static_cast<int>(count));
}

void LitMeshPainter::flush() {
  if (queued_.empty()) return;
  // Mesh by mesh, each in the order queued (near to far for the opaque shapes).
  upload_.clear();
  std::vector<std::size_t>& first = first_;
  std::vector<std::size_t>& count = count_by_mesh_;
  first.assign(buffers_.size(), 0);
  count.assign(buffers_.size(), 0);
  for (const Queued& q : queued_) ++count[q.mesh];
  for (std::size_t m = 1, at = 0; m < buffers_.size(); ++m) {
    first[m] = at;
    at += count[m];
  }
  upload_.resize(queued_.size());
  std::vector<std::size_t>& next = next_;
  next = first;
  for (const Queued& q : queued_) upload_[next[q.mesh]++] = q.instance;
  program_.use();
  for (std::size_t m = 1; m < buffers_.size(); ++m)
    if (count[m] > 0 && buffers_[m].vao) drawInstances(m, upload_.data() + first[m], count[m]);
  queued_.clear();
}

void LitMeshPainter::flushEach() {
  if (queued_.empty()) return;
  program_.use();
  for (std::size_t i = 0; i < queued_.size(); ++i) {
    if (!buffers_[queued_[i].mesh].vao) continue;
    GlState::depthMask(true);
    GlState::colorMask(false);
    drawInstances(queued_[i].mesh, &queued_[i].instance, 1);
    GlState::colorMask(true);
    GlState::depthMask(false);
    glDrawElementsInstanced(GL_TRIANGLES, buffers_[queued_[i].mesh].indices, GL_UNSIGNED_SHORT, nullptr, 1);
    count_.add(buffers_[queued_[i].mesh].indices / 3);
  }
  queued_.clear();
}

}  // namespace engine
