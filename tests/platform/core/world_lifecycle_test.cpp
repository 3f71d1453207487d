// Scenario tests of the frame loop: lifecycle order, deferred destruction, handles, routines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace {

using namespace engine;

constexpr float kLifecycleDt = 1.0f / 60.0f;

struct Probe : Component {
  std::vector<std::string>* log = nullptr;
  std::string tag;
  void say(const std::string& what) {
    if (log) log->push_back(tag + ":" + what);
  }
  void awake() override { say("awake"); }
  void onEnable() override { say("enable"); }
  void start() override { say("start"); }
  void update(float) override { say("update"); }
  void onDisable() override { say("disable"); }
  void onDestroy() override { say("destroy"); }
  void onApplicationPause(bool) override { say("pause"); }
};

// The object is switched off while the component is added, so awake and enable wait until log and
// tag are filled in. Switching it on then runs both at once, and with tag "a" the log begins
// "a:awake", "a:enable". Under a parent this needs the parent to be active.
GameObject* makeProbe(World& w, std::vector<std::string>& log, const std::string& tag, GameObject* parent = nullptr) {
  GameObject* o = w.createObject(tag, parent);
  o->setActive(false);
  auto* p = o->addComponent<Probe>();
  p->log = &log;
  p->tag = tag;
  o->setActive(true);
  return o;
}

TEST(WorldLifecycle, CreationEnableStartUpdateInOrder) {
  std::vector<std::string> log;  // outlives the world, whose teardown still logs
  World w;
  makeProbe(w, log, "a");
  EXPECT_EQ(log, (std::vector<std::string>{"a:awake", "a:enable"}));
  w.step(kLifecycleDt);
  w.step(kLifecycleDt);
  EXPECT_EQ(log, (std::vector<std::string>{"a:awake", "a:enable", "a:start", "a:update", "a:update"}));
}

// The lifecycle state after each step, with the hooks each step ran.
TEST(WorldLifecycle, TheStateNamesWhereAComponentIsInItsLife) {
  std::vector<std::string> log;
  World w;
  GameObject* o = w.createObject("p");
  o->setActive(false);
  auto* p = o->addComponent<Probe>();
  p->log = &log;
  p->tag = "p";
  struct Step {
    const char* what;
    std::function<void()> run;
    Lifecycle state;
    std::vector<std::string> hooks;
  };
  const std::vector<Step> steps = {
      {"attached to an inactive object", [] {}, Lifecycle::Created, {}},
      {"switched off, then its object on", [&] { p->setEnabled(false); o->setActive(true); }, Lifecycle::Awake, {"p:awake"}},
      {"switched on", [&] { p->setEnabled(true); }, Lifecycle::Enabled, {"p:enable"}},
      {"off again before its start", [&] { p->setEnabled(false); }, Lifecycle::Awake, {"p:disable"}},
      {"on, and a frame", [&] { p->setEnabled(true); w.step(kLifecycleDt); }, Lifecycle::Started, {"p:enable", "p:start", "p:update"}},
      {"its object off", [&] { o->setActive(false); }, Lifecycle::Disabled, {"p:disable"}},
      {"switched off and on while its object is off", [&] { p->setEnabled(false); p->setEnabled(true); },
       Lifecycle::Disabled, {}},
      {"its object on", [&] { o->setActive(true); }, Lifecycle::Started, {"p:enable"}},
  };
  for (const Step& step : steps) {
    log.clear();
    step.run();
    EXPECT_EQ(p->lifecycle(), step.state) << step.what;
    EXPECT_EQ(log, step.hooks) << step.what;
  }
}

TEST(WorldLifecycle, DeactivationDisablesDescendantsAndReactivationEnablesOnce) {
  std::vector<std::string> log;  // outlives the world, whose teardown still logs
  World w;
  GameObject* parent = makeProbe(w, log, "p");
  makeProbe(w, log, "c", parent);
  log.clear();
  parent->setActive(false);
  EXPECT_EQ(log, (std::vector<std::string>{"p:disable", "c:disable"}));
  log.clear();
  w.step(kLifecycleDt);  // inactive: no start, no update
  EXPECT_TRUE(log.empty());
  parent->setActive(true);
  parent->setActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"p:enable", "c:enable"}));
}

TEST(WorldLifecycle, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesHandles) {
  std::vector<std::string> log;  // outlives the world, whose teardown still logs
  World w;
  GameObject* o = makeProbe(w, log, "a");
  GameObject* child = makeProbe(w, log, "c", o);
  Handle<GameObject> h = o->handle();
  Handle<Probe> hp = handleOf(child->getComponent<Probe>());
  w.step(kLifecycleDt);
  log.clear();
  w.destroy(o);
  EXPECT_TRUE(o->isDestroyed());
  EXPECT_TRUE(h);  // usable until the end of the frame
  w.step(kLifecycleDt);
  EXPECT_FALSE(h);
  EXPECT_FALSE(hp);
  EXPECT_EQ(log, (std::vector<std::string>{"a:update", "c:update", "a:disable", "c:disable", "a:destroy", "c:destroy"}));
}

