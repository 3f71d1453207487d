#pragma once
// The game's models (assets/models/*.glb, written by tools/models/make_models.py), read with
// tinygltf into triangle lists the mesh painter uploads. A model stands in for a built-in shape,
// in that shape's unit space; its parts are the file's mesh nodes, each with its pivot (the node's
// translation) and a swing for the running figure's legs and arms. Colours go per vertex: a
// material named "tint..." multiplies the object's own colour (alpha 1 in the vertex colour), any
// other keeps its own (alpha 0). CPU only: no GL here.
#include <map>
#include <string>
#include <vector>

#include "platform/math/vec3.h"
#include "platform/sdl/primitive_mesh.h"

namespace engine {

struct ModelPart {
  std::string name;
  std::vector<MeshVertex> triangles;  // three vertices per triangle, in the model's unit space
  Vec3 pivot;                         // what the part swings about, unit space
  float swing = 0;                    // share of the stride's angle: +-1 legs, -+0.35 arms, 0 fixed
};

struct Model {
  std::vector<ModelPart> parts;
  Vec3 extent;  // the largest |x|, |y|, |z| of any vertex: the model's half size in unit space
};

class ModelLibrary {
 public:
  // Reads one .glb from memory; false with `error` naming what is wrong.
  static bool parse(const std::string& bytes, const std::string& name, Model& out, std::string& error);
  // Reads every .glb in `folder` (named by the file's stem). A folder that is not there is no
  // error (the built-in shapes stand in); a file that cannot be read is skipped and named in
  // `warning`.
  void loadFolder(const std::string& folder, std::string& warning);
  const Model* find(const std::string& name) const;
  const std::map<std::string, Model>& models() const { return models_; }

 private:
  std::map<std::string, Model> models_;
};

}  // namespace engine
