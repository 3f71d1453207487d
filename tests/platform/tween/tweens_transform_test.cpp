// Moves, jumps, rotations and scales of scene objects, in world and local space.
#include <gtest/gtest.h>

#include "tween_fixture.h"

namespace {

using namespace engine;
using sd_test::kFrame;
using sd_test::TweenTest;

using TransformTweens = TweenTest;

// Compares axis by axis, so a failure names the axis that is off. It serves computed positions,
// while end values that must be hit exactly use EXPECT_EQ.
void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(TransformTweens, AxisMovesWriteOnlyTheirAxis) {
  // A bullet drifts sideways over 3.4 s while it flies forward at 30 units per second.
  GameObject* bullet = object({0, 1, 0});
  // Both tweens run on one object, so each may write only its own axis; writing the whole position
  // would undo the other. The z move takes 20 / 30 s, or 40 frames, which puts it at 10 after 20
  // frames.
  tweens.moveX(bullet, 0.5f, 3.4f).ease(Ease::Linear);
  tweens.moveZ(bullet, 20, 30).speedBased().ease(Ease::Linear);
  frames(20);
  expectNear(bullet->transform().position(), {0.5f * (20 * kFrame) / 3.4f, 1, 10});
  frames(20);
  expectNear(bullet->transform().position(), {0.5f * (40 * kFrame) / 3.4f, 1, 20});
  EXPECT_EQ(bullet->transform().position().z, 20.0f);
}

TEST_F(TransformTweens, AxisMoveLeavesOtherMotionAlone) {
  // The player's y goes back to run height while its run moves it forward each frame.
  GameObject* player = object({0, 2, 0});
  // The 0.3 s are 18 frames, one for each pass of the loop. The 18 pushes of 0.1 must add up to z
  // 1.8, so the tween may not write back a z it remembered from its start.
  tweens.moveY(player, -0.482f, 0.3f);
  for (int i = 0; i < 18; ++i) {
    player->transform().translate({0, 0, 0.1f}, Space::World);
    frames(1);
  }
  EXPECT_EQ(player->transform().position().y, -0.482f);
  EXPECT_NEAR(player->transform().position().z, 1.8f, 1e-4f);
}

TEST_F(TransformTweens, WorldAndLocalMovesUnderAMovedParent) {
  struct Case {
    TweenSpace space;
    Vec3 endWorld;
    Vec3 endLocal;
  };
  const Case cases[] = {
      {TweenSpace::World, {3, 0, 0}, {-7, 0, 0}},
      {TweenSpace::Local, {13, 0, 0}, {3, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.space));
    GameObject* parent = object({10, 0, 0});
    // Placed at the same world position as its parent, so its local position starts at zero. The
    // same end value of 3 then means local -7 in world space and world 13 in local space.
    GameObject* child = object({10, 0, 0}, parent);
    tweens.moveTo(child, {3, 0, 0}, 0.5f, c.space);
    frames(30);
    EXPECT_EQ(child->transform().position(), c.endWorld);
    EXPECT_EQ(child->transform().localPosition(), c.endLocal);
  }
}

TEST_F(TransformTweens, LocalAxisMoveOfAHand) {
  GameObject* body = object({5, 0, 2});
  // In the space of the body the hand starts at (0.5, 1, 0). The tween takes x to 0 and must keep
  // the local y and z.
  GameObject* hand = object({5.5f, 1, 2}, body);
  tweens.localMoveX(hand, 0, 0.5f);
  frames(30);
  EXPECT_EQ(hand->transform().localPosition(), (Vec3{0, 1, 0}));
}

TEST_F(TransformTweens, OneHopJumpPeaksHalfway) {
  GameObject* pickup = object({0, 0, 0});
  // One hop of height 1 over 30 frames. After 15 the straight line is at (2, 0, 1), and the top of
  // the hop adds the full height to y.
  TweenHandle h = tweens.jump(pickup, {4, 0, 2}, 1.0f, 1, 0.5f).ease(Ease::Linear);
  frames(15);
  expectNear(pickup->transform().position(), {2, 1, 1});
  frames(15);
  EXPECT_FALSE(h.isActive());
  EXPECT_EQ(pickup->transform().position(), (Vec3{4, 0, 2}));
}

// The hop height is added to the straight line between the two ends, not to the start height, so
// the jump still lands exactly on y 0. Two hops in 60 frames take 30 frames each.
TEST_F(TransformTweens, JumpHopsAboveTheLineToADifferentHeight) {
  GameObject* pickup = object({0, 2, 0});
  tweens.jump(pickup, {0, 0, 4}, 0.5f, 2, 1.0f).ease(Ease::Linear);
  frames(15);  // a quarter of the way: top of the first hop, over the line from y 2 to y 0
  expectNear(pickup->transform().position(), {0, 1.5f + 0.5f, 1});
  frames(15);  // halfway: between hops, on the line
  expectNear(pickup->transform().position(), {0, 1, 2});
  frames(30);
  EXPECT_EQ(pickup->transform().position(), (Vec3{0, 0, 4}));
}

TEST_F(TransformTweens, LocalJumpIntoASlot) {
  GameObject* holder = object({3, 1, 7});
  GameObject* slot = object({3.5f, 1, 7}, holder);
  GameObject* stack = object({0, 0, 0});
  stack->setParent(slot, true);
  // The end is the origin of the slot, so the stack has to be under the slot before the jump is
  // made. The jump takes 0.45 s, or 27 frames, and ends at the world position of the slot.
  tweens.localJump(stack, {0, 0, 0}, 1, 1, 0.45f);
  frames(27);
  EXPECT_EQ(stack->transform().localPosition(), Vec3::zero());
  expectNear(stack->transform().position(), {3.5f, 1, 7});
}

TEST_F(TransformTweens, RotateAddTurnsTheStartRotationAboutTheWorldAxis) {
  GameObject* bottle = object();
  const Quat start = Quat::fromEuler(20, 30, 0);  // tilted, so a local turn would differ
  bottle->transform().setRotation(start);
  TweenHandle h = tweens.rotateAdd(bottle, Vec3::up(), 180, 0.5f).ease(Ease::Linear);
  frames(15);
  EXPECT_NEAR(Quat::angle(bottle->transform().rotation(), start), 90, 0.05f);
  frames(15);
  EXPECT_FALSE(h.isActive());
  // With the turn on the left it applies about the world axis after the start rotation. On the
  // right it would turn about the tilted up axis of the bottle.
  const Quat expected = Quat::angleAxis(180, Vec3::up()) * start;
  EXPECT_NEAR(Quat::angle(bottle->transform().rotation(), expected), 0, 0.05f);
  // The tilt stays: the forward axis keeps its height and turns round about world y.
  const Vec3 before = start * Vec3::forward();
  const Vec3 after = bottle->transform().forward();
  // Half a turn about y flips the signs of x and z and leaves y as it was.
  expectNear(after, {-before.x, before.y, -before.z});
}

TEST_F(TransformTweens, CompletingATurnBeforeItStartsStillAddsTheAngle) {
  GameObject* bottle = object();
  bottle->transform().setRotation(Quat::fromEuler(0, 45, 0));
  TweenHandle first = tweens.rotateAdd(bottle, Vec3::up(), 180, 0.5f);
  // The tween has not stepped, so completing it must first take the current rotation as its start
  // and then add the angle. The next tween starts from that result, and two half turns bring the
  // bottle back to 45 degrees. If the first added nothing, it would end half a turn away.
  first.complete();
  tweens.rotateAdd(bottle, Vec3::up(), 180, 0.5f);
  frames(30);
  EXPECT_NEAR(Quat::angle(bottle->transform().rotation(), Quat::fromEuler(0, 45, 0)), 0, 0.05f);
}

// A uniform scale replaces all three axes, even when they start out unequal, while an axis scale
// keeps the other two. The tweens end in their fifth and sixth frames.
TEST_F(TransformTweens, ScalesUniformAndOneAxis) {
  GameObject* gate = object();
  gate->transform().setLocalScale({3, 1, 3});
  tweens.scaleTo(gate, 1.05f, 0.07f);
  frames(5);
  EXPECT_EQ(gate->transform().localScale(), (Vec3{1.05f, 1.05f, 1.05f}));

  GameObject* liquid = object();
  liquid->transform().setLocalScale({3, 0.2f, 3});
  tweens.scaleAxis(liquid, TweenAxis::Y, 0.3f, 0.1f);
  frames(6);
  EXPECT_EQ(liquid->transform().localScale(), (Vec3{3, 0.3f, 3}));
}

TEST_F(TransformTweens, TweensGoOnWhileTheObjectIsInactive) {
  GameObject* parent = object();
  GameObject* o = object({0, 0, 0}, parent);
  bool done = false;
  tweens.moveX(o, 1, 0.5f).onComplete([&] { done = true; });
  frames(10);
  // Switches the object off through its parent after 10 of the 30 frames. The tween must neither
  // pause nor stop, so it still ends 20 frames later.
  parent->setActive(false);
  frames(20);
  EXPECT_TRUE(done);
  EXPECT_EQ(o->transform().position().x, 1.0f);
}

TEST_F(TransformTweens, TweenOfAGoneObjectEndsWithoutCallbacks) {
  GameObject* o = object();
  int updates = 0;
  bool done = false;
  TweenHandle h = tweens.moveX(o, 1, 0.5f).onUpdate([&] { ++updates; }).onComplete([&] { done = true; });
  frames(5);
  world.destroy(o);
  frames(1);  // still usable this frame: the tween steps once more, then the object goes
  EXPECT_EQ(updates, 6);
  EXPECT_FALSE(h.isActive());
  // Goes well past the 30th frame, where the tween would have completed had the object stayed.
  frames(40);
  EXPECT_EQ(updates, 6);
  EXPECT_FALSE(done);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TransformTweens, TweensOfObjectsRemovedBeforeTheirFirstStepNeverRun) {
  GameObject* parent = object();
  GameObject* child = object({}, parent);
  bool called = false;
  // The tweens are made during the frame that also destroys their objects. A new tween first steps
  // in the next frame, and by then the objects are gone, so not even the one last step of an older
  // tween takes place.
  duringNextFrame([&] {
    tweens.moveX(child, 1, 0.5f).onUpdate([&] { called = true; });
    tweens.scaleTo(parent, 2, 0.5f).onComplete([&] { called = true; });
    world.destroy(parent);  // takes the child along at the end of this frame
  });
  frames(1);
  EXPECT_EQ(tweens.activeCount(), 0u);
  frames(40);
  EXPECT_FALSE(called);
}

TEST_F(TransformTweens, BuildersOnAGoneObjectMakeNoTween) {
  GameObject* o = object();
  // Taken while the object still exists. After the frame below the raw pointer must not be used,
  // but the handle can still be passed to the builder.
  Handle<GameObject> gone = o->handle();
  world.destroy(o);
  frames(1);
  // The returned handle has no tween behind it, yet it must accept further options and drop them.
  // The failing completion would show if one were kept.
  TweenHandle h = tweens.moveTo(gone, {1, 1, 1}, 0.5f).onComplete([] { FAIL(); });
  EXPECT_FALSE(h.isActive());
  EXPECT_EQ(tweens.activeCount(), 0u);
  frames(40);
}

}  // namespace
