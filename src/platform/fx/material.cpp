/*
 * Binds a material's data keys to its members and makes separate copies.
 */
#include "platform/fx/material.h"

#include "platform/data/field_codec.h"

namespace engine {

void Material::reflect(Fields<Material>& f) {
  f.field("color", &Material::color_).field("unlit", &Material::unlit_).field("rim", &Material::rim_);
}

std::shared_ptr<Material> Material::clone() const {
  auto copy = std::make_shared<Material>(*this);
  // Cloning a clone adds the suffix a second time.
  copy->setPath(path() + " (Instance)");
  return copy;
}

}  // namespace engine
