/*
 * Turns binary glTF files into flat triangle lists held in memory by file stem. loadFolder() reads
 * each file whole and hands it to parse(), which walks the mesh nodes, pulls positions, normals
 * and indices through the two readers, and bakes each node's placement into its vertices. Failures
 * travel back as false plus a message, which loadFolder() gathers into one warning while the
 * remaining files still load. find() then hands out pointers into the map.
 */
#include "platform/sdl/model_library.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include "platform/math/quat.h"

namespace engine {
namespace {

// The values of a float VEC3 accessor, or an error.
bool readVec3(const tinygltf::Model& m, int index, std::vector<Vec3>& out, std::string& error) {
  if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size()) return error = "no such accessor", false;
  const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
  if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || a.type != TINYGLTF_TYPE_VEC3 || a.bufferView < 0)
    return error = "expected a float VEC3 accessor", false;
  const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
  const std::vector<unsigned char>& data = m.buffers[static_cast<std::size_t>(v.buffer)].data;
  // A stride of 0 means tightly packed, here three 4-byte floats.
  const std::size_t stride = v.byteStride ? v.byteStride : 12;
  const std::size_t start = v.byteOffset + a.byteOffset;
  // The last element needs only its own 12 bytes, not a full stride: 3 elements at stride 24 need
  // 2 * 24 + 12 = 60 bytes, not 72. The count test keeps count - 1 from wrapping on an empty
  // accessor.
  if (a.count > 0 && start + stride * (a.count - 1) + 12 > std::min(data.size(), v.byteOffset + v.byteLength))
    return error = "accessor runs past its buffer", false;
  out.resize(a.count);
  // Copying bytes needs no alignment of the source, but relies on Vec3 beginning with its three
  // floats in order.
  for (std::size_t i = 0; i < a.count; ++i) std::memcpy(&out[i], data.data() + start + stride * i, 12);
  return true;
}

// Widens indices of 1, 2 or 4 bytes to 32 bits. On success each value is below `vertices`, which
// is what lets parse() look up positions and normals without testing again.
bool readIndices(const tinygltf::Model& m, int index, std::size_t vertices, std::vector<std::uint32_t>& out,
                 std::string& error) {
  if (index < 0) {  // no indices: the vertices in order
    out.resize(vertices);
    for (std::size_t i = 0; i < vertices; ++i) out[i] = static_cast<std::uint32_t>(i);
    return true;
  }
  if (static_cast<std::size_t>(index) >= m.accessors.size()) return error = "no such index accessor", false;
  const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
  const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
  if (a.type != TINYGLTF_TYPE_SCALAR || (size != 1 && size != 2 && size != 4) || a.bufferView < 0)
    return error = "expected unsigned integer indices", false;
  const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
  const std::vector<unsigned char>& data = m.buffers[static_cast<std::size_t>(v.buffer)].data;
  const std::size_t start = v.byteOffset + a.byteOffset;
  if (start + a.count * static_cast<std::size_t>(size) > std::min(data.size(), v.byteOffset + v.byteLength))
    return error = "indices run past their buffer", false;
  out.resize(a.count);
  for (std::size_t i = 0; i < a.count; ++i) {
    // Starts at zero because a narrow index fills only the low bytes on a little-endian machine:
    // the bytes 2C 01 become 300.
    std::uint32_t value = 0;
    std::memcpy(&value, data.data() + start + i * static_cast<std::size_t>(size), static_cast<std::size_t>(size));
    if (value >= vertices) return error = "an index names no vertex", false;
    out[i] = value;
  }
  return true;
}

// Legs swing in opposition and each arm against the leg on its own side. At a stride angle of 40
// degrees the left leg turns 40 and the left arm -14. Names must match exactly; other parts stay
// fixed.
float swingOf(const std::string& name) {
  if (name == "leg_l") return 1;
  if (name == "leg_r") return -1;
  if (name == "arm_l") return -0.35f;
  if (name == "arm_r") return 0.35f;
  return 0;
}

}  // namespace

