// Completion and update callbacks, chains, kill and complete per tween and per target, and
// changes made from inside callbacks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tween_fixture.h"

namespace {

using namespace engine;
using sd_test::kFrame;
using sd_test::TweenTest;

using TweenCallbacks = TweenTest;

// A tween of 0.1 s takes six frames, so the log holds six updates and one completion. The sixth
// update already reads the end value, and the completion follows it in the same step.
TEST_F(TweenCallbacks, CompletionSeesTheFinalValueAfterTheLastUpdate) {
  GameObject* o = object();
  std::vector<std::string> log;
  tweens.moveX(o, 2, 0.1f)
      .onUpdate([&] { log.push_back("update " + std::to_string(o->transform().position().x)); })
      .onComplete([&] { log.push_back("complete " + std::to_string(o->transform().position().x)); });
  frames(6);
  // Stops the test here on a shorter log, since the reads of entries 5 and 6 below would go out of
  // bounds.
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[5], "update 2.000000");
  EXPECT_EQ(log[6], "complete 2.000000");
}

TEST_F(TweenCallbacks, ChainStartedOnCompletionStepsFromTheNextFrame) {
  // The hit pulse: up over 0.07 s, then back over 0.07 s from the completion.
  GameObject* gate = object();
  // Declared outside the callback because the completion fills it in later, during the fifth
  // frame, and the test then follows the return tween through it.
  TweenHandle back;
  int upSteps = 0, backSteps = 0;
  tweens.scaleTo(gate, 1.05f, 0.07f).onUpdate([&] { ++upSteps; }).onComplete([&] {
    back = tweens.scaleTo(gate, 1.0f, 0.07f).ease(Ease::Linear).onUpdate([&] { ++backSteps; });
  });
  frames(5);  // 0.07 s is 4.2 frames: the fifth step ends it
  EXPECT_EQ(upSteps, 5);
  // The return tween exists by now but has not stepped, so the gate still stands at the full 1.05.
  EXPECT_EQ(backSteps, 0);
  EXPECT_TRUE(back.isActive());
  EXPECT_EQ(gate->transform().localScale().x, 1.05f);
  frames(1);
  EXPECT_EQ(backSteps, 1);
  // One linear step of 1/60 s covers about 0.238 of 0.07 s, which takes the scale from 1.05 to
  // about 1.0381. This also shows that the return tween took 1.05 as its start value.
  EXPECT_NEAR(gate->transform().localScale().x, 1.05f - 0.05f * kFrame / 0.07f, 1e-5f);
  frames(4);
  EXPECT_EQ(backSteps, 5);
  EXPECT_FALSE(back.isActive());
  EXPECT_EQ(gate->transform().localScale(), Vec3::one());
}

// Four tweens start at depth 1 and each completion below depth 3 starts two more, so the
// generations hold 4, 8 and 16 tweens and the completions add up to 4, 12 and 28.
TEST_F(TweenCallbacks, ManyChainsStartedInOneStepAllRunCleanly) {
  // Every completion starts two more tweens, so the lists grow while callbacks run.
  std::vector<float> values(64, 0.0f);
  // The callbacks hold references to this counter, to the values and to the function below, so all
  // three must outlive the last frame stepped.
  int completed = 0;
  // A named std::function lets the lambda call itself through its reference. The callbacks copy
  // index and depth, because the parameters of that call are gone when a tween completes.
  std::function<void(int, int)> start = [&](int index, int depth) {
    tweens.floatTo([&values, index] { return values[index]; }, [&values, index](float v) { values[index] = v; },
                   static_cast<float>(depth), 0.05f)
        .onComplete([&, index, depth] {
          ++completed;
          if (depth >= 3) return;
          start(index, depth + 1);
          start((index + 32) % 64, depth + 1);
        });
  };
  for (int i = 0; i < 4; ++i) start(i, 1);
  frames(3);  // 0.05 s: three frames per generation
  EXPECT_EQ(completed, 4);
  EXPECT_EQ(tweens.activeCount(), 8u);
  frames(3);
  EXPECT_EQ(completed, 12);
  frames(3);
  EXPECT_EQ(completed, 28);
  EXPECT_EQ(tweens.activeCount(), 0u);
  // Two tweens of the last generation drive this value, one started from index 0 and one from
  // index 32, as (32 + 32) % 64 is 0. Both end at depth 3.
  EXPECT_EQ(values[0], 3.0f);
}

