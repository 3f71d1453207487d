/*
 * Lets copied objects share one component list until one of them asks to change it.
 */
#include "platform/data/prepared_object.h"

namespace engine {

const std::vector<PreparedComponent>& PreparedObject::components() const {
  // Static, so the returned reference stays valid for an object that has no list.
  static const std::vector<PreparedComponent> none;
  return components_ ? *components_ : none;
}

std::vector<PreparedComponent>& PreparedObject::ownComponents() {
  if (!components_)
    components_ = std::make_shared<std::vector<PreparedComponent>>();
  else if (components_.use_count() > 1)
    components_ = std::make_shared<std::vector<PreparedComponent>>(*components_);
  return *components_;
}

}  // namespace engine
