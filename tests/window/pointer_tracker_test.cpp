// Finger events to pointer frames: one press change of the primary per frame, positions in
// pixels from the bottom-left, touch counts and finger ids as the game reads them.
#if SD_HAVE_SDL
#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/pointer_tracker.h"

namespace {

using engine::PointerFrame;
using engine::PointerTracker;
using engine::Vec2;
using Phase = PointerTracker::Phase;

constexpr Vec2 kScreen{540, 960};
constexpr std::int64_t kMouse = 7;

PointerTracker::FingerEvent ev(Phase p, std::int64_t finger, float x = 0.5f, float y = 0.5f) { return {p, finger, {x, y}}; }

// Frames after pushing `events` before the first frame, until nothing changes any more.
std::vector<PointerFrame> framesFor(const std::vector<PointerTracker::FingerEvent>& events, int count,
                                    bool multiTouch = true) {
  PointerTracker t;
  for (const auto& e : events) t.push(e);
  std::vector<PointerFrame> out;
  for (int i = 0; i < count; ++i) out.push_back(t.next(kScreen, multiTouch));
  return out;
}

struct PressCase {
  const char* name;
  std::vector<PointerTracker::FingerEvent> events;
  // down, held, up of each frame
  std::vector<std::array<bool, 3>> expected;
};

void PrintTo(const PressCase& c, std::ostream* out) { *out << c.name; }

class PointerTrackerPresses : public ::testing::TestWithParam<PressCase> {};

TEST_P(PointerTrackerPresses, ShowOnePressChangePerFrame) {
  const PressCase& c = GetParam();
  std::vector<PointerFrame> frames = framesFor(c.events, static_cast<int>(c.expected.size()));
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(testing::Message() << c.name << ", frame " << i + 1);
    EXPECT_EQ(frames[i].down, c.expected[i][0]);
    EXPECT_EQ(frames[i].held, c.expected[i][1]);
    EXPECT_EQ(frames[i].up, c.expected[i][2]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointerTrackerPresses,
    ::testing::Values(
        PressCase{"nothing", {}, {{false, false, false}}},
        PressCase{"press and hold", {ev(Phase::Down, kMouse)}, {{true, true, false}, {false, true, false}}},
        // A click faster than a frame is still a down frame and an up frame.
        PressCase{"quick click", {ev(Phase::Down, kMouse), ev(Phase::Up, kMouse)},
                  {{true, true, false}, {false, false, true}, {false, false, false}}},
        PressCase{"double quick click",
                  {ev(Phase::Down, kMouse), ev(Phase::Up, kMouse), ev(Phase::Down, kMouse), ev(Phase::Up, kMouse)},
                  {{true, true, false}, {false, false, true}, {true, true, false}, {false, false, true}}},
        PressCase{"moves do not wait", {ev(Phase::Down, kMouse), ev(Phase::Move, kMouse), ev(Phase::Move, kMouse)},
                  {{true, true, false}, {false, true, false}}},
        PressCase{"a release without a press is nothing", {ev(Phase::Up, kMouse)}, {{false, false, false}}},
        PressCase{"a repeated down is no second press", {ev(Phase::Down, kMouse), ev(Phase::Down, kMouse)},
                  {{true, true, false}, {false, true, false}}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(PointerTracker, PositionIsInPixelsFromTheBottomLeftAndFollowsTheLastMoveOfTheFrame) {
  PointerTracker t;
  t.push(ev(Phase::Down, kMouse, 0.25f, 0.25f));
  PointerFrame first = t.next(kScreen, true);
  EXPECT_FLOAT_EQ(first.position.x, 135);
  EXPECT_FLOAT_EQ(first.position.y, 720);  // a quarter from the top
  t.push(ev(Phase::Move, kMouse, 0.3f, 0.5f));
  t.push(ev(Phase::Move, kMouse, 0.75f, 1.0f));
  PointerFrame dragged = t.next(kScreen, true);
  EXPECT_FLOAT_EQ(dragged.position.x, 405);
  EXPECT_FLOAT_EQ(dragged.position.y, 0);
  // The last position stays once the finger is lifted.
  t.push(ev(Phase::Up, kMouse, 0.75f, 1.0f));
  t.next(kScreen, true);
  EXPECT_FLOAT_EQ(t.next(kScreen, true).position.x, 405);
}

TEST(PointerTracker, AQuickClickKeepsItsUpPositionForTheUpFrame) {
  PointerTracker t;
  t.push(ev(Phase::Down, kMouse, 0.1f, 0.5f));
  t.push(ev(Phase::Move, kMouse, 0.2f, 0.5f));
  t.push(ev(Phase::Up, kMouse, 0.9f, 0.5f));
  EXPECT_FLOAT_EQ(t.next(kScreen, true).position.x, 0.2f * 540);
  PointerFrame up = t.next(kScreen, true);
  EXPECT_TRUE(up.up);
  EXPECT_FLOAT_EQ(up.position.x, 0.9f * 540);
}

TEST(PointerTracker, CountsFingersAndGivesThePrimarysSlotAsItsId) {
  PointerTracker t;
  t.push(ev(Phase::Down, 100));
  t.push(ev(Phase::Down, 200, 0.9f, 0.9f));
  PointerFrame both = t.next(kScreen, true);
  EXPECT_EQ(both.touchCount, 2);
  EXPECT_EQ(both.fingerId, 0);
  EXPECT_FLOAT_EQ(both.position.x, 270);  // the second finger moves nothing

  t.push(ev(Phase::Up, 100));
  PointerFrame lifted = t.next(kScreen, true);
  EXPECT_TRUE(lifted.up);
  EXPECT_EQ(lifted.touchCount, 2);  // a finger lifted this frame still counts in it
  PointerFrame after = t.next(kScreen, true);
  EXPECT_EQ(after.touchCount, 1);
  EXPECT_FALSE(after.held);  // the other finger does not become the primary while held

  t.push(ev(Phase::Down, 300));
  PointerFrame again = t.next(kScreen, true);
  EXPECT_TRUE(again.down);
  EXPECT_EQ(again.fingerId, 0);  // the lowest free slot
}

TEST(PointerTracker, WithoutMultiTouchOnlyThePrimaryFingerExists) {
  PointerTracker t;
  t.push(ev(Phase::Down, 100));
  t.push(ev(Phase::Down, 200));
  EXPECT_EQ(t.next(kScreen, false).touchCount, 1);
  t.push(ev(Phase::Up, 100));
  EXPECT_TRUE(t.next(kScreen, false).up);
  // The ignored finger lifting is no press or release of anything.
  t.push(ev(Phase::Up, 200));
  PointerFrame f = t.next(kScreen, false);
  EXPECT_FALSE(f.up);
  EXPECT_EQ(f.touchCount, 0);
}

TEST(PointerTracker, CancelReleasesAHeldFingerAndDropsWhatWasQueued) {
  PointerTracker t;
  t.push(ev(Phase::Down, kMouse));
  t.next(kScreen, true);
  t.push(ev(Phase::Move, kMouse, 0.9f, 0.1f));
  t.cancel();
  PointerFrame f = t.next(kScreen, true);
  EXPECT_TRUE(f.up);
  EXPECT_FALSE(f.held);
  EXPECT_FALSE(t.next(kScreen, true).up);
  EXPECT_EQ(t.queuedEvents(), 0u);
}

}  // namespace
#endif
