// The command-line contract: every flag, its values and the combinations that mean nothing.
#include "app/runners/command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using app::CommandLine;
using app::CommandLineOptions;
using Args = std::vector<std::string>;

// Feeds argument lists straight to CommandLine::parse and checks the Result that comes back,
// without starting a run. Accepted lists go through a table of GoodCase rows, whose check function
// looks at just the options that row is about; refused lists go through BadCase rows, which hold
// the whole error text. A new flag therefore wants a row in the first table for its value and rows
// in the second for a bad value and for the flags it cannot stand beside. The files and folders
// named in the rows are not created here: they are plain text to these tests.
struct GoodCase {
  const char* name;
  Args args;
  std::function<void(const CommandLineOptions&)> check;
};

TEST(CommandLine, GoodArguments) {
  // The check functions capture nothing, so a row depends on its own arguments alone and rows can
  // be moved or added freely. The help row pairs --help with "--frames x", a value that is refused
  // without it, to show that help is answered before such faults.
  const GoodCase cases[] = {
      {"no flags: window", {}, [](const CommandLineOptions& o) {
         // With no flags, frames and dataDir are empty optionals, while seed already holds
         // DefaultSeed. Code that needs to know whether a seed was typed must look at seedGiven,
         // not at the value.
         EXPECT_FALSE(o.headless);
         EXPECT_FALSE(o.frames);
         EXPECT_EQ(o.seed, CommandLineOptions::DefaultSeed);
         EXPECT_FALSE(o.dataDir);
       }},
      {"headless frames", {"--headless", "--frames", "30", "--data-dir", "/tmp/d"}, [](const CommandLineOptions& o) {
         EXPECT_TRUE(o.headless);
         // Comparing an optional with a plain number holds only if the optional is filled, so this
         // checks both that --frames was stored and that it is 30.
         EXPECT_EQ(o.frames, 30u);
         EXPECT_EQ(o.dataDir, "/tmp/d");
       }},
      {"values after =", {"--headless", "--frames=0", "--seed=0x2A", "--data-dir=a b"}, [](const CommandLineOptions& o) {
         // Zero frames is a real request and must stay apart from no --frames at all: the optional
         // is filled and holds 0, where the row without flags leaves it empty.
         EXPECT_EQ(o.frames, 0u);
         // Hex digits are read after 0x: 2A is 2 * 16 + 10 = 42.
         EXPECT_EQ(o.seed, 42u);
         // The list is already split into arguments, so a space inside a value belongs to it and
         // must not cut it.
         EXPECT_EQ(o.dataDir, "a b");
       }},
      {"largest seed", {"--headless", "--frames", "1", "--seed", "18446744073709551615"},
       [](const CommandLineOptions& o) { EXPECT_EQ(o.seed, 18446744073709551615u); }},
      {"flags in any order", {"--seed", "7", "--frames", "5", "--headless"}, [](const CommandLineOptions& o) {
         EXPECT_EQ(o.seed, 7u);
         EXPECT_EQ(o.frames, 5u);
       }},
      {"autoplay with report", {"--headless", "--autoplay", "--levels", "3", "--report", "r.json"},
       [](const CommandLineOptions& o) {
         EXPECT_TRUE(o.autoplay);
         EXPECT_EQ(o.levels, 3);
         EXPECT_EQ(o.report, "r.json");
       }},
      {"the bot in the window, for ever or for N levels, with pictures", {"--autoplay", "--shots", "d"},
       [](const CommandLineOptions& o) {
         EXPECT_TRUE(o.autoplay);
         EXPECT_FALSE(o.headless);
         // In the window the bot may run without a level count, and levels then stays empty. The
         // same flags with --headless are refused, because that run needs --levels N.
         EXPECT_FALSE(o.levels);
         EXPECT_EQ(o.shotsDir, "d");
       }},
      {"the bot in the window for 2 levels", {"--autoplay", "--levels", "2"},
       [](const CommandLineOptions& o) { EXPECT_EQ(o.levels, 2); }},
      {"common file flags", {"--headless", "--frames", "9", "--record", "t.json", "--screenshot", "s.png", "--canvas-dir", "c"},
       [](const CommandLineOptions& o) {
         // The three file flags are kept as the text given. They are tried together because they
         // may be combined, unlike --record and --replay.
         EXPECT_EQ(o.record, "t.json");
         EXPECT_EQ(o.screenshot, "s.png");
         EXPECT_EQ(o.canvasDir, "c");
       }},
      {"replay", {"--headless", "--frames", "9", "--replay", "t.json"},
       [](const CommandLineOptions& o) { EXPECT_EQ(o.replay, "t.json"); }},
      {"replay as the trace says, with a report", {"--headless", "--replay", "t.txt", "--report", "r.json"},
       [](const CommandLineOptions& o) {
         EXPECT_EQ(o.replay, "t.txt");
         // A replay may leave out --frames, --levels and --seed. The parser has to leave them
         // visibly unset, rather than fill in values that would look as if the user had asked for
         // them.
         EXPECT_FALSE(o.frames);
         EXPECT_FALSE(o.levels);
         EXPECT_FALSE(o.seedGiven);
       }},
      {"a given seed is told apart from the default", {"--headless", "--replay", "t.txt", "--seed", "1"},
       [](const CommandLineOptions& o) { EXPECT_TRUE(o.seedGiven); }},
      {"frames in a window", {"--frames", "12"}, [](const CommandLineOptions& o) {
         EXPECT_FALSE(o.headless);
         EXPECT_EQ(o.frames, 12u);
       }},
      {"validate everything", {"--validate"}, [](const CommandLineOptions& o) {
         // An empty file list is no error here: it is how a check of everything is asked for.
         EXPECT_TRUE(o.validate);
         EXPECT_TRUE(o.validateFiles.empty());
       }},
      {"validate files", {"--validate", "scenes/level_01.json", "prefabs/bottle.json"}, [](const CommandLineOptions& o) {
         // The extra parentheses keep the macro from taking the comma inside the braces as the
         // start of another argument. Bare words are file names only because --validate stands
         // before them; "level_01.json" by itself is refused in the table of bad arguments.
         EXPECT_EQ(o.validateFiles, (Args{"scenes/level_01.json", "prefabs/bottle.json"}));
       }},
      {"help wins over anything", {"--frames", "x", "--help"}, [](const CommandLineOptions& o) { EXPECT_TRUE(o.help); }},
      {"short help", {"-h"}, [](const CommandLineOptions& o) { EXPECT_TRUE(o.help); }},
      {"a level and a bot skill", {"--headless", "--autoplay", "--levels", "2", "--level", "7", "--bot-skill", "novice"},
       [](const CommandLineOptions& o) {
         // The skill stays text in the options, yet the parser already refuses words other than
         // expert, average and novice.
         EXPECT_EQ(o.level, 7);
         EXPECT_EQ(o.botSkill, "novice");
       }},
      {"an events endpoint for the run", {"--headless", "--frames", "1", "--analytics-url", "http://127.0.0.1:8123/?q=1"},
       [](const CommandLineOptions& o) { EXPECT_EQ(o.analyticsUrl, "http://127.0.0.1:8123/?q=1"); }},
      {"the expert by default, a level in the window", {"--level", "3"}, [](const CommandLineOptions& o) {
         // botSkill has a default, so it can be read without --bot-skill. --level needs neither
         // --headless nor --autoplay.
         EXPECT_EQ(o.botSkill, "expert");
         EXPECT_EQ(o.level, 3);
         EXPECT_FALSE(o.headless);
       }},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CommandLine::Result r = CommandLine::parse(c.args);
    // A refused row ends the whole test here, since its options would mean nothing to the check
    // function; the rows after it do not run.
    ASSERT_TRUE(r.ok) << r.error;
    c.check(r.options);
  }
}

