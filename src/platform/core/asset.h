#pragma once
// Base of plain data assets (materials, tuning assets, animator controllers), shared by reference.
#include <string>

namespace engine {

class FieldContext;

class Asset {
 public:
  virtual ~Asset() = default;
  // The asset's path in assets/ ("materials/grey.json"), or a name for assets made in code.
  const std::string& path() const { return path_; }
  void setPath(std::string path) { path_ = std::move(path); }

  // Checks that need every field at once (names that point at each other), made after the fields
  // have been read; reports each problem through `ctx` at its place. Most assets have none.
  virtual void validate(FieldContext& ctx) const { (void)ctx; }

 private:
  std::string path_;
};

}  // namespace engine
