/*
 * Switches between a shared material and a private copy made on demand; setting a shared one
 * discards the copy, so the next material() call starts afresh.
 */
#include "platform/fx/renderer.h"

namespace engine {

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
  shared_ = std::move(material);
  instance_.reset();
}

const std::shared_ptr<Material>& Renderer::material() {
  if (instance_) return instance_;
  if (shared_) {
    instance_ = shared_->clone();
    return instance_;
  }
  instance_ = std::make_shared<Material>();
  instance_->setPath("Default (Instance)");
  return instance_;
}

}  // namespace engine
