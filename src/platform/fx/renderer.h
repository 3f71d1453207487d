#pragma once
// Base of everything the window draws as a mesh: a shape, a size and a material. The material
// comes in two forms: the shared asset set in the level data, and the renderer's own instance made
// on first use of material(), so that tinting one object never recolours another that shares the
// asset.
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/fx/material.h"
#include "platform/fx/mesh_kind.h"
#include "platform/math/vec3.h"

namespace engine {

class Renderer : public Component {
 public:
  // The asset set in the level data (may be null).
  const std::shared_ptr<Material>& sharedMaterial() const { return shared_; }
  // Replaces the shared asset and drops this renderer's own instance, so the asset is drawn again.
  void setSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own material: a copy of the shared asset (or a white default when there is
  // none) made on the first call and kept for the renderer's life.
  const std::shared_ptr<Material>& material();
  bool hasOwnMaterial() const { return instance_ != nullptr; }
  // What the window draws: the own instance once there is one, else the shared asset.
  const std::shared_ptr<Material>& drawnMaterial() const { return instance_ ? instance_ : shared_; }

  MeshKind mesh() const { return mesh_; }
  void setMesh(MeshKind kind) { mesh_ = kind; }
  // Size of the unit shape in the object's local units (the object's scale applies on top).
  Vec3 size() const { return size_; }
  void setSize(Vec3 s) { size_ = s; }
  // The model the window draws in place of the shape (a file stem in assets/models), in the
  // shape's unit space; empty, or a model the window has not got, draws the shape. Play never reads it.
  const std::string& model() const { return model_; }
  void setModel(std::string name) { model_ = std::move(name); }

 protected:
  // The fields every renderer type lists, for the derived types' reflect().
  template <class T>
  static void reflectCommon(Fields<T>& f) {
    f.template field<MeshKind>("mesh", &Renderer::mesh_);
    f.template field<std::shared_ptr<Material>>("material", &Renderer::shared_);
    f.template field<Vec3>("size", &Renderer::size_);
    f.template field<std::string>("model", &Renderer::model_);
  }

 private:
  MeshKind mesh_ = MeshKind::Box;
  std::shared_ptr<Material> shared_;    // the asset from the level data, shared with others
  Vec3 size_ = Vec3::one();
  std::string model_;
  std::shared_ptr<Material> instance_;  // own copy, made by material()
};

}  // namespace engine
