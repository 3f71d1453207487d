#include "platform/sdl/primitive_mesh.h"

#include <cmath>

#include "platform/math/mathf.h"

namespace engine {
namespace {

void addQuad(std::vector<MeshVertex>& out, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
  for (Vec3 p : {a, b, c, a, c, d}) out.push_back({p, normal});
}

}  // namespace

std::vector<MeshVertex> PrimitiveMesh::build(MeshKind kind) {
  switch (kind) {
    case MeshKind::Box: return box();
    case MeshKind::Plane: return plane();
    case MeshKind::Sphere: return sphere();
    case MeshKind::Cylinder: return cylinder();
    case MeshKind::None: break;
  }
  return {};
}

std::vector<MeshVertex> PrimitiveMesh::box() {
  std::vector<MeshVertex> out;
  const float h = 0.5f;
  // One face per axis direction: normal n, with u and v spanning it.
  struct Face {
    Vec3 n, u, v;
  };
  const Face faces[6] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                         {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                         {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
  for (const Face& f : faces) {
    Vec3 c = f.n * h;
    addQuad(out, c - f.u * h - f.v * h, c + f.u * h - f.v * h, c + f.u * h + f.v * h, c - f.u * h + f.v * h, f.n);
  }
  return out;
}

std::vector<MeshVertex> PrimitiveMesh::plane() {
  std::vector<MeshVertex> out;
  const float h = 0.5f;
  addQuad(out, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}, Vec3::up());
  return out;
}

std::vector<MeshVertex> PrimitiveMesh::sphere() {
  std::vector<MeshVertex> out;
  auto point = [](int ring, int seg) {
    float theta = kPi * static_cast<float>(ring) / kSphereRings;           // from the top
    float phi = 2 * kPi * static_cast<float>(seg) / kSphereSegments;
    Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    return MeshVertex{n * 0.5f, n};
  };
  for (int r = 0; r < kSphereRings; ++r)
    for (int s = 0; s < kSphereSegments; ++s) {
      MeshVertex a = point(r, s), b = point(r + 1, s), c = point(r + 1, s + 1), d = point(r, s + 1);
      if (r > 0) out.insert(out.end(), {a, b, d});
      if (r < kSphereRings - 1) out.insert(out.end(), {b, c, d});
    }
  return out;
}

std::vector<MeshVertex> PrimitiveMesh::cylinder() {
  std::vector<MeshVertex> out;
  const float h = 0.5f;
  for (int s = 0; s < kSphereSegments; ++s) {
    float a0 = 2 * kPi * static_cast<float>(s) / kSphereSegments;
    float a1 = 2 * kPi * static_cast<float>(s + 1) / kSphereSegments;
    Vec3 n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
    Vec3 p0 = n0 * h, p1 = n1 * h;
    // Side, with smooth normals.
    out.insert(out.end(), {{p0 + Vec3{0, -h, 0}, n0}, {p1 + Vec3{0, -h, 0}, n1}, {p1 + Vec3{0, h, 0}, n1}});
    out.insert(out.end(), {{p0 + Vec3{0, -h, 0}, n0}, {p1 + Vec3{0, h, 0}, n1}, {p0 + Vec3{0, h, 0}, n0}});
    // Caps.
    out.insert(out.end(), {{{0, h, 0}, Vec3::up()}, {p1 + Vec3{0, h, 0}, Vec3::up()}, {p0 + Vec3{0, h, 0}, Vec3::up()}});
    out.insert(out.end(), {{{0, -h, 0}, Vec3::down()}, {p0 + Vec3{0, -h, 0}, Vec3::down()}, {p1 + Vec3{0, -h, 0}, Vec3::down()}});
  }
  return out;
}

}  // namespace engine
