#pragma once
// Triangle lists of the built-in shapes (MeshKind), unit sized and centred on the origin as the
// renderers expect: box and plane 1 x 1 (the plane flat in x-z, facing +y), sphere 1 across,
// cylinder 1 across and 1 tall along y. Built once per shape on the CPU, then uploaded.
#include <array>
#include <vector>

#include "platform/fx/mesh_kind.h"
#include "platform/math/vec3.h"

namespace engine {

struct MeshVertex {
  Vec3 position;  // local units
  Vec3 normal;    // unit length, pointing out of the shape
  // Its colour: with alpha 1 a factor on the shape's own colour (white: the shape's colour as it
  // is, as every built-in shape has), with alpha 0 a colour of its own, drawn opaque.
  std::array<float, 4> color{1, 1, 1, 1};
};

class PrimitiveMesh {
 public:
  // Three vertices per triangle; empty for MeshKind::None.
  static std::vector<MeshVertex> build(MeshKind kind);
  // The cylinder with rounded rims, for the round objects seen up close (bottles, the player's
  // body): about four times the triangles of the plain one.
  static std::vector<MeshVertex> roundedCylinder();
  // The sphere in fewer, larger triangles (144, not 440), for spheres a few pixels across.
  static std::vector<MeshVertex> smallSphere();
  // A flat disc 1 across at y = 0 facing up: the cylinder's top cap alone (the soft shadows,
  // whose sides would never show, at a quarter of the cylinder's triangles).
  static std::vector<MeshVertex> disc();

  static constexpr int kSphereRings = 12;     // latitude bands
  static constexpr int kSphereSegments = 20;  // longitude slices (also the cylinder's)
  static constexpr int kSmallSphereRings = 7;     // the sphere for what is small on screen
  static constexpr int kSmallSphereSegments = 12;
  static constexpr float kCylinderRim = 0.12f; // the radius of the cylinder's rounded rims, local units
  static constexpr int kRimSteps = 3;         // flat bands in each rounded rim

 private:
  static std::vector<MeshVertex> box();
  static std::vector<MeshVertex> plane();
  static std::vector<MeshVertex> sphere() { return sphere(kSphereRings, kSphereSegments); }
  static std::vector<MeshVertex> sphere(int rings, int segments);
  static std::vector<MeshVertex> cylinder();
};

}  // namespace engine
