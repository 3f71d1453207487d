/*
 * Binds the members of the test types to the JSON keys the loader reads, and registers the types
 * by name. Registration has to come before a load that names one of them. During a load, validate
 * can add a fault that spans two fields, and awake records what the fields held at that moment.
 */
#include "platform/data/loader_test_types.h"

#include "platform/core/game_object.h"
#include "platform/core/type_registry.h"

namespace sd_test {

using engine::Fields;

// The "unknown field" message lists fields in this order, and the load error tests compare that
// text.
void TestTint::reflect(Fields<TestTint>& f) {
  f.field("color", &TestTint::color).field("strength", &TestTint::strength).field("fallback", &TestTint::fallback);
}

// A strength of exactly 1 passes. With 2 and no fallback, the PathScope, which must still be alive
// when error is called, places the fault at /asset/strength.
void TestTint::validate(engine::FieldContext& ctx) const {
  if (strength <= 1 || fallback) return;
  engine::PathScope at(ctx, "strength");
  ctx.error("a strength above 1 needs a \"fallback\"");
}

void TestTarget::reflect(Fields<TestTarget>& f) { f.field("hits", &TestTarget::hits); }

void TestAllFields::awake() {
  speedAtAwake = _speed;
  followSetAtAwake = static_cast<bool>(_follow);
}

void TestAllFields::reflect(Fields<TestAllFields>& f) {
  f.field("_speed", &TestAllFields::_speed)
      .field("_count", &TestAllFields::_count)
      .field("_loop", &TestAllFields::_loop)
      .field("_label", &TestAllFields::_label)
      .field("_offset", &TestAllFields::_offset)
      .field("_tint", &TestAllFields::_tint)
      .field("_mode", &TestAllFields::_mode)
      .field("_follow", &TestAllFields::_follow)
      .field("_target", &TestAllFields::_target)
      .field("_spawn", &TestAllFields::_spawn)
      .field("_material", &TestAllFields::_material)
      .field("_waypoints", &TestAllFields::_waypoints)
      .field("_steps", &TestAllFields::_steps);
}

void TestSecondBase::reflect(Fields<TestSecondBase>& f) {
  f.field("value", &TestSecondBase::value).field("word", &TestSecondBase::word);
}

void TestBullet::reflect(Fields<TestBullet>& f) { f.field("level", &TestBullet::level); }

void registerLoaderTestTypes() {
  auto& r = engine::TypeRegistry::global();
  // One lookup answers for all five types, since they are added together.
  if (r.findComponent("TestAllFields")) return;
  r.addAsset<TestTint>("TestTint");
  r.addComponent<TestTarget>("TestTarget");
  r.addComponent<TestAllFields>("TestAllFields");
  r.addComponent<TestSecondBase>("TestSecondBase");
  r.addComponent<TestBullet>("TestBullet");
}

}  // namespace sd_test