TEST_F(TweenCallbacks, KillStopsWhereItIsWithoutCallbacks) {
  GameObject* o = object();
  bool called = false;
  TweenHandle h = tweens.moveX(o, 1, 0.5f).onUpdate([&] { called = true; }).onComplete([&] { called = true; });
  frames(10);
  // The ten updates so far have set the flag. Clearing it makes a later true mean that a callback
  // ran after the kill.
  called = false;
  const float x = o->transform().position().x;
  h.kill();
  EXPECT_FALSE(h.isActive());
  frames(30);
  EXPECT_FALSE(called);
  // Compared exactly: the kill must neither jump to the end value nor allow one more write. The 30
  // frames above go past the point where the tween would have ended by itself.
  EXPECT_EQ(o->transform().position().x, x);
}

// Completing by hand must look like a natural end whether or not the tween has taken a step: end
// value written, one update, one completion, handle inactive.
TEST_F(TweenCallbacks, CompleteJumpsToTheEndAndRunsUpdateThenCompletion) {
  struct Case {
    const char* name;
    int framesBefore;  // 0: completed before its first step
  };
  for (const Case c : {Case{"waiting", 0}, Case{"running", 10}}) {
    SCOPED_TRACE(c.name);
    GameObject* o = object();
    std::vector<std::string> log;
    TweenHandle h = tweens.moveTo(o, {1, 2, 3}, 0.5f)
                        .onUpdate([&] { log.push_back("update"); })
                        .onComplete([&] { log.push_back("complete"); });
    frames(c.framesBefore);
    // Drops the ten updates of the running case, so both cases expect the same two entries.
    log.clear();
    h.complete();
    EXPECT_EQ(log, (std::vector<std::string>{"update", "complete"}));
    EXPECT_EQ(o->transform().position(), (Vec3{1, 2, 3}));
    EXPECT_FALSE(h.isActive());
    // A second complete on an ended tween must add nothing, and neither may the frames after it,
    // so the log stays at two entries.
    h.complete();
    frames(30);
    EXPECT_EQ(log.size(), 2u);
  }
}

TEST_F(TweenCallbacks, KillAndCompletePerTarget) {
  GameObject* bullet = object();
  GameObject* other = object();
  int callbacks = 0;
  // The move along x lasts 3.4 s and the one along z 20 / 30 s, or 40 frames. Both are still
  // running after three frames, so the kill below counts two.
  tweens.moveX(bullet, 1, 3.4f).onComplete([&] { ++callbacks; });
  tweens.moveZ(bullet, 20, 30).speedBased().onComplete([&] { ++callbacks; });
  TweenHandle kept = tweens.moveY(other, 1, 1.0f);
  frames(3);
  EXPECT_TRUE(tweens.isTweening(bullet));
  EXPECT_EQ(tweens.kill(&bullet->transform()), 2);  // the transform stands for its object
  EXPECT_FALSE(tweens.isTweening(bullet));
  EXPECT_TRUE(kept.isActive());

  GameObject* liquid = object();
  int done = 0;
  tweens.scaleAxis(liquid, TweenAxis::Y, 0.5f, 0.1f).onComplete([&] { ++done; });
  frames(2);
  // The tween lasts six frames and has stepped twice, so it is still there to complete. The ten
  // frames further down pass its natural end and show that it does not complete again.
  EXPECT_EQ(tweens.complete(liquid), 1);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(liquid->transform().localScale().y, 0.5f);
  frames(10);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(tweens.kill(TweenTarget()), 0);  // no target matches nothing
}

