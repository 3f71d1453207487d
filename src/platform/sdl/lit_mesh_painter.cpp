/*
 * Uploads the built-in shapes once and draws them one call at a time with per-vertex lighting.
 * init builds the program, looks up its uniforms and fills the buffers; after that each frame
 * calls begin for the camera and light, then draw for each shape. The values set by begin stay
 * stored in the program, so draw sends only what differs per shape. Triangles are counted from one
 * begin to the next.
 */
#include "platform/sdl/lit_mesh_painter.h"

#include <cmath>
#include <vector>

#include "platform/sdl/primitive_mesh.h"

namespace engine {
namespace {

// Lit per vertex, with a rim and distance fog: the shapes are flat-faced or smooth and small on screen, and the software
// rasteriser spends most of a frame shading pixels, so the fragment stage only passes the colour.
// Faces turned away from the eye (planes seen from below) are lit as their other side.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormal;
uniform vec4 uColor;
uniform vec3 uLight;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform float uUnlit;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uRim;
out vec4 vColor;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec3 n = normalize(uNormal * aNormal);
  vec3 toEye = uEye - world.xyz;
  if (dot(n, toEye) < 0.0) n = -n;
  float diffuse = max(dot(n, -uLight), 0.0);
  vec3 lit = uColor.rgb * (uAmbient + (vec3(1.0) - uAmbient) * diffuse);
  // A light rim where the surface turns away (the player's), so it reads against any background.
  float edge = 1.0 - max(dot(n, normalize(toEye)), 0.0);
  lit += vec3(uRim * edge * edge * edge);
  vec3 colour = mix(lit, uColor.rgb, uUnlit);
  float fog = smoothstep(uFogRange.x, uFogRange.y, length(toEye));
  vColor = vec4(mix(colour, uFogColor, fog), uColor.a);
  gl_Position = uViewProj * world;
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace

// Buffers that were never filled still hold 0 and are skipped, so this also works after a failed
// init. The program is freed by its own destructor.
LitMeshPainter::~LitMeshPainter() {
  auto release = [](Buffer& b) {
    if (b.vbo) glDeleteBuffers(1, &b.vbo);
    if (b.vao) glDeleteVertexArrays(1, &b.vao);
  };
  for (Buffer& b : buffers_) release(b);
  release(roundedCylinder_);
}

// Expects empty buffers, since upload writes new GL names into them. If the program fails to
// build, no buffer is made and draw returns early for every shape.
bool LitMeshPainter::init(std::string& error) {
  if (!program_.build("lit mesh", kVertex, kFragment, error)) return false;
  uModel_ = program_.uniform("uModel");
  uViewProj_ = program_.uniform("uViewProj");
  uNormal_ = program_.uniform("uNormal");
  uColor_ = program_.uniform("uColor");
  uLight_ = program_.uniform("uLight");
  uAmbient_ = program_.uniform("uAmbient");
  uEye_ = program_.uniform("uEye");
  uUnlit_ = program_.uniform("uUnlit");
  uFogColor_ = program_.uniform("uFogColor");
  uFogRange_ = program_.uniform("uFogRange");
  uRim_ = program_.uniform("uRim");
  // Slots of buffers_ not listed here keep vao 0, which draw takes as nothing to draw.
  for (MeshKind kind : {MeshKind::Box, MeshKind::Sphere, MeshKind::Cylinder, MeshKind::Plane})
    upload(buffers_[static_cast<std::size_t>(kind)], PrimitiveMesh::build(kind));
  upload(roundedCylinder_, PrimitiveMesh::roundedCylinder());
  return true;
}

void LitMeshPainter::upload(Buffer& b, const std::vector<MeshVertex>& vertices) {
  glGenVertexArrays(1, &b.vao);
  glGenBuffers(1, &b.vbo);
  // The vertex array records the attribute layout and the buffer bound at each pointer call, so
  // both must be bound before the attributes are set. draw then needs to bind only the vertex
  // array.
  glBindVertexArray(b.vao);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  // Attribute 0 reads from offset 0, so the position must stay the first member of MeshVertex.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  b.vertices = static_cast<GLsizei>(vertices.size());
  // Unbinding keeps later attribute calls elsewhere from changing this shape's layout.
  glBindVertexArray(0);
}

// Call before the first draw of a frame: it also restarts the triangle count.
void LitMeshPainter::begin(const Mat4& viewProjection, Vec3 eye, const Light& light) {
  program_.use();
  glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProjection.data());
  glUniform3f(uLight_, light.direction.x, light.direction.y, light.direction.z);
  glUniform3f(uAmbient_, light.ambient.r, light.ambient.g, light.ambient.b);
  glUniform3f(uEye_, eye.x, eye.y, eye.z);
  glUniform3f(uFogColor_, light.fog.r, light.fog.g, light.fog.b);
  glUniform2f(uFogRange_, light.fogStart, light.fogEnd);
  triangles_ = 0;
}

void LitMeshPainter::draw(MeshKind kind, Vec3 position, Quat rotation, Vec3 scale, Color color, bool unlit, float rim,
                          bool rounded) {
  // The rounded flag has an effect on cylinders only; other kinds use their usual buffer.
  const Buffer& b = rounded && kind == MeshKind::Cylinder ? roundedCylinder_ : buffers_[static_cast<std::size_t>(kind)];
  if (!b.vao) return;
  // Normals go through rotation x inverse scale (the inverse transpose of the model's 3 x 3), so
  // stretched shapes still light correctly; an axis scaled to nothing adds nothing.
  const float s[3] = {scale.x, scale.y, scale.z};
  // Column-major like Mat4: column c is the turned local axis c divided by its scale. With scale
  // (2, 1, 1) and no rotation, the normal (0.707, 0.707, 0) becomes (0.354, 0.707, 0), which the
  // shader normalises to (0.447, 0.894, 0), tilted towards y as the stretched slope is.
  float normal[9];
  const Vec3 axes[3] = {rotation * Vec3::right(), rotation * Vec3::up(), rotation * Vec3::forward()};
  for (int c = 0; c < 3; ++c) {
    float inv = std::fabs(s[c]) > 1e-6f ? 1.0f / s[c] : 0.0f;
    normal[c * 3 + 0] = axes[c].x * inv;
    normal[c * 3 + 1] = axes[c].y * inv;
    normal[c * 3 + 2] = axes[c].z * inv;
  }
  // A flat plane may well have y scale 0, which would make this column zero and leave the shader a
  // zero vector to normalise.
  if (kind == MeshKind::Plane) {  // its normal is local y whatever its y scale
    normal[3] = axes[1].x;
    normal[4] = axes[1].y;
    normal[5] = axes[1].z;
  }
  // Another painter may have made its own program current since begin, and the uniform calls below
  // write to the current one.
  program_.use();
  Mat4 model = Mat4::trs(position, rotation, scale);
  glUniformMatrix4fv(uModel_, 1, GL_FALSE, model.data());
  glUniformMatrix3fv(uNormal_, 1, GL_FALSE, normal);
  glUniform4f(uColor_, color.r, color.g, color.b, color.a);
  glUniform1f(uUnlit_, unlit ? 1.0f : 0.0f);
  glUniform1f(uRim_, rim);
  glBindVertexArray(b.vao);
  glDrawArrays(GL_TRIANGLES, 0, b.vertices);
  glBindVertexArray(0);
  // Each three vertices form one triangle, as the buffers are drawn without indices.
  triangles_ += b.vertices / 3;
}

}  // namespace engine
