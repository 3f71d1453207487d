// Position helpers and the delayed action of Tolvera.
#include "game/tolvera.h"

#include <gtest/gtest.h>

#include "platform/core/world.h"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Space;
using engine::Vec3;
using engine::World;
using TolveraStudio::Tolvera;

// Exercises Tolvera's static helpers on scenes built inside each test: a new World and a few
// objects, whose transforms or a call counter are then read back. Time moves only through
// w.step(kTolveraDt), so delays are measured in frames, not wall-clock time. The routine tests
// start WaitAndAction on an Owner component, step the world, and tell from the counter and
// runningRoutineCount whether the action ran and the routine ended.
constexpr float kTolveraDt = 1.0f / 60.0f;

void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

struct SetCase {
  const char* name;
  void (*set)(engine::Transform&, float, Space);
  Space space;
  int axis;  // 0 x, 1 y, 2 z
};

float coordinate(Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

TEST(Tolvera, SetPosChangesOneCoordinateUnderAMovedAndRotatedParent) {
  const SetCase cases[] = {
      {"SetX world", &Tolvera::SetX_Pos, Space::World, 0}, {"SetY world", &Tolvera::SetY_Pos, Space::World, 1},
      {"SetZ world", &Tolvera::SetZ_Pos, Space::World, 2}, {"SetX self", &Tolvera::SetX_Pos, Space::Self, 0},
      {"SetY self", &Tolvera::SetY_Pos, Space::Self, 1},   {"SetZ self", &Tolvera::SetZ_Pos, Space::Self, 2},
  };
  for (const SetCase& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    GameObject* parent = w.createObject("parent");
    // A moved, turned and doubled parent makes world and local axes disagree, so a setter that
    // mixed up the two spaces would miss 5 or disturb another coordinate.
    parent->transform().setPosition({3, 1, -2});
    parent->transform().setEulerAngles({0, 90, 30});
    parent->transform().setLocalScale({2, 2, 2});
    GameObject* marker = w.createObject("marker", parent);
    marker->transform().setLocalPosition({1, 2, 3});
    const Vec3 worldBefore = marker->transform().position();
    const Vec3 localBefore = marker->transform().localPosition();

    c.set(marker->transform(), 5.0f, c.space);

    const bool world = c.space == Space::World;
    const Vec3 after = world ? marker->transform().position() : marker->transform().localPosition();
    const Vec3 before = world ? worldBefore : localBefore;
    // "SetY self", for example, starts at local (1, 2, 3) and must end at (1, 5, 3).
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_NEAR(coordinate(after, axis), axis == c.axis ? 5.0f : coordinate(before, axis), 1e-4f) << "axis " << axis;
  }
}

TEST(Tolvera, LookAtSmoothlyTurnsAtMostTheGivenDegrees) {
  World w;
  GameObject* eye = w.createObject("eye");
  GameObject* target = w.createObject("target");
  target->transform().setPosition({10, 0, 0});  // 90 degrees to the right of forward
  Tolvera::LookAtSmoothly(eye->transform(), target->transform(), 30.0f);
  EXPECT_NEAR(Quat::angle(eye->transform().rotation(), Quat::identity()), 30.0f, 1e-2f);
  // 60 degrees remain, less than the limit of 100, so the turn must end on the target and not
  // overshoot it.
  Tolvera::LookAtSmoothly(eye->transform(), target->transform(), 100.0f);  // closer than that: exactly there
  expectNear(eye->transform().forward(), {1, 0, 0});
  target->transform().setPosition(eye->transform().position());
  const Quat before = eye->transform().rotation();
  Tolvera::LookAtSmoothly(eye->transform(), target->transform(), 30.0f);  // nowhere to look: unchanged
  EXPECT_EQ(eye->transform().rotation(), before);
}

struct Owner : engine::Component {};

struct DelayCase {
  const char* name;
  float delay;
  int framesUntilAction;  // frames stepped after the start before the action has run
};

TEST(Tolvera, WaitAndActionRunsInTheFirstRoutineStepAfterTheDelay) {
  // At 1/60 s a frame, 0.7 s is 42 frames and 0.75 s is 45; no delay and a one-frame delay both
  // need one step.
  const DelayCase cases[] = {{"no delay", 0.0f, 1}, {"one frame", kTolveraDt, 1}, {"paint entry", 0.7f, 42}, {"pop-up", 0.75f, 45}};
  for (const DelayCase& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    auto* owner = w.createObject("owner")->addComponent<Owner>();
    int calls = 0;
    owner->startRoutine(Tolvera::WaitAndAction(c.delay, [&calls] { ++calls; }));
    EXPECT_EQ(calls, 0);  // never inside the starting call
    // Stops one frame short of the count, 41 steps for 42 and none for 1, so an action that comes
    // a frame early is caught.
    for (int i = 1; i < c.framesUntilAction; ++i) w.step(kTolveraDt);
    EXPECT_EQ(calls, 0);
    w.step(kTolveraDt);
    EXPECT_EQ(calls, 1);
    // One more frame shows that the action does not repeat.
    w.step(kTolveraDt);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(w.runningRoutineCount(), 0u);
  }
}

TEST(Tolvera, WaitAndActionStopsWhenItsOwnerIsDeactivatedOrDestroyed) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
    World w;
    auto* owner = w.createObject("owner")->addComponent<Owner>();
    int calls = 0;
    owner->startRoutine(Tolvera::WaitAndAction(0.7f, [&calls] { ++calls; }));
    for (int i = 0; i < 18; ++i) w.step(kTolveraDt);  // 0.3 s
    if (destroy)
      w.destroy(&owner->gameObject());
    else
      owner->gameObject().setActive(false);
    // Sixty frames are 1 s, well past the 0.4 s that were left to wait.
    for (int i = 0; i < 60; ++i) w.step(kTolveraDt);
    // Reactivating the owner must not revive the routine; a destroyed owner is not touched again.
    if (!destroy) owner->gameObject().setActive(true);
    for (int i = 0; i < 60; ++i) w.step(kTolveraDt);
    EXPECT_EQ(calls, 0);
  }
}

TEST(Tolvera, WaitAndActionWithoutAnActionJustEnds) {
  World w;
  auto* owner = w.createObject("owner")->addComponent<Owner>();
  owner->startRoutine(Tolvera::WaitAndAction(0.1f, nullptr));
  // 0.1 s is 6 frames, so 10 are enough for the routine to end.
  for (int i = 0; i < 10; ++i) w.step(kTolveraDt);
  EXPECT_EQ(w.runningRoutineCount(), 0u);
}

}  // namespace
