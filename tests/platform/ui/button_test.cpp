// Click listeners added in code and calls bound in the level data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/recording_field_context.h"
#include "platform/fx/sounds.h"
#include "platform/ui/method_registry.h"
#include "platform/ui/ui_fixture.h"

namespace {

using namespace engine;
using sd_test::PointerScript;
using sd_test::RecordingFieldContext;
using sd_test::UiFixture;

// Where the test components below write their calls, as they have no link to the fixture. It is
// set only while a test runs, and their methods need it set.
std::vector<std::string>* g_calls = nullptr;

struct ClickTarget : Component {
  void Ping() { g_calls->push_back(gameObject().name() + ".Ping"); }
};
// Has a method with the same name as ClickTarget but logs different text, so the log shows which
// of the two types a call reached.
struct OtherTarget : Component {
  void Ping() { g_calls->push_back(gameObject().name() + ".OtherPing"); }
};

class ButtonCalls : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    g_calls = &calls;
    // The registries are shared by the whole process and this runs before every test, so
    // registering the same types and methods again must be accepted.
    TypeRegistry::global().addComponent<ClickTarget>("ClickTarget");
    TypeRegistry::global().addComponent<OtherTarget>("OtherTarget");
    MethodRegistry::add<ClickTarget>("Ping", &ClickTarget::Ping);
    MethodRegistry::add<OtherTarget>("Ping", &OtherTarget::Ping);
    hud = world.createObject("hud");
    // Added before ClickTarget on purpose: a call that names no type finds this component first,
    // while one that names ClickTarget has to pass over it.
    hud->addComponent<OtherTarget>();
    hud->addComponent<ClickTarget>();
    b = button("Vibration", {0, 0});
  }
  // The log belongs to the fixture and goes with it, so the global pointer must not be left
  // pointing there.
  void TearDown() override { g_calls = nullptr; }

  std::vector<std::string> calls;
  GameObject* hud = nullptr;
  Button* b = nullptr;
};

TEST_F(ButtonCalls, BoundCallsRunBeforeListenersAndRemoveAllListenersKeepsThem) {
  b->addOnClickCall({hud->handle(), "ClickTarget", "Ping"});
  b->onClick().addListener([this] { calls.push_back("first"); });
  b->onClick().addListener([this] { calls.push_back("second"); });
  step(PointerScript::tap(screen({0, 0})));
  EXPECT_EQ(calls, (std::vector<std::string>{"hud.Ping", "first", "second"}));

  calls.clear();
  // Removes only the listeners added in code. The call bound to the button stays, so the next tap
  // logs that one entry.
  b->onClick().removeAllListeners();
  EXPECT_EQ(b->onClick().listenerCount(), 0u);
  step(PointerScript::tap(screen({0, 0})));
  EXPECT_EQ(calls, (std::vector<std::string>{"hud.Ping"}));
}

// The first click still runs both listeners although the first of them empties the list, and the
// second click finds none. The two entries therefore both come from the first click.
TEST_F(ButtonCalls, AListenerThatRemovesAllListenersLetsTheRestOfThisClickRun) {
  b->onClick().addListener([this] {
    calls.push_back("remover");
    b->onClick().removeAllListeners();
  });
  b->onClick().addListener([this] { calls.push_back("after"); });
  b->click();
  b->click();
  EXPECT_EQ(calls, (std::vector<std::string>{"remover", "after"}));
}

TEST_F(ButtonCalls, EveryClickSoundsOnceAfterItsWorkBehindTheSoundSwitch) {
  Sounds& sounds = world.system<Sounds>();
  std::vector<SoundCue> played;
  // Records the cues that are actually played; the second function of the backend is not needed
  // here and ignores its argument.
  sounds.setBackend({[&](SoundCue cue) { played.push_back(cue); }, [](std::optional<SoundCue>) {}});
  // The sound switch's own button: the click that turns the sound on is heard, the one that
  // turns it off is not.
  b->onClick().addListener([&] { sounds.setEnabled(!sounds.enabled()); });
  // Starts with the sound off, so the first tap turns it on and is heard, and the second turns it
  // off and is counted as muted.
  sounds.setEnabled(false);
  step(PointerScript::tap(screen({0, 0})));
  EXPECT_EQ(played, std::vector<SoundCue>{SoundCue::Click});
  step(PointerScript::tap(screen({0, 0})));
  EXPECT_EQ(played, std::vector<SoundCue>{SoundCue::Click});
  EXPECT_EQ(sounds.mutedCount(), 1);

  // Takes the switch off the button; otherwise the next click would turn the sound off again and
  // be muted.
  b->onClick().removeAllListeners();
  sounds.setEnabled(true);
  b->click();
  b->setInteractable(false);
  b->click();  // a button that does not click makes no sound
  step(PointerScript::tap(screen({0, 0})));
  // Counts the first tap and the one click made after the sound was turned back on. The muted tap
  // is not included, nor are the click and the tap on the disabled button.
  EXPECT_EQ(sounds.count(SoundCue::Click), 2);
}