TEST_F(TweenCallbacks, CompletePerTargetLeavesTheTweensItsCallbacksStart) {
  GameObject* gate = object();
  TweenHandle back;
  tweens.scaleTo(gate, 1.05f, 0.07f).onComplete([&] { back = tweens.scaleTo(gate, 1.0f, 0.07f); });
  // The callback adds a tween to the same target while the call is at work. Only the one that was
  // there at the start is counted and completed; sweeping up the new one too would return 2 and
  // leave its handle inactive.
  EXPECT_EQ(tweens.complete(gate), 1);
  EXPECT_TRUE(back.isActive());
  frames(5);
  EXPECT_EQ(gate->transform().localScale(), Vec3::one());
}

// Tween a changes the tween list from its own update while the system is stepping it. It ends b, c
// and itself in the third step, and none of them may run again afterwards.
TEST_F(TweenCallbacks, KillingAndCompletingFromInsideCallbacks) {
  GameObject* a = object();
  GameObject* b = object();
  GameObject* c = object();
  int bCompleted = 0, cCallbacks = 0, aCompleted = 0;
  TweenHandle hb = tweens.moveX(b, 5, 1.0f).onComplete([&] { ++bCompleted; });
  TweenHandle hc = tweens.moveX(c, 5, 1.0f).onUpdate([&] { ++cCallbacks; }).onComplete([&] { ++cCallbacks; });
  TweenHandle ha;
  int aUpdates = 0;
  // The update reads this handle by reference. It is assigned before the first step, so the
  // callback finds its own tween in it.
  ha = tweens.moveX(a, 5, 1.0f)
           .onUpdate([&] {
             if (++aUpdates != 3) return;
             hb.complete();       // another tween, completed mid-step
             tweens.kill(c);      // another, killed mid-step
             ha.complete();       // itself: end value and completion now, nothing more later
             ha.kill();
           })
           .onComplete([&] { ++aCompleted; });
  frames(2);
  // Forgets the updates of c from the first two frames, so that only the third step and later ones
  // count.
  cCallbacks = 0;
  frames(1);
  EXPECT_EQ(bCompleted, 1);
  EXPECT_EQ(b->transform().position().x, 5.0f);
  EXPECT_EQ(aCompleted, 1);
  EXPECT_EQ(a->transform().position().x, 5.0f);
  const float cx = c->transform().position().x;
  // The tweens had 57 frames left after the third step, so 70 more would bring out any that was
  // still alive.
  frames(70);
  EXPECT_EQ(bCompleted, 1);
  EXPECT_EQ(aCompleted, 1);
  EXPECT_EQ(aUpdates, 3);  // completing from inside its own update does not run that update again
  EXPECT_LE(cCallbacks, 1);  // at most its update of the third step, if it stepped before a
  EXPECT_EQ(c->transform().position().x, cx);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

// With a duration of zero the first step is also the last, so update and completion are due in the
// same step. The kill falls between them: the end value has been written, but the completion must
// be dropped.
TEST_F(TweenCallbacks, KillingItselfInItsUpdateSkipsItsCompletion) {
  float value = 0;
  bool done = false;
  TweenHandle h;
  h = tweens.floatTo([&] { return value; }, [&](float v) { value = v; }, 1, 0.0f)
          .onUpdate([&] { h.kill(); })
          .onComplete([&] { done = true; });
  frames(1);
  EXPECT_EQ(value, 1.0f);
  EXPECT_FALSE(done);
}

TEST_F(TweenCallbacks, StaleHandleDoesNotReachTheTweenThatReusedItsPlace) {
  float a = 0, b = 0;
  TweenHandle first = tweens.floatTo([&] { return a; }, [&](float v) { a = v; }, 1, 0.0f);
  // Ends the first tween, so that its place is free when the second one is made.
  frames(1);
  TweenHandle second = tweens.floatTo([&] { return b; }, [&](float v) { b = v; }, 1, 1.0f);
  first.kill();
  first.complete();
  // Setting options through the ended handle must not touch the second tween either. If this
  // completion were attached to it, the failure would fire when that tween ends in its 60th frame.
  first.ease(Ease::InCubic).onComplete([] { FAIL(); });
  EXPECT_TRUE(second.isActive());
  frames(60);
  EXPECT_EQ(b, 1.0f);
}

TEST_F(TweenCallbacks, HandleOutlivingItsWorldDoesNothing) {
  // Declared outside the inner scope so that it remains after the world and its tween system are
  // destroyed. The calls at the end must then notice that the system is gone and not reach into
  // it.
  TweenHandle h;
  {
    World other;
    float v = 0;
    h = other.system<Tweens>().floatTo([&] { return v; }, [&](float x) { v = x; }, 1, 1.0f);
    EXPECT_TRUE(h.isActive());
  }
  EXPECT_FALSE(h.isActive());
  h.kill();
  h.complete();
}

TEST_F(TweenCallbacks, IntTweenRoundsToNearestAndShowsEachValueInItsUpdate) {
  // The leaderboard row counts its number through the update callback.
  int order = 0;
  std::vector<int> shown;
  tweens.intTo([&] { return order; }, [&](int v) { order = v; }, 4, 1.0f)
      .ease(Ease::Linear)
      .onUpdate([&] { shown.push_back(order); });
  frames(60);
  // One entry per frame is needed because the cases below look up frames by position.
  ASSERT_EQ(shown.size(), 60u);
  struct Case {
    int frame;  // 1-based step
    int value;
  };
  // 4 × t crosses .5 at 7.5 frames and 1.5 at 22.5 frames: truncation would lag a whole unit.
  for (const Case c : {Case{7, 0}, Case{8, 1}, Case{22, 1}, Case{23, 2}, Case{52, 3}, Case{53, 4}, Case{60, 4}}) {
    SCOPED_TRACE(c.frame);
    // Frames count from 1 and the entries from 0. At frame 52 the exact value is 4 × 52 / 60 =
    // 3.47, shown as 3; at frame 53 it is 3.53, shown as 4. Truncating would show 4 only at frame
    // 60.
    EXPECT_EQ(shown[c.frame - 1], c.value);
  }
}

TEST_F(TweenCallbacks, IntTweenDownwardsWithDefaultEase) {
  int order = 10;
  std::vector<int> shown;
  tweens.intTo([&] { return order; }, [&](int v) { order = v; }, 3, 1.5f).onUpdate([&] { shown.push_back(order); });
  frames(90);
  ASSERT_EQ(shown.size(), 90u);
  EXPECT_EQ(shown.back(), 3);
  // Neighbours may be equal, since only seven units are spread over 90 frames, but rounding and
  // the default ease must never make the count go back up.
  for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i], shown[i - 1]);
}

