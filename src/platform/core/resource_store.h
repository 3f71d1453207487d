#pragma once
// The resource store: templates kept under names (their path in assets/resources), returned
// all of one kind in name order, so "bullet_1" comes before "bullet_2".
#include <map>
#include <string>
#include <vector>

#include "platform/core/template.h"

namespace engine {

class ResourceStore {
 public:
  void add(const std::string& path, TemplateRef t) { templates_[path] = std::move(t); }
  void clear() { templates_.clear(); }
  TemplateRef find(const std::string& path) const {
    auto it = templates_.find(path);
    return it == templates_.end() ? nullptr : it->second;
  }
  // Every template whose root carries a component registered as `typeName`, in path order.
  std::vector<TemplateRef> loadAll(std::string_view typeName) const {
    std::vector<TemplateRef> out;
    for (const auto& [path, t] : templates_)
      if (t->rootHasComponent(typeName)) out.push_back(t);
    return out;
  }
  std::size_t size() const { return templates_.size(); }

 private:
  std::map<std::string, TemplateRef> templates_;
};

}  // namespace engine
