// Animator controllers read from level data, and the checks of names that point at each other.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animator_fixture.h"
#include "platform/anim/recording_field_context.h"

namespace {

using namespace engine;
using sd_test::AnimatorFixture;
using sd_test::RecordingFieldContext;

// Reads a controller file's contents as the loader does: each field, then the cross checks.
std::shared_ptr<AnimatorController> readController(const char* json, RecordingFieldContext& ctx) {
  // The lookup uses the global registry, which AnimatorFixture::SetUp fills. A caller outside that
  // fixture has to register the anim types first, because the result is dereferenced without a
  // check.
  const AssetTypeInfo* info = TypeRegistry::global().findAsset("AnimatorController");
  auto c = std::static_pointer_cast<AnimatorController>(info->create());
  // readFields takes the target as void*, which loses the type, so the pointer has to be turned
  // into the registered base, Asset, beforehand.
  ctx.readFields(*info, static_cast<Asset*>(c.get()), Json::parse(json));
  // The cross checks run only on a controller that was read without errors. Names missing because
  // of a bad field would otherwise add follow-on errors, and the table test below expects exactly
  // one error per snippet.
  if (ctx.errors.empty()) c->validate(ctx);
  return c;
}

// The key paths and the event's component match the objects and the probe that AnimatorFixture
// builds. isFirstPlace defaults to true, so the step from Win to Spin waits only for the clip's
// end and no test code has to set the parameter.
constexpr const char* kEndScreen = R"({
  "parameters": [{"name": "isFirstPlace", "type": "Bool", "default": true}, {"name": "OpenGift", "type": "Trigger"}],
  "defaultState": "Hidden",
  "states": [
    {"name": "Hidden", "length": 0, "keys": [{"time": 0, "path": "Panel/Win", "active": false}]},
    {"name": "Win", "length": 1.5,
     "keys": [{"time": 0, "path": "Panel/Win", "active": true}],
     "events": [{"time": 0.5, "component": "AnimProbe", "method": "Ping"}]},
    {"name": "Spin", "length": 2, "loop": true}
  ],
  "transitions": [
    {"from": "any", "to": "Win", "conditions": [{"parameter": "OpenGift"}]},
    {"from": "Win", "to": "Spin", "conditions": [{"parameter": "isFirstPlace", "equals": true}], "hasExitTime": true}
  ]
})";

TEST_F(AnimatorFixture, AControllerReadFromLevelDataDrivesAnAnimator) {
  RecordingFieldContext ctx;
  // Replaces the empty controller made in SetUp. This has to come before start(), which hands the
  // controller to the animator.
  controller = readController(kEndScreen, ctx);
  ASSERT_TRUE(ctx.errors.empty()) << ctx.errors.front();
  ASSERT_EQ(controller->states().size(), 3u);
  EXPECT_EQ(controller->states()[1].events[0].component, "AnimProbe");
  EXPECT_TRUE(controller->states()[2].loop);
  EXPECT_EQ(controller->transitions()[0].from, "any");
  EXPECT_TRUE(controller->transitions()[1].hasExitTime);

  start();
  EXPECT_TRUE(animator->isInState("Hidden"));
  EXPECT_FALSE(win->activeSelf());
  animator->setTrigger("OpenGift");
  // The trigger is used on this step, and entering Win applies its time-zero key, so the panel is
  // shown in the same frame.
  steps(1);
  EXPECT_TRUE(animator->isInState("Win"));
  EXPECT_TRUE(win->activeSelf());
  // Win was entered on frame 1 and advanced to 1/60 s in it, so 0.5 s is reached on frame 30.
  // These steps run to frame 31, and the event has still fired just once.
  steps(30);
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"30:Ping"}));
  // The 1.5 s clip reaches its end on frame 90 and the exit-time transition is checked one frame
  // later. 1 + 30 + 60 = 91 steps is therefore the smallest number that arrives in Spin.
  steps(60);
  EXPECT_TRUE(animator->isInState("Spin"));
}