TEST_F(TweenCallbacks, SpeedTweenRestartedOnASecondHit) {
  // _speed: -20 after a hit, back to 1 over 1 s, then to 10 over 1 s; a second hit kills and restarts.
  float speed = -20;
  // Holds whichever of the two tweens is running. The completion puts the second one here, so a
  // hit in either phase kills the right one.
  TweenHandle tween;
  auto recover = [&] {
    // On the first call the handle is empty and this does nothing. Later it stops the running
    // tween, which would otherwise go on writing speed alongside the new one.
    tween.kill();
    tween = tweens.floatTo([&] { return speed; }, [&](float v) { speed = v; }, 1, 1.0f)
                .ease(Ease::Linear)
                .onComplete([&] {
                  tween = tweens.floatTo([&] { return speed; }, [&](float v) { speed = v; }, 10, 1.0f).ease(Ease::Linear);
                });
  };
  recover();
  frames(60);
  EXPECT_EQ(speed, 1.0f);
  frames(30);
  EXPECT_NEAR(speed, 1 + 9 * 30.0f / 60.0f, 1e-3f);  // the second tween made in step 60 stepped 30 times
  // Turns about 5.5 into about -11. The restart takes its start value from this, needs 60 frames
  // to reach 1 and another 60 to reach 10.
  speed *= -2;
  recover();
  frames(120);
  EXPECT_EQ(speed, 10.0f);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

struct FakeMaterial {
  Color color = Color::white();
};

TEST_F(TweenCallbacks, ColourTweenOnASharedMaterialEndsWhenTheMaterialGoes) {
  auto material = std::make_shared<FakeMaterial>();
  // The getter and setter capture the raw pointer. A captured shared pointer would let the tween
  // keep its own material alive, and the reset below would not end it.
  FakeMaterial* raw = material.get();
  const Color red{1, 0, 0, 1};
  TweenHandle h = tweens.to([raw] { return raw->color; }, [raw](Color c) { raw->color = c; }, red, 0.2f)
                      .ease(Ease::Linear)
                      .target(material);
  frames(6);
  // Six of the twelve frames have passed, so green is halfway from 1 to 0.
  EXPECT_NEAR(material->color.g, 0.5f, 1e-4f);
  frames(6);
  EXPECT_EQ(material->color, red);
  EXPECT_FALSE(h.isActive());

  bool called = false;
  TweenHandle h2 = tweens.to([raw] { return raw->color; }, [raw](Color c) { raw->color = c; }, Color::white(), 0.2f)
                       .target(material)
                       .onUpdate([&] { called = true; });
  EXPECT_EQ(tweens.complete(material), 1);
  EXPECT_EQ(material->color, Color::white());
  // Completing the second tween ran its update and set the flag, so it is cleared before the third
  // tween is watched.
  called = false;
  h2 = tweens.to([raw] { return raw->color; }, [raw](Color c) { raw->color = c; }, red, 0.2f)
           .target(material)
           .onUpdate([&] { called = true; });
  material.reset();  // the setter would now write into freed memory: the tween must not step
  // The handle reports the end as soon as the last owner is gone, before another frame is stepped.
  EXPECT_FALSE(h2.isActive());
  frames(20);
  EXPECT_FALSE(called);
}

struct Counter : Component {
  float value = 0;
};

TEST_F(TweenCallbacks, ValueTweenTargetedAtAComponentEndsWithItsObject) {
  GameObject* o = object();
  Counter* counter = o->addComponent<Counter>();
  int updates = 0;
  tweens.floatTo([counter] { return counter->value; }, [counter](float v) { counter->value = v; }, 1, 1.0f)
      .target(handleOf(counter))
      .onUpdate([&] { ++updates; });
  frames(3);
  EXPECT_TRUE(tweens.isTweening(handleOf(counter)));
  world.destroy(o);
  frames(3);
  // Three updates come from the frames before the destroy and one from the frame after it, because
  // the object stays usable until that frame ends. Then the tween goes with its component.
  EXPECT_EQ(updates, 4);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenCallbacks, PlainKeyGroupsValueTweens) {
  float a = 0, b = 0;
  // Only the address of this variable matters, as a shared key for the two tweens. Its value is
  // never read.
  int owner = 0;
  tweens.floatTo([&] { return a; }, [&](float v) { a = v; }, 1, 1.0f).target(TweenTarget::key(&owner));
  tweens.floatTo([&] { return b; }, [&](float v) { b = v; }, 1, 1.0f).target(TweenTarget::key(&owner));
  frames(1);
  EXPECT_EQ(tweens.complete(TweenTarget::key(&owner)), 2);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 1.0f);
}

// Covers a tween that has stepped and one that has not. The 70 frames afterwards outlast the 60
// that either would have needed.
TEST_F(TweenCallbacks, KillAllStopsEverything) {
  GameObject* o = object();
  bool called = false;
  tweens.moveX(o, 1, 1.0f).onComplete([&] { called = true; });
  frames(1);
  tweens.moveY(o, 1, 1.0f).onComplete([&] { called = true; });
  tweens.killAll();
  EXPECT_EQ(tweens.activeCount(), 0u);
  frames(70);
  EXPECT_FALSE(called);
}

}  // namespace