// Objects destroyed in any order leave in the order they were made, and those left still hear of
// a pause in the order they were made, however the removals reshuffled the world's lists.
TEST(WorldLifecycle, DestroysAndPausesGoInTheOrderOfMaking) {
  std::vector<std::string> log;  // outlives the world, whose teardown still logs
  World w;
  std::vector<GameObject*> made;
  for (const char* tag : {"a", "b", "c", "d", "e", "f"}) made.push_back(makeProbe(w, log, tag));
  GameObject* child = makeProbe(w, log, "g", made[0]);
  w.step(kLifecycleDt);
  log.clear();
  w.destroy(made[4]);
  w.destroy(child);
  w.destroy(made[1]);
  w.destroy(made[0]);  // the child, marked first, goes with its parent
  w.step(kLifecycleDt);
  EXPECT_EQ(log, (std::vector<std::string>{"a:update", "b:update", "c:update", "d:update", "e:update", "f:update",
                                           "g:update", "a:disable", "g:disable", "b:disable", "e:disable", "a:destroy",
                                           "g:destroy", "b:destroy", "e:destroy"}));
  makeProbe(w, log, "h");
  log.clear();
  w.sendApplicationPause(true);
  EXPECT_EQ(log, (std::vector<std::string>{"c:pause", "d:pause", "f:pause", "h:pause"}));
}

// Updates run in the order of registration, whatever the order the components started in.
TEST(WorldLifecycle, UpdatesGoInTheOrderOfRegistrationThoughStartsCameLater) {
  std::vector<std::string> log;  // outlives the world, whose teardown still logs
  World w;
  GameObject* a = makeProbe(w, log, "a");
  a->setActive(false);
  makeProbe(w, log, "b");
  GameObject* c = makeProbe(w, log, "c");
  c->setActive(false);
  w.step(kLifecycleDt);
  c->setActive(true);
  w.step(kLifecycleDt);
  a->setActive(true);
  log.clear();
  w.step(kLifecycleDt);
  EXPECT_EQ(log, (std::vector<std::string>{"a:start", "a:update", "b:update", "c:update"}));
}

TEST(WorldLifecycle, DelayedDestroyWaitsForGameTime) {
  std::vector<std::string> log;  // outlives the world, whose teardown still logs
  World w;
  Handle<GameObject> h = makeProbe(w, log, "a")->handle();
  w.destroy(h.get(), 0.5f);
  for (int i = 0; i < 29; ++i) w.step(kLifecycleDt);
  EXPECT_TRUE(h);
  w.step(kLifecycleDt);
  EXPECT_FALSE(h);
}

TEST(WorldLifecycle, ReparentingKeepsTheWorldTransform) {
  World w;
  GameObject* a = w.createObject("a");
  a->transform().setPosition({10, 0, 5});
  a->transform().setEulerAngles({0, 90, 0});
  a->transform().setLocalScale({2, 2, 2});
  GameObject* b = w.createObject("b");
  b->transform().setPosition({1, 2, 3});
  // The parent is moved, turned and doubled in size, so b's local values have to change for its
  // world ones to stay: its local scale, for example, becomes 0.5 to keep a world scale of 1.
  b->setParent(a);
  Vec3 p = b->transform().position();
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(p.z, 3, 1e-4);
  EXPECT_NEAR(b->transform().lossyScale().x, 1, 1e-5);
  // The parent goes from z = 5 to z = 0 and takes b along by the same -5, whatever its turn and
  // scale, so b ends at 3 - 5 = -2.
  a->transform().setPosition({0, 0, 0});
  EXPECT_NEAR(b->transform().position().z, 3 - 5, 1e-4);
}

struct Waiter : Component {
  int* calls = nullptr;
  // The coroutine keeps its own copy of seconds, but reaches calls through this after the wait, so
  // the component and the counter must live until it has ended or been stopped.
  Routine waitThenCall(float seconds) {
    co_await WaitSeconds{seconds};
    ++*calls;
  }
};

TEST(WorldRoutines, WaitSecondsRunsInALaterFrameAndDeactivationStopsIt) {
  World w;
  int calls = 0;
  GameObject* o = w.createObject("o");
  auto* c = o->addComponent<Waiter>();
  c->calls = &calls;
  c->startRoutine(c->waitThenCall(0));
  EXPECT_EQ(calls, 0);  // never inside the starting call, even for 0 s
  w.step(kLifecycleDt);
  EXPECT_EQ(calls, 1);

  c->startRoutine(c->waitThenCall(0.7f));
  for (int i = 0; i < 18; ++i) w.step(kLifecycleDt);  // 0.3 s
  o->setActive(false);
  o->setActive(true);
  for (int i = 0; i < 60; ++i) w.step(kLifecycleDt);
  EXPECT_EQ(calls, 1);

  c->startRoutine(c->waitThenCall(0.7f));
  for (int i = 0; i < 41; ++i) w.step(kLifecycleDt);
  EXPECT_EQ(calls, 1);
  w.step(kLifecycleDt);  // the 42nd frame reaches 0.7 s
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(w.runningRoutineCount(), 0u);
}

struct SelfStopper : Component {
  int steps = 0;
  // Has no end of its own, so the count of running routines can fall to 0 here just by the routine
  // being stopped.
  Routine loop() {
    for (;;) {
      ++steps;
      // The routine is stopped while its own code is running. C++ lets a coroutine be destroyed
      // only while it is suspended, so control must still be able to go on to the co_await below.
      if (steps == 3) gameObject().setActive(false);  // stops this very routine
      co_await WaitFrame{};
    }
  }
};

TEST(WorldRoutines, ARoutineThatDeactivatesItsOwnObjectStopsCleanly) {
  World w;
  auto* c = w.createObject("o")->addComponent<SelfStopper>();
  c->startRoutine(c->loop());
  for (int i = 0; i < 5; ++i) w.step(kLifecycleDt);
  EXPECT_EQ(c->steps, 3);
  EXPECT_EQ(w.runningRoutineCount(), 0u);
}

}  // namespace
