// Scripted pointer input as the headless runner reads it, frame by frame.
#include "platform/headless/scripted_input.h"

#include <gtest/gtest.h>

#include "platform/core/world.h"

namespace {

using engine::PointerFrame;
using engine::ScriptedInput;

TEST(ScriptedInput, TapAtPressesInTheNamedFrameAndReleasesInTheNext) {
  engine::World w;
  ScriptedInput input(ScriptedInput::tapAt(3, {10, 20}, 1, 7));
  w.input().setSource(&input);
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    w.step(1.0f / 60.0f);
    const engine::Input& in = w.input();
    // Down and up are asked before held, so a frame in which the button also counts as held still
    // gets the name of its edge.
    seen.push_back(in.getMouseButtonDown() ? "down" : in.getMouseButtonUp() ? "up" : in.getMouseButton() ? "held" : "-");
    if (in.getMouseButtonDown()) {
      EXPECT_EQ(w.frameCount(), 3u);
      EXPECT_EQ(in.touchCount(), 1);
      EXPECT_EQ(in.firstFingerId(), 7);
      EXPECT_EQ(in.mousePosition(), (engine::Vec2{10, 20}));
    }
  }
  // Frames count from 1, so frame 3 is the third entry (i = 2) and the release is the fourth; no
  // held frame lies between.
  EXPECT_EQ(seen, (std::vector<std::string>{"-", "-", "down", "up", "-"}));
}

TEST(ScriptedInput, FunctionOfTheFrameNumberAndPlayNext) {
  ScriptedInput input([](std::uint64_t frame) {
    PointerFrame f;
    f.held = frame % 2 == 0;
    return f;
  });
  EXPECT_FALSE(input.poll().held);  // frame 1
  EXPECT_TRUE(input.poll().held);   // frame 2
  PointerFrame press;
  press.down = true;
  input.playNext({press});
  EXPECT_TRUE(input.poll().down);   // frame 3 reads the first frame given
  // Frame 4 is even, so the function would give held = true here. The empty frame shows that the
  // list given to playNext has taken its place and run out.
  EXPECT_EQ(input.poll(), PointerFrame{});
  EXPECT_EQ(input.frameNumber(), 4u);
}

}  // namespace
