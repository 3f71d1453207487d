#pragma once
// Draws the built-in shapes lit by one directional light plus ambient light, in a flat material
// colour (or unlit in that colour), with a light rim at the edges of the materials that ask for
// one and distance fog. Holds one GL buffer per shape (and one for the rounded cylinder), made
// when the GL context is ready (init) and freed with the painter.
#include <array>
#include <string>
#include <vector>

#include <GLES3/gl3.h>

#include "platform/fx/mesh_kind.h"
#include "platform/math/color.h"
#include "platform/math/quat.h"
#include "platform/math/vec3.h"
#include "platform/sdl/gl_program.h"
#include "platform/sdl/primitive_mesh.h"
#include "platform/sdl/mat4.h"

namespace engine {

class LitMeshPainter {
 public:
  struct Light {
    Vec3 direction = Vec3{0.35f, -0.8f, 0.5f}.normalized();  // where the light travels, world space
    Color ambient{0.45f, 0.45f, 0.5f, 1};                     // share of the colour seen in shadow
    Color fog{0.78f, 0.87f, 0.96f, 1};                        // what far shapes fade into (the horizon)
    float fogStart = 45;                                      // world units from the eye
    float fogEnd = 140;
  };

  LitMeshPainter() = default;
  LitMeshPainter(const LitMeshPainter&) = delete;
  LitMeshPainter& operator=(const LitMeshPainter&) = delete;
  ~LitMeshPainter();

  bool init(std::string& error);
  // Sets the camera and light for the following draws.
  void begin(const Mat4& viewProjection, Vec3 eye, const Light& light);
  // One shape placed at `position`, turned by `rotation`, sized by `scale` (world units of the
  // unit shape along each local axis).
  // `rim` is the brightness added at its silhouette (its material's); `rounded` draws a cylinder
  // with rounded rims.
  void draw(MeshKind kind, Vec3 position, Quat rotation, Vec3 scale, Color color, bool unlit, float rim = 0,
            bool rounded = false);
  // Triangles drawn since the last begin (for the benchmark and the overlay).
  int trianglesDrawn() const { return triangles_; }

 private:
  struct Buffer {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLsizei vertices = 0;
  };
  GlProgram program_;
  void upload(Buffer& b, const std::vector<MeshVertex>& vertices);

  std::array<Buffer, 5> buffers_{};  // by MeshKind
  Buffer roundedCylinder_;
  GLint uModel_ = -1, uViewProj_ = -1, uNormal_ = -1, uColor_ = -1, uLight_ = -1, uAmbient_ = -1, uEye_ = -1,
        uUnlit_ = -1, uFogColor_ = -1, uFogRange_ = -1, uRim_ = -1;
  int triangles_ = 0;
};

}  // namespace engine