// Each snippet holds one mistake, and the expected text starts with the JSON path at which it must
// be reported. Both kinds are covered: errors found while reading a field, such as a wrong type,
// and errors found between names, such as a transition to a state that does not exist.
TEST_F(AnimatorFixture, BadControllersAreReportedAtTheirPlace) {
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {R"({"parameters": [{"name": "x", "type": "Float"}]})", "/parameters/0/type: unknown value \"Float\""},
      {R"({"parameters": [{"type": "Bool"}]})", "/parameters/0: missing \"name\" in a parameter"},
      {R"({"parameters": [{"name": "t", "type": "Trigger", "default": true}]})",
       "/parameters/0/default: a trigger has no default (it starts unset)"},
      {R"({"states": [{"name": "A", "lenght": 1}]})",
       "/states/0/lenght: unknown key \"lenght\" in a state (expected \"name\", \"length\", \"loop\", \"keys\", \"events\")"},
      {R"({"states": [{"name": "A", "length": -1}]})", "/states/0/length: a length must not be negative"},
      {R"({"states": [{"name": "any"}]})", "/states/0/name: a state needs a name other than \"\" and \"any\""},
      {R"({"states": [{"name": "A", "keys": [{"time": 0, "path": "B"}]}]})", "/states/0/keys/0: missing \"active\" in a key"},
      {R"({"states": [{"name": "A", "events": [{"time": 0, "method": "Nobody"}]}]})",
       "/states/0/events/0/method: no method \"Nobody\" is registered for any component"},
      {R"({"states": [{"name": "A", "events": [{"time": 0, "component": "Animator", "method": "Ping"}]}]})",
       "/states/0/events/0/method: no method \"Ping\" is registered for Animator"},
      {R"({"states": [{"name": "A", "events": [{"time": 0, "component": "Nope", "method": "Ping"}]}]})",
       "/states/0/events/0/component: no component type \"Nope\""},
      {R"({"states": [{"name": "A", "length": 1, "events": [{"time": 1.5, "method": "Ping"}]}]})",
       "/states/0/events/0: time 1.5 is past the end of the clip (1 s); it would never be reached"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "/states/1: a second state named \"A\""},
      {R"({"parameters": [{"name": "p", "type": "Bool"}, {"name": "p", "type": "Trigger"}]})",
       "/parameters/1: a second parameter named \"p\""},
      {R"({"states": [{"name": "A"}], "defaultState": "B"})", "/defaultState: no state named \"B\""},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "Any", "to": "A"}]})",
       "/transitions/0/from: no state named \"Any\" (use \"any\" for every state)"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B"}]})", "/transitions/0/to: no state named \"B\""},
      {R"({"states": [{"name": "A"}], "transitions": [{"to": "A"}]})", "/transitions/0: missing \"from\" in a transition"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "x"}]}]})",
       "/transitions/0/conditions/0: no parameter named \"x\""},
      {R"({"parameters": [{"name": "go", "type": "Trigger"}], "states": [{"name": "A"}],
           "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "go", "equals": false}]}]})",
       "/transitions/0/conditions/0/equals: \"go\" is a trigger: its condition is that it is set, without \"equals\""},
      {R"({"states": {"name": "A"}})", "/states: expected a list"},
  };
  for (const Case& c : cases) {
    // A new context per case, because errors pile up in it and the count below has to belong to
    // this snippet alone.
    RecordingFieldContext ctx;
    readController(c.json, ctx);
    // Exactly one error is required, so a mistake that sets off a second message fails too. The
    // assert also protects errors[0] below, and the conditional keeps front() from being called on
    // an empty list.
    ASSERT_EQ(ctx.errors.size(), 1u) << c.json << "\n" << (ctx.errors.empty() ? "" : ctx.errors.front());
    EXPECT_EQ(ctx.errors[0], c.error);
  }
}

TEST(AnimTypes, TheControllerAssetAndTheAnimatorAreRegisteredByName) {
  // A registry of its own instead of the global one that the fixture fills: the lookups can
  // succeed only through the call being tested.
  TypeRegistry registry;
  registerAnimTypes(registry);
  EXPECT_NE(registry.findAsset("AnimatorController"), nullptr);
  EXPECT_NE(registry.findComponent("Animator"), nullptr);
}

}  // namespace
