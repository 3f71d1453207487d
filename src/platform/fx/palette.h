#pragma once
// The themes a level can name (assets/project/palette.json, read by platform/data/palette_reader),
// and the one a scene that names none is drawn in.
#include <map>
#include <string>
#include <vector>

#include "platform/fx/theme.h"

namespace engine {

class Palette {
 public:
  // `fallback` must be one of `themes` (the reader checks it).
  Palette(std::map<std::string, Theme> themes, std::string fallback)
      : themes_(std::move(themes)), fallback_(std::move(fallback)) {}
  Palette() : themes_{{"default", Theme{}}}, fallback_("default") {}

  // The theme named `name`; the fallback for "" or a name the palette lacks.
  const Theme& theme(const std::string& name) const {
    auto it = themes_.find(name);
    return it != themes_.end() ? it->second : themes_.at(fallback_);
  }
  bool has(const std::string& name) const { return themes_.count(name) != 0; }
  const std::string& fallback() const { return fallback_; }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& [name, theme] : themes_) out.push_back(name);
    return out;
  }

 private:
  std::map<std::string, Theme> themes_;
  std::string fallback_;
};

}  // namespace engine
