#pragma once
// Draws the built-in shapes lit by one directional light plus ambient light, in a flat colour per
// shape (or unlit in that colour), with a light rim at the edges of the materials that ask for one
// and distance fog. Shapes are queued with add() and drawn by flush() as one instanced draw per
// mesh (their transforms, colours and looks in one per-instance buffer), in the order queued
// within each mesh. Holds one GL vertex and index buffer per mesh (and for the rounded cylinder, the small sphere and the models), made when
// the GL context is ready (init) and freed with the painter.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <GLES3/gl3.h>

#include "platform/fx/mesh_kind.h"
#include "platform/math/color.h"
#include "platform/math/quat.h"
#include "platform/math/vec3.h"
#include "platform/sdl/draw_count.h"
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
  // Sets the camera and light for the following flushes.
  void begin(const Mat4& viewProjection, Vec3 eye, const Light& light);
  // Queues one shape placed at `position`, turned by `rotation`, sized by `scale` (world units of
  // the unit shape along each local axis). `rim` is the brightness added at its silhouette (its
  // material's); `rounded` draws a cylinder with rounded rims, `small` a sphere in fewer triangles.
  void add(MeshKind kind, Vec3 position, Quat rotation, Vec3 scale, Color color, bool unlit, float rim = 0,
           bool rounded = false, bool small = false);
  // Uploads a mesh of its own (a model's part; three vertices per triangle, under 65,536 kept
  // after shared corners are joined) and gives the number addPlaced() draws it by. After init().
  std::size_t addMesh(const std::vector<MeshVertex>& triangles);
  // Queues mesh `mesh` (from addMesh) placed by `model`, as add() does.
  void addPlaced(std::size_t mesh, const Mat4& model, Color color, bool unlit, float rim = 0);
  // Draws the queued shapes, one instanced draw per mesh, and empties the queue.
  void flush();
  // Draws the queued see-through shapes one at a time in the order queued, each its depth first
  // and then its colour where that depth is met (only the nearest surface of a closed shape is
  // blended, not its far side as well), and empties the queue.
  void flushEach();
  // Draw calls and triangles since the last resetCount().
  const DrawCount& counted() const { return count_; }
  void resetCount() { count_ = {}; }

 private:
  static constexpr std::size_t kPrimitives = 7;  // by MeshKind, the rounded cylinder, the small sphere; models after them
  struct Buffer {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indices = 0;  // three per triangle; the vertices they name are shared, shaded once
    GLuint instances = 0;  // the instances of its draw, written before each
    std::size_t capacity = 0;  // instances the buffer's storage holds
  };
  // What the shader reads per instance.
  struct Instance {
    float model[16];
    float normal[9];
    float color[4];
    float look[2];  // unlit (0 or 1), rim
    float pad;
  };
  struct Queued {
    std::size_t mesh;
    Instance instance;
  };
  void upload(Buffer& b, const std::vector<MeshVertex>& vertices);
  static void setLook(Instance& in, Color color, bool unlit, float rim);
  // Binds mesh `mesh` with `count` instances from `instances` uploaded to its instance buffer.
  void bind(std::size_t mesh, const Instance* instances, std::size_t count);
  void drawInstances(std::size_t mesh, const Instance* instances, std::size_t count);

  GlProgram program_;
  std::vector<Buffer> buffers_;
  std::vector<std::size_t> first_, count_by_mesh_, next_;  // flush()'s tallies, kept for their memory
  GLint uViewProj_ = -1, uLight_ = -1, uAmbient_ = -1, uEye_ = -1, uFogColor_ = -1, uFogRange_ = -1;
  std::vector<Queued> queued_;
  std::vector<Instance> upload_;
  std::optional<std::array<float, 11>> lightSent_;  // the light's uniforms as last sent
  DrawCount count_;
};

}  // namespace engine