// `error` should come in empty, as loadFolder() passes it, since a message below is chosen by
// whether it is still empty. `out` is cleared once the file has loaded, and a later failure can
// leave it partly filled, so use it only on true.
bool ModelLibrary::parse(const std::string& bytes, const std::string& name, Model& out, std::string& error) {
  tinygltf::TinyGLTF loader;
  tinygltf::Model m;
  std::string warning;
  if (!loader.LoadBinaryFromMemory(&m, &error, &warning, reinterpret_cast<const unsigned char*>(bytes.data()),
                                   static_cast<unsigned int>(bytes.size())))
    return error = name + ": " + (error.empty() ? "not a glTF binary" : error), false;
  out = {};
  for (const tinygltf::Node& node : m.nodes) {
    if (node.mesh < 0) continue;
    // Placement is read below from the separate translation, rotation and scale alone, so a node
    // with a matrix would land in the wrong place.
    if (!node.matrix.empty() || !node.children.empty())
      return error = name + ": node \"" + node.name + "\": only top-level nodes placed by translation, rotation and scale",
             false;
    ModelPart part;
    part.name = node.name;
    part.swing = swingOf(node.name);
    // glTF lets a node omit any of these, which leaves the vector empty. The fallbacks then give
    // no shift, the identity rotation (x, y, z 0 and w 1) and unit scale.
    const auto at = [](const std::vector<double>& v, std::size_t i, double fallback) {
      return static_cast<float>(v.size() > i ? v[i] : fallback);
    };
    part.pivot = {at(node.translation, 0, 0), at(node.translation, 1, 0), at(node.translation, 2, 0)};
    const Quat turn{at(node.rotation, 0, 0), at(node.rotation, 1, 0), at(node.rotation, 2, 0), at(node.rotation, 3, 1)};
    const Vec3 scale{at(node.scale, 0, 1), at(node.scale, 1, 1), at(node.scale, 2, 1)};
    for (const tinygltf::Primitive& prim : m.meshes[static_cast<std::size_t>(node.mesh)].primitives) {
      const std::string where = name + ": mesh of \"" + node.name + "\": ";
      if (prim.mode != TINYGLTF_MODE_TRIANGLES) return error = where + "only triangles", false;
      const auto pos = prim.attributes.find("POSITION");
      const auto nor = prim.attributes.find("NORMAL");
      if (pos == prim.attributes.end() || nor == prim.attributes.end())
        return error = where + "needs POSITION and NORMAL", false;
      std::vector<Vec3> positions, normals;
      std::vector<std::uint32_t> indices;
      // The order matters: the counts are compared before the indices are read, so an index
      // checked against the positions is also valid for the normals.
      if (!readVec3(m, pos->second, positions, error) || !readVec3(m, nor->second, normals, error) ||
          normals.size() != positions.size() || !readIndices(m, prim.indices, positions.size(), indices, error))
        return error = where + (error.empty() ? "normals and positions differ in number" : error), false;
      // Without a material this stays white with alpha 1, so the object's own colour shows
      // unchanged.
      std::array<float, 4> color{1, 1, 1, 1};
      if (prim.material >= 0 && static_cast<std::size_t>(prim.material) < m.materials.size()) {
        const tinygltf::Material& mat = m.materials[static_cast<std::size_t>(prim.material)];
        const std::vector<double>& base = mat.pbrMetallicRoughness.baseColorFactor;
        for (std::size_t c = 0; c < 3 && c < base.size(); ++c) color[c] = static_cast<float>(base[c]);
        // Tests for a prefix: "tint_body" gives 1, "untinted" gives 0. The material's own alpha is
        // not carried over, as this slot holds the flag.
        color[3] = mat.name.rfind("tint", 0) == 0 ? 1.0f : 0.0f;
      }
      // One or two indices left over at the end are dropped: 7 indices make triangles at 0 and 3.
      for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
        for (std::size_t k = 0; k < 3; ++k) {
          const Vec3 p = positions[indices[i + k]];
          const Vec3 n = normals[indices[i + k]];
          // Normals divide by the scale where positions multiply, to stay perpendicular to a
          // stretched surface: with scale (2, 1, 1) the direction (1, 1, 0) becomes (0.5, 1, 0)
          // before normalising. The pivot is already in the position, so it must not be added
          // again when drawing.
          MeshVertex v{part.pivot + turn * scaled(p, scale), (turn * Vec3{n.x / scale.x, n.y / scale.y, n.z / scale.z}).normalized(),
                       color};
          // Measured from the origin, not the middle of the shape: x from -0.2 to 0.5 gives 0.5,
          // not 0.35.
          out.extent = {std::max(out.extent.x, std::fabs(v.position.x)), std::max(out.extent.y, std::fabs(v.position.y)),
                        std::max(out.extent.z, std::fabs(v.position.z))};
          part.triangles.push_back(v);
        }
    }
    out.parts.push_back(std::move(part));
  }
  if (out.parts.empty()) return error = name + ": no mesh in the file", false;
  return true;
}

void ModelLibrary::loadFolder(const std::string& folder, std::string& warning) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".glb") files.push_back(e.path());
  // Directory order is unspecified; sorting makes the loads and the warning text come out in the
  // same order on each run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    Model model;
    std::string error;
    // A file that failed to open never reaches parse(), so its error is empty and the message
    // below falls back to "cannot be read".
    if (!in || !parse(bytes.str(), file.string(), model, error)) {
      warning += (warning.empty() ? "" : "; ") + (error.empty() ? file.string() + ": cannot be read" : error);
      continue;
    }
    // Stored only after a full parse. Loading the same stem again overwrites the earlier model in
    // place.
    models_[file.stem().string()] = std::move(model);
  }
}

// Null for an unknown name. The pointer belongs to the library and stays valid as further names
// are added, since std::map does not move its elements.
const Model* ModelLibrary::find(const std::string& name) const {
  const auto it = models_.find(name);
  return it == models_.end() ? nullptr : &it->second;
}

}  // namespace engine
