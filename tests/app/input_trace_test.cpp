// The input trace's text format: run-length encoded frames that read back exactly, and damaged
// files refused with the line of the fault.
#include "app/record/input_trace.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_data_folder.h"

namespace {

using app::InputTrace;
using engine::PointerFrame;

// Writes traces with InputTrace::format and reads them back with parse, or goes through a file
// with save and load, and compares seed, command, start and frames. Frames are made by this
// helper, or are a default PointerFrame for an idle one. Equal neighbours are kept as one run with
// a count, and FrameRuns::Cursor turns the runs back into single frames, numbered from 1. Damaged
// text must give no trace at all, with an error that begins with the file name and line.
PointerFrame frame(bool down, bool held, bool up, float x, float y, int touches = 0, int finger = 0) {
  PointerFrame f;
  f.down = down;
  f.held = held;
  f.up = up;
  f.position = {x, y};
  f.touchCount = touches;
  f.fingerId = finger;
  return f;
}

TEST(InputTrace, IdenticalFramesShareALineAndEverythingReadsBackExactly) {
  InputTrace trace;
  // The largest 64-bit number: a detour through a signed or floating-point type on the way out or
  // in would change it.
  trace.seed = 18446744073709551615u;
  trace.command = "--headless --autoplay --levels 3";
  // Seven frames that make five lines: two idle, one press, two equal holds, one release and one
  // frame with all three flags, so 2 + 1 + 2 + 1 + 1 = 7. The values 0.1f and 1e-7f are there
  // because they show up any loss when a float is written as text and read again.
  trace.frames = {PointerFrame{}, PointerFrame{}, frame(true, true, false, 540, 1100),
                  frame(false, true, false, 0.1f, 1e-7f), frame(false, true, false, 0.1f, 1e-7f),
                  frame(false, false, true, -3.5f, 2, 1, 7), frame(true, true, true, 1, 2)};
  trace.start = app::TraceStart{R"({"CurrentLevel":3,"Money":0.1})", R"({"3_LevelStart":1})", R"({"PaintSwerveSlowMultiplier":3.4})",
                                "00ff00ff00ff00ff"};
  const std::string text = trace.format();
  // The exact text is pinned because saved traces must stay readable. A frame line holds the
  // count, the flags d, h and u in that order or "-" for none, x, y, the touch count and the
  // finger id. The last line repeats the total number of frames.
  EXPECT_EQ(text,
            "swatch-dash-trace 2 seed=18446744073709551615 command=--headless --autoplay --levels 3\n"
            "start progress {\"CurrentLevel\":3,\"Money\":0.1}\n"
            "start settings {\"3_LevelStart\":1}\n"
            "start remote {\"PaintSwerveSlowMultiplier\":3.4}\n"
            "start level-data 00ff00ff00ff00ff\n"
            "2 - 0 0 0 0\n"
            "1 dh 540 1100 0 0\n"
            "2 h 0.1 1e-07 0 0\n"
            "1 u -3.5 2 1 7\n"
            "1 dhu 1 2 0 0\n"
            "end 7\n");
  std::string error;
  // The name "t.txt" serves only the error messages; the text itself comes from memory.
  const std::optional<InputTrace> back = InputTrace::parse(text, "t.txt", error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->seed, trace.seed);
  EXPECT_EQ(back->command, trace.command);
  EXPECT_EQ(back->frames, trace.frames);
  EXPECT_EQ(back->start, trace.start);
  EXPECT_EQ(back->startLine, 5u);
}

// Traces of the first version (no start lines) are still read; they carry no start.
TEST(InputTrace, VersionOneTracesStillRead) {
  std::string error;
  const auto trace = InputTrace::parse("swatch-dash-trace 1 seed=3 command=--headless --frames 2\n2 - 5 6 0 0\nend 2\n", "t.txt", error);
  ASSERT_TRUE(trace) << error;
  EXPECT_EQ(trace->version, 1);
  EXPECT_FALSE(trace->start);
  // The size counts frames, not lines: the single line with count 2 gives 2.
  EXPECT_EQ(trace->frames.size(), 2u);
}

TEST(InputTrace, CommentsBlankLinesAndWindowsLineEndsAreAllowed) {
  std::string error;
  const auto trace = InputTrace::parse("swatch-dash-trace 1 seed=3 command=--headless --frames 2\r\n# idle\r\n\r\n2 - 5 6 0 0\r\nend 2\r\n",
                                       "t.txt", error);
  ASSERT_TRUE(trace) << error;
  // The comment and the blank line add no frames, and a carriage return left on the frame line
  // would have spoiled its last field, the finger id.
  EXPECT_EQ(trace->frames.size(), 2u);
  EXPECT_EQ(app::FrameRuns::Cursor(trace->frames).at(2).position.y, 6.0f);
}

// A short file that states a long run holds that run once: memory follows the file's lines, not
// the counts they state (21,000,000 frames here took 853 MB when runs were expanded). The frames
// still read in order, frame by frame, idle past the end.
TEST(InputTrace, ARunIsKeptAsOneRunWhateverItsCount) {
  std::string error;
  const auto trace = InputTrace::parse(
      "swatch-dash-trace 1 seed=3 command=--headless --frames 10\n20999999 - 5 6 0 0\n1 dh 7 8 0 0\nend 21000000\n", "t.txt",
      error);
  ASSERT_TRUE(trace) << error;
  EXPECT_EQ(trace->frames.size(), 21000000u);
  // Must stop the test on failure, as the size in frames alone would look right even if the run
  // had been expanded.
  ASSERT_EQ(trace->frames.runs().size(), 2u);
  app::FrameRuns::Cursor cursor(trace->frames);
  EXPECT_EQ(cursor.at(1).position.y, 6.0f);
  // Both sides of the border between the runs: frame 20999999 is the last of the first run, and
  // 21000000 is the only frame of the second.
  EXPECT_EQ(cursor.at(20999999).position.y, 6.0f);
  EXPECT_EQ(cursor.at(21000000).position.y, 8.0f);
  EXPECT_EQ(cursor.at(21000001), engine::PointerFrame{});
  // Asked last on purpose: the cursor already stands past the end, so frame 2 lies behind it.
  EXPECT_EQ(cursor.at(2).position.y, 6.0f) << "a step back starts over";
}

TEST(InputTrace, DamagedFilesNameTheLineAndWhatIsWrong) {
  const std::string header = "swatch-dash-trace 1 seed=1 command=--headless --frames 9\n";
  // Each error holds only the beginning of the message, enough to fix the line number and the kind
  // of fault. The text with a NUL byte is built with an explicit length, because a string made
  // from a bare pointer would end at that byte.
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "t.txt:1: the file is empty"},
      {"swatch-dash-trace 3 seed=1 command=x\nend 0\n", "t.txt:1: format version 3 is not supported"},
      {"swatch-dash-trace 2 seed=1 command=x\nend 0\n", "t.txt:2: expected \"start progress ...\""},
      {"swatch-dash-trace 2 seed=1 command=x\nstart progress {}\nstart remote {}\n", "t.txt:3: expected \"start settings ...\""},
      {"swatch-dash-trace 2 seed=1 command=x\nstart progress [1]\n", "t.txt:2: the progress start is not one JSON object"},
      {"swatch-dash-trace 2 seed=1 command=x\nstart progress {}\nstart settings {}\nstart remote {}\nstart level-data 12\n",
       "t.txt:5: the level-data digest \"12\" is not 16 hex digits"},
      {"swatch-dash-trace 1 seed=1 command=x\nstart progress {}\nend 0\n", "t.txt:2: expected \"<count> <flags>"},
      {"swatch-dash-trace 1 seed=-1 command=x\nend 0\n", "t.txt:1: the seed \"seed=-1\""},
      {"swatch-dash-trace 1 seed=1\nend 0\n", "t.txt:1: expected the header"},
      {header + "0 - 1 1 0 0\nend 0\n", "t.txt:2: the frame count \"0\""},
      {header + "1 hd 1 1 0 0\nend 1\n", "t.txt:2: the pointer flags \"hd\""},
      {header + "1 - nan 1 0 0\nend 1\n", "t.txt:2: the position \"nan 1\""},
      {header + "1 - 1 1 -1 0\nend 1\n", "t.txt:2: the touch count \"-1\""},
      {header + "1 - 1 1 0 x\nend 1\n", "t.txt:2: the finger id \"x\""},
      {header + "1 - 1 1 0\nend 1\n", "t.txt:2: expected \"<count> <flags>"},
      {header + "1 -  1 1 0 0\nend 1\n", "t.txt:2: expected \"<count> <flags>"},
      {header + "3 - 1 1 0 0\nend 2\n", "t.txt:3: the trace says 2 frames but holds 3"},
      {header + "1 - 1 1 0 0\n", "t.txt:3: the trace ends without its \"end <frame count>\" line"},
      {header + "1 - 1 1 0 0\nend 1\n1 - 1 1 0 0\n", "t.txt:4: nothing may follow the \"end\" line"},
      {header + "99999999999 - 1 1 0 0\nend 1\n", "t.txt:2: too many frames"},
      {header + std::string("1 - 1 1 0 0\0\nend 1\n", 20), "t.txt:2: the line holds a NUL byte"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(InputTrace::parse(c.text, "t.txt", error));
    // A prefix test, so the tail of a message may be reworded without touching the table, but the
    // line number may not change.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

TEST(InputTrace, SavesWholeAndLoadsBack) {
  sd_test::TempDataFolder data;
  InputTrace trace;
  trace.command = "--headless --frames 1";
  trace.frames = {frame(true, true, false, 1, 2)};
  ASSERT_TRUE(trace.save(data.file("t.txt")));
  EXPECT_EQ(data.entries(), (std::vector<std::string>{"t.txt"}));  // no temporary left
  std::string error;
  // Unlike parse, load takes a path, and reading the file that save wrote checks the pair
  // together.
  const auto back = InputTrace::load(data.file("t.txt"), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->frames, trace.frames);
}

}  // namespace
