/*
 * Feeds made-up answers to the holder of remote number values and checks what it returns, logs and
 * leaves on disk. Building the holder reads remote_config.json from the folder; receive then
 * judges an answer by its status and body and keeps a sound one waiting; takeEffect puts that one
 * in force and saves it. The tests call receive themselves, so the URL serves only as text that a
 * log line has to repeat. A rejected answer must change neither the values nor the file.
 */
#include "platform/services/remote_values.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/temp_data_folder.h"

namespace {

constexpr const char* kValueKey = "PaintSwerveSlowMultiplier";
constexpr const char* kValuesUrl = "http://127.0.0.1:1/remote_config.json";

// Googletest builds a new fixture object for each test, so no file or log line passes from one
// test to the next.
class RemoteValuesTest : public ::testing::Test {
 protected:
  sd_test::TempDataFolder folder;
};

TEST_F(RemoteValuesTest, ASoundAnswerWaitsForTheLevelStartAndIsKeptWithItsTime) {
  folder.write("remote_config.json", R"({"PaintSwerveSlowMultiplier":2.5})");
  engine::RemoteValues values(folder.path());
  // The default 3.4 differs from both the stored 2.5 and the later 6, so the number returned tells
  // which source it came from.
  EXPECT_EQ(values.get(kValueKey, 3.4f), 2.5f);
  // The file written above has no "received" member, so there is no time to report.
  EXPECT_EQ(values.receivedAt(), "");

  values.receive(kValuesUrl, 200, R"({"PaintSwerveSlowMultiplier":6,"Other":1.5})");
  EXPECT_TRUE(values.waiting());
  EXPECT_EQ(values.get(kValueKey, 3.4f), 2.5f) << "an answer never changes the values in effect by itself";
  EXPECT_EQ(values.text(), R"({"PaintSwerveSlowMultiplier":2.5})");

  values.takeEffect();
  EXPECT_FALSE(values.waiting());
  EXPECT_EQ(values.get(kValueKey, 3.4f), 6.0f);
  EXPECT_EQ(values.get("Other", 0.0f), 1.5f);

  // The file holds the answer and when it came; the next start begins with it, time and all.
  const std::string file = folder.read("remote_config.json");
  // A pattern is needed because the time differs on each run. It also fixes the member order,
  // "Other" first although the answer named it last, and the closing newline.
  EXPECT_TRUE(std::regex_match(file, std::regex(R"(\{"Other":1.5,"PaintSwerveSlowMultiplier":6,"received":"20\d\d-\d\d-\d\dT\d\d:\d\d:\d\dZ"\}\n)")))
      << file;
  engine::RemoteValues next(folder.path());
  EXPECT_EQ(next.get(kValueKey, 3.4f), 6.0f);
  EXPECT_EQ(next.receivedAt(), values.receivedAt());
  EXPECT_EQ(next.text(), R"({"Other":1.5,"PaintSwerveSlowMultiplier":6})") << "the time is no value";
  EXPECT_TRUE(folder.warnings().empty());
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"remote_config.json"})) << "no temporary left";
}

TEST_F(RemoteValuesTest, AnAnswerReplacesEveryValueSoAKeyItDropsFallsBackToItsDefault) {
  folder.write("remote_config.json", R"({"PaintSwerveSlowMultiplier":2.5})");
  engine::RemoteValues values(folder.path());
  // An empty object is a sound answer with no keys, not a failure, so the 2.5 from the file must
  // not survive it.
  values.receive(kValuesUrl, 200, "{}");
  values.takeEffect();
  EXPECT_EQ(values.get(kValueKey, 3.4f), 3.4f);
}