TEST_F(ButtonCalls, ACallWithoutAComponentTypeGoesToTheFirstComponentThatHasTheMethod) {
  MethodCall any{hud->handle(), "", "Ping"};
  EXPECT_TRUE(any.invoke());
  MethodCall missing{hud->handle(), "", "Nothing"};
  EXPECT_FALSE(missing.invoke());
  world.destroy(hud);
  // The destroy takes effect with this frame, after which the target handle of the call leads
  // nowhere and invoking it returns false.
  step(PointerScript::move({0, 0}));
  EXPECT_FALSE(any.invoke());  // the object is gone: nothing happens
  EXPECT_EQ(calls, (std::vector<std::string>{"hud.OtherPing"}));
}

TEST_F(ButtonCalls, TheTargetImageIsTheOneOnTheButtonsObjectUnlessSet) {
  EXPECT_EQ(b->targetImage(), b->gameObject().getComponent<Image>());
  auto* elsewhere = widget("Icon", {0, 0}, {10, 10})->addComponent<Image>();
  // An image set by hand takes precedence over the one on the button's own object, which is found
  // without being set.
  b->setTargetImage(elsewhere);
  EXPECT_EQ(b->targetImage(), elsewhere);
}

TEST_F(ButtonCalls, BoundCallsReadFromLevelData) {
  RecordingFieldContext ctx;
  ctx.objects["hud"] = hud;
  // A button outside any world is enough, since only its fields are read. The context turns the id
  // "hud" into the object.
  Button read;
  ctx.readFields(*TypeRegistry::global().findComponent("Button"), static_cast<Component*>(&read), Json::parse(R"({
      "interactable": false,
      "onClickCalls": [{"ref": "hud", "method": "Ping"}, {"ref": "hud", "component": "ClickTarget", "method": "Ping"}]
  })"));
  // On failure the first message is printed. It is not evaluated when the list is empty, so taking
  // the front is valid here.
  ASSERT_TRUE(ctx.errors.empty()) << ctx.errors.front();
  EXPECT_FALSE(read.interactable());
  ASSERT_EQ(read.onClickCalls().size(), 2u);
  EXPECT_EQ(read.onClickCalls()[0].target.get(), hud);
  EXPECT_EQ(read.onClickCalls()[1].component, "ClickTarget");
  EXPECT_EQ(read.onClickCalls()[1].method, "Ping");
}

TEST_F(ButtonCalls, BadBoundCallsAreReportedAtTheirPlace) {
  // Each message begins with the path to the faulty part. An unknown type is reported at
  // "component", but a known type without the method at "method"; an entry that has no object or
  // is not a call at all is reported at the entry itself.
  struct Case {
    const char* json;
    const char* error;
  } cases[] = {
      {R"([{"ref": "hud", "method": "Unheard"}])", "/onClickCalls/0/method: no method \"Unheard\" is registered for any component"},
      {R"([{"ref": "hud", "component": "Camera2", "method": "Ping"}])", "/onClickCalls/0/component: no component type \"Camera2\""},
      {R"([{"ref": "hud", "component": "Button", "method": "Ping"}])", "/onClickCalls/0/method: no method \"Ping\" is registered for Button"},
      {R"([{"method": "Ping"}])", "/onClickCalls/0: expected \"ref\": \"id\" of the object to call"},
      {R"([{"ref": "nobody", "method": "Ping"}])", "/onClickCalls/0/ref: no object \"nobody\""},
      {R"([{"ref": "hud", "method": "Ping", "args": 1}])", "/onClickCalls/0/args: unknown key \"args\" (a call has \"ref\", \"method\" and \"component\")"},
      {R"(["Ping"])", "/onClickCalls/0: expected a call {\"ref\": \"id\", \"method\": \"Name\"}"},
  };
  for (const Case& c : cases) {
    // A new context and button for each case keep the errors of one case out of the next.
    RecordingFieldContext ctx;
    ctx.objects["hud"] = hud;
    Button read;
    ctx.readFields(*TypeRegistry::global().findComponent("Button"), static_cast<Component*>(&read),
                   Json{{"onClickCalls", Json::parse(c.json)}});
    // One mistake must give exactly one error, without others following from it. Stopping here
    // also protects the read of the first entry below.
    ASSERT_EQ(ctx.errors.size(), 1u) << c.json;
    EXPECT_EQ(ctx.errors[0], c.error);
  }
}

}  // namespace
