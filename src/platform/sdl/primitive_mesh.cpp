/*
 * Generates the triangle lists of the built-in shapes on the CPU, with no GL calls. Triangles
 * share no vertices, so a corner can have a different normal in each face that meets there. Curved
 * surfaces take the normal of the ideal surface and light smoothly, while flat faces use one
 * normal for all their corners. Each call builds a new list; nothing is kept here.
 */
#include "platform/sdl/primitive_mesh.h"

#include <cmath>

#include "platform/math/mathf.h"

namespace engine {
namespace {

// The corners go around the rim in order; the diagonal from a to c splits them into abc and acd,
// six vertices in all.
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
    // For +x, c is (0.5, 0, 0) and the corners start at (0.5, -0.5, -0.5) and go on to (0.5, -0.5,
    // 0.5). Six faces give 36 vertices.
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

std::vector<MeshVertex> PrimitiveMesh::smallSphere() { return sphere(kSmallSphereRings, kSmallSphereSegments); }

std::vector<MeshVertex> PrimitiveMesh::sphere(int rings, int segments) {
  std::vector<MeshVertex> out;
  // Ring 0 is the top pole and the last ring the bottom one. On a unit sphere the position is also
  // the normal, so halving it gives the point at radius 0.5.
  auto point = [rings, segments](int ring, int seg) {
    float theta = kPi * static_cast<float>(ring) / static_cast<float>(rings);  // from the top
    float phi = 2 * kPi * static_cast<float>(seg) / static_cast<float>(segments);
    Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
    return MeshVertex{n * 0.5f, n};
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      MeshVertex a = point(r, s), b = point(r + 1, s), c = point(r + 1, s + 1), d = point(r, s + 1);
      // At the top pole a and d coincide, and at the bottom b and c do, so the triangle that would
      // have no area is left out: 12 x 20 x 2 - 40 = 440.
      if (r > 0) out.insert(out.end(), {a, b, d});
      if (r < rings - 1) out.insert(out.end(), {b, c, d});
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
    // h serves as the radius here and as half the height below, both being 0.5.
    Vec3 p0 = n0 * h, p1 = n1 * h;
    // Side, with smooth normals.
    out.insert(out.end(), {{p0 + Vec3{0, -h, 0}, n0}, {p1 + Vec3{0, -h, 0}, n1}, {p1 + Vec3{0, h, 0}, n1}});
    out.insert(out.end(), {{p0 + Vec3{0, -h, 0}, n0}, {p1 + Vec3{0, h, 0}, n1}, {p0 + Vec3{0, h, 0}, n0}});
    // Caps.
    out.insert(out.end(), {{{0, h, 0}, Vec3::up()}, {p1 + Vec3{0, h, 0}, Vec3::up()}, {p0 + Vec3{0, h, 0}, Vec3::up()}});
    // The rim points come again with up and down normals, which keeps the edge sharp. Each slice
    // adds four triangles, 80 in all.
    out.insert(out.end(), {{{0, -h, 0}, Vec3::down()}, {p0 + Vec3{0, -h, 0}, Vec3::down()}, {p1 + Vec3{0, -h, 0}, Vec3::down()}});
  }
  return out;
}

std::vector<MeshVertex> PrimitiveMesh::disc() {
  std::vector<MeshVertex> out;
  for (int s = 0; s < kSphereSegments; ++s) {
    const float a0 = 2 * kPi * static_cast<float>(s) / kSphereSegments;
    const float a1 = 2 * kPi * static_cast<float>(s + 1) / kSphereSegments;
    const Vec3 p0{0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)}, p1{0.5f * std::cos(a1), 0, 0.5f * std::sin(a1)};
    out.insert(out.end(), {{{0, 0, 0}, Vec3::up()}, {p1, Vec3::up()}, {p0, Vec3::up()}});
  }
  return out;
}

// Its profile (radius, height and the outward normal there) runs from the top centre over a
// quarter circle down the side and back in under the bottom, and is turned about y.
std::vector<MeshVertex> PrimitiveMesh::roundedCylinder() {
  struct ProfilePoint {
    float r, y, nr, ny;
  };
  const float h = 0.5f, b = kCylinderRim;
  std::vector<ProfilePoint> profile{{0, h, 0, 1}};
  // The top rim is an arc about radius 0.38, height 0.38: k = 0 gives (0.38, 0.5) with the normal
  // up, k = 3 gives (0.5, 0.38) with the normal outward.
  for (int k = 0; k <= kRimSteps; ++k) {
    const float a = 0.5f * kPi * static_cast<float>(k) / kRimSteps;
    profile.push_back({h - b + b * std::sin(a), h - b + b * std::cos(a), std::sin(a), std::cos(a)});
  }
  // The bottom rim goes on from (0.5, -0.38); the step between the two arcs is the straight side.
  for (int k = 0; k <= kRimSteps; ++k) {
    const float a = 0.5f * kPi * static_cast<float>(k) / kRimSteps;
    profile.push_back({h - b + b * std::cos(a), -h + b - b * std::sin(a), std::cos(a), -std::sin(a)});
  }
  profile.push_back({0, -h, 0, -1});

  std::vector<MeshVertex> out;
  auto at = [](const ProfilePoint& p, int seg) {
    const float phi = 2 * kPi * static_cast<float>(seg) / kSphereSegments;
    const float c = std::cos(phi), s = std::sin(phi);
    return MeshVertex{{p.r * c, p.y, p.r * s}, {p.nr * c, p.ny, p.nr * s}};
  };
  for (std::size_t i = 0; i + 1 < profile.size(); ++i)
    for (int seg = 0; seg < kSphereSegments; ++seg) {
      const MeshVertex a = at(profile[i], seg), b1 = at(profile[i + 1], seg), c = at(profile[i + 1], seg + 1),
                       d = at(profile[i], seg + 1);
      // A point on the axis folds the quad into one triangle, as at the sphere's poles: 9 bands x
      // 20 x 2 - 40 = 320 triangles.
      if (profile[i].r > 0) out.insert(out.end(), {a, b1, d});
      if (profile[i + 1].r > 0) out.insert(out.end(), {b1, c, d});
    }
  return out;
}

}  // namespace engine