TEST_F(RemoteValuesTest, ABadAnswerKeepsTheValuesHeldAndSaysWhyInOneLine) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    const char* failure;
    bool warning;  // else one quiet info line
    const char* why;
  };
  // One bad member refuses the whole answer: in "past a float" the good 6 is dropped along with
  // 1e39. Columns count from 1, so column 32 in "syntax" is the second comma. The "too large" body
  // is 8 bytes over the limit, the 8 being the JSON around the x's. Status 0 stands for no HTTP
  // answer, and the failure text then gives the reason.
  const Case cases[] = {
      {"syntax", 200, R"({"PaintSwerveSlowMultiplier":6,,})", "", true, "line 1, column 32"},
      {"not an object", 200, "[6]", "", true, "found an array"},
      {"a text value", 200, R"({"PaintSwerveSlowMultiplier":"fast"})", "", true, "key \"PaintSwerveSlowMultiplier\": found a string"},
      {"past a float", 200, R"({"PaintSwerveSlowMultiplier":6,"Other":1e39})", "", true, "1e39 is out of range"},
      {"too large", 200, "{\"a\":\"" + std::string(engine::RemoteValues::kFileLimit, 'x') + "\"}", "", true, "larger than 64 KiB"},
      {"server error", 500, R"({"PaintSwerveSlowMultiplier":6})", "", true, "HTTP 500"},
      {"no values there", 404, "Not found", "", false, "HTTP 404"},
      {"timed out", 0, "", "timed out after 3 s", false, "timed out after 3 s"},
      {"refused", 0, "", "connection refused", false, "connection refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.write("remote_config.json", R"({"PaintSwerveSlowMultiplier":2.5})");
    engine::RemoteValues values(folder.path());
    // Counted after the constructor has run, so only lines logged by receive and takeEffect are
    // measured.
    const std::size_t lines = folder.log().lines().size();
    values.receive(kValuesUrl, c.status, c.body, c.failure);
    // With nothing waiting, this call must neither change a value nor write the file.
    values.takeEffect();
    EXPECT_FALSE(values.waiting());
    EXPECT_EQ(values.get(kValueKey, 3.4f), 2.5f);
    EXPECT_EQ(folder.read("remote_config.json"), R"({"PaintSwerveSlowMultiplier":2.5})") << "the file is left as it was";
    ASSERT_EQ(folder.log().lines().size(), lines + 1);
    const engine::LogCapture::Line& line = folder.log().lines().back();
    EXPECT_EQ(line.level, c.warning ? engine::log::Level::Warning : engine::log::Level::Info);
    EXPECT_NE(line.text.find(kValuesUrl), std::string::npos) << line.text;
    EXPECT_NE(line.text.find(c.why), std::string::npos) << line.text;
    EXPECT_NE(line.text.find("the values held stay"), std::string::npos) << line.text;
  }
}

TEST_F(RemoteValuesTest, AnUnreadableFileIsKeptAsideBeforeAnAnswerReplacesIt) {
  folder.write("remote_config.json", "{broken");
  engine::RemoteValues values(folder.path());
  EXPECT_EQ(values.get(kValueKey, 3.4f), 3.4f);
  values.receive(kValuesUrl, 200, R"({"PaintSwerveSlowMultiplier":6})");
  values.takeEffect();
  EXPECT_EQ(values.get(kValueKey, 3.4f), 6.0f);
  const std::vector<std::string> entries = folder.entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], "remote_config.json");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; the
  // rest of the name is left open.
  EXPECT_EQ(entries[1].rfind("remote_config.json.unreadable-", 0), 0u) << entries[1];
  EXPECT_EQ(folder.read(entries[1]), "{broken");
}

TEST_F(RemoteValuesTest, AFileThatCannotBeWrittenLeavesTheAnswerForThisSessionOnly) {
  // The subfolder "gone" is never created, so reading finds no file and the save has nowhere to
  // write.
  engine::RemoteValues values(folder.path() / "gone");
  values.receive(kValuesUrl, 200, R"({"PaintSwerveSlowMultiplier":6})");
  values.takeEffect();
  EXPECT_EQ(values.get(kValueKey, 3.4f), 6.0f);
  ASSERT_EQ(folder.warnings().size(), 1u);
  EXPECT_NE(folder.warnings()[0].find("used until the game closes"), std::string::npos) << folder.warnings()[0];
}

}  // namespace