struct BadCase {
  Args args;
  const char* error;
};

TEST(CommandLine, BadArgumentsNameTheProblem) {
  // Rows run from unknown words through missing and malformed values to flags that clash. After
  // --frames, "--seed" counts as the next flag, so the value is missing, but "-5" is taken as the
  // value and refused as a number. Limits are tried just past the edge: 18446744073709551616 is
  // one more than 64 bits hold, and 3000000000 is above 2147483647, the largest 32-bit int.
  const BadCase cases[] = {
      {{"--fps", "3"}, "unknown flag \"--fps\""},
      {{"-x"}, "unexpected argument \"-x\""},
      {{"level_01.json"}, "unexpected argument \"level_01.json\""},
      {{"--headless", "--frames"}, "--frames needs a value (N)"},
      {{"--headless", "--frames", "--seed", "3"}, "--frames needs a value (N)"},
      {{"--headless", "--frames="}, "--frames needs a value (N), not an empty one"},
      {{"--headless", "--frames", "abc"}, "--frames: \"abc\" is not a number of frames (a whole number, 0 or more)"},
      {{"--headless", "--frames", "-5"}, "--frames: \"-5\" is not a number of frames (a whole number, 0 or more)"},
      {{"--headless", "--frames", "+5"}, "--frames: \"+5\" is not a number of frames (a whole number, 0 or more)"},
      {{"--headless", "--frames", "3.5"}, "--frames: \"3.5\" is not a number of frames (a whole number, 0 or more)"},
      {{"--headless", "--frames", "99999999999999999999"},
       "--frames: \"99999999999999999999\" is not a number of frames (a whole number, 0 or more)"},
      {{"--headless", "--frames", "1", "--seed", "0xZZ"},
       "--seed: \"0xZZ\" is not a seed (a whole number 0..18446744073709551615, decimal or 0x hex)"},
      {{"--headless", "--frames", "1", "--seed", "18446744073709551616"},
       "--seed: \"18446744073709551616\" is not a seed (a whole number 0..18446744073709551615, decimal or 0x hex)"},
      {{"--headless", "--autoplay", "--levels", "0"}, "--levels: \"0\" is not a number of levels (a whole number, 1 or more)"},
      {{"--headless", "--autoplay", "--levels", "3000000000"},
       "--levels: \"3000000000\" is not a number of levels (a whole number, 1 or more)"},
      {{"--headless", "--frames", "1", "--data-dir"}, "--data-dir needs a value (DIR)"},
      {{"--headless=yes", "--frames", "1"}, "--headless takes no value"},
      {{"--headless", "--frames", "1", "--frames", "2"}, "--frames given twice"},
      {{"--headless"}, "--headless needs --frames N, --autoplay or --replay FILE"},
      {{"--headless", "--autoplay"}, "--autoplay needs --levels N"},
      {{"--headless", "--frames", "5", "--shots", "d"}, "--shots goes with the window run, not --headless"},
      {{"--headless", "--frames", "5", "--levels", "2"}, "--levels goes with --autoplay"},
      {{"--headless", "--frames", "5", "--report", "r.json"}, "--report goes with --autoplay or --replay"},
      {{"--frames", "5", "--record", "t.txt"}, "--record goes with --headless"},
      {{"--replay", "t.txt"}, "--replay goes with --headless"},
      {{"--frames", "5", "--canvas-dir", "c"}, "--canvas-dir goes with --headless"},
      {{"--headless", "--frames", "5", "--autoplay", "--levels", "2"}, "--frames and --autoplay cannot be combined"},
      {{"--headless", "--frames", "5", "--record", "a", "--replay", "b"}, "--record and --replay cannot be combined"},
      {{"--frames", "5", "--keep-data-dir"}, "--keep-data-dir goes with a --headless run without --data-dir"},
      {{"--headless", "--frames", "5", "--keep-data-dir", "--data-dir", "d"}, "--keep-data-dir goes with a --headless run without --data-dir"},
      {{"--validate", "--headless"}, "--validate takes only level files, not --headless"},
      {{"--seed", "3", "--validate", "a.json"}, "--validate takes only level files, not --seed"},
      {{"--headless", "--autoplay", "--levels", "1", "--bot-skill", "pro"},
       "--bot-skill: \"pro\" is not a bot skill (expert, average or novice)"},
      {{"--headless", "--frames", "5", "--bot-skill", "novice"}, "--bot-skill goes with --autoplay"},
      {{"--level", "0"}, "--level: \"0\" is not a level number (a whole number, 1 to 1000000)"},
      {{"--headless", "--replay", "t.txt", "--level", "2"},
       "--level and --replay cannot be combined (the trace says where it starts)"},
      {{"--analytics-url", "ftp://127.0.0.1/"}, "--analytics-url: \"ftp://127.0.0.1/\" is not an http:// or https:// URL"},
      {{"--analytics-url", "http:///x"}, "--analytics-url: \"http:///x\" names no host"},
      {{"--analytics-url", "http://a b/"}, "--analytics-url: \"http://a b/\" holds a space or a control character"},
      {{"--validate", "--analytics-url", "http://127.0.0.1/"}, "--validate takes only level files, not --analytics-url"},
  };
  for (const BadCase& c : cases) {
    std::string joined;
    // The arguments are the only name a bad case has, so they are joined into one line for the
    // failure output.
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    const CommandLine::Result r = CommandLine::parse(c.args);
    EXPECT_FALSE(r.ok);
    // The whole text is compared, not a part of it, so changing the wording of a message means
    // changing its row here as well.
    EXPECT_EQ(r.error, c.error);
  }
}

TEST(CommandLine, UsageLineShowsBothForms) {
  const std::string usage = CommandLine::usageLine();
  // Searching backwards from position 0 can match only at the very start, so this is a test for a
  // prefix.
  EXPECT_EQ(usage.rfind("usage: swatch-dash ", 0), 0u);
  EXPECT_NE(usage.find("--headless --frames N"), std::string::npos);
  EXPECT_NE(usage.find("swatch-dash --validate [FILE...]"), std::string::npos);
  // The help text must hold the usage line word for word; building it from usageLine() keeps the
  // two from drifting apart.
  EXPECT_NE(CommandLine::helpText().find(usage), std::string::npos);
}

}  // namespace
