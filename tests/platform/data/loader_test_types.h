#pragma once
// Component and asset types that exist only for the loader's tests: fields of every codec kind,
// registered under names no game type uses.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/template.h"
#include "platform/data/field_codec.h"
#include "platform/math/color.h"
#include "platform/math/vec3.h"

namespace sd_test {

enum class TestMode { Walk, Run };

struct TestTint : engine::Asset {
  engine::Color color{1, 1, 1, 1};
  float strength = 0.5f;
  std::shared_ptr<TestTint> fallback;
  static void reflect(engine::Fields<TestTint>& f);
  // A strength above 1 needs a fallback (a check across two fields).
  void validate(engine::FieldContext& ctx) const override;
};

struct TestTarget : engine::Component {
  int hits = 0;
  static void reflect(engine::Fields<TestTarget>& f);
};

// Every kind of field the codecs read, each with a default that the tests can tell apart.
struct TestAllFields : engine::Component {
  float _speed = 1.5f;
  int _count = 3;
  bool _loop = false;
  std::string _label = "none";
  engine::Vec3 _offset{0, 1, 0};
  engine::Color _tint{1, 1, 1, 1};
  TestMode _mode = TestMode::Walk;
  engine::Handle<engine::GameObject> _follow;
  engine::Handle<TestTarget> _target;
  engine::TemplateRef _spawn;
  std::shared_ptr<TestTint> _material;
  std::vector<engine::Handle<engine::GameObject>> _waypoints;
  std::vector<float> _steps;

  // What the fields held when the world ran the creation step.
  float speedAtAwake = 0;
  bool followSetAtAwake = false;
  void awake() override;
  static void reflect(engine::Fields<TestAllFields>& f);
};

// A component whose Component base is not its first base: its fields sit at an offset from the
// Component address the loader hands over.
struct TestMixin {
  virtual ~TestMixin() = default;
  int mixinValue = 7;
};
struct TestSecondBase : TestMixin, engine::Component {
  float value = 2.0f;
  std::string word = "two";
  static void reflect(engine::Fields<TestSecondBase>& f);
};

// Marks the root of a bullet template in the resource tests.
struct TestBullet : engine::Component {
  int level = 0;
  static void reflect(engine::Fields<TestBullet>& f);
};

// Registers the types above in the global registry (safe to call again).
void registerLoaderTestTypes();

}  // namespace sd_test

template <>
struct engine::EnumNames<sd_test::TestMode> {
  static constexpr std::array names{std::pair{"Walk", sd_test::TestMode::Walk}, std::pair{"Run", sd_test::TestMode::Run}};
};
