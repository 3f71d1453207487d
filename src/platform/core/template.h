#pragma once
// Something the world can build objects from: a prefab, a scene's contents, or a test fixture.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Scene;
class World;

class Template {
 public:
  virtual ~Template() = default;
  virtual const std::string& name() const = 0;
  // Builds the objects as children of `parent` (or as roots of `scene` when parent is null) and
  // returns the roots it made. No lifecycle step runs here: the world runs them afterwards.
  virtual std::vector<GameObject*> build(World& world, Scene& scene, GameObject* parent) const = 0;
  // Whether the (first) root carries a component registered under `typeName`.
  virtual bool rootHasComponent(std::string_view typeName) const { (void)typeName; return false; }
};

using TemplateRef = std::shared_ptr<const Template>;

// A template made by a function: how tests and code-built fixtures describe a prefab.
class FunctionTemplate : public Template {
 public:
  using BuildFn = std::function<GameObject*(World&, GameObject* root)>;
  // `fn` fills the given (inactive-until-built) root object and may add children.
  FunctionTemplate(std::string name, BuildFn fn, std::vector<std::string> rootComponentTypes = {})
      : name_(std::move(name)), fn_(std::move(fn)), rootTypes_(std::move(rootComponentTypes)) {}
  const std::string& name() const override { return name_; }
  std::vector<GameObject*> build(World& world, Scene& scene, GameObject* parent) const override;
  bool rootHasComponent(std::string_view typeName) const override;

 private:
  std::string name_;
  BuildFn fn_;
  std::vector<std::string> rootTypes_;
};

}  // namespace engine
