#pragma once
// Base of plain data assets (materials, tuning assets, animator controllers), shared by reference.
#include <string>

namespace engine {

class Asset {
 public:
  virtual ~Asset() = default;
  // The asset's path in assets/ ("materials/grey.json"), or a name for assets made in code.
  const std::string& path() const { return path_; }
  void setPath(std::string path) { path_ = std::move(path); }

 private:
  std::string path_;
};

}  // namespace engine
