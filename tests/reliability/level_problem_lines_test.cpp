// Each fault of the level loader is one line of --validate's output, even when a key holds an
// escaped control character ("sc\ne", "\u001b"): the level-file fuzzer found such keys reaching
// the fault's path and quoted key names raw, splitting a fault in two or sending a terminal escape.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/data/json_document.h"
#include "platform/data/load_problems.h"
#include "platform/data/validate_files.h"
#include "support/temp_data_folder.h"

namespace {

bool hasControlCharacter(const std::string& line) {
  return std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

TEST(LevelProblemLinesTest, AFaultInsideAKeyWithALineBreakIsOneLine) {
  // The fuzzer's input, as it found it: invalid UTF-8 in a value under the key "sc\ne".
  engine::LoadProblems problems;
  EXPECT_EQ(engine::JsonDocument::parse("scenes/x.json", "{\"sc\\ne\":{\"name\":\"X&\xAC\"}}", problems), nullptr);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_FALSE(hasControlCharacter(problems.lines()[0])) << problems.lines()[0];
}

TEST(LevelProblemLinesTest, KeysWithControlCharactersAreReportedOnOneLine) {
  const std::string cases[] = {
      R"({"prefab":{"name":"P","la\nyer":1}})",
      R"({"prefab":{"name":"P","la\u001b[31myer":1}})",
  };
  sd_test::TempDataFolder folder;
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    folder.write("level.json", text);
    const std::vector<std::string> problems = engine::validateFiles({folder.file("level.json").string()});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_FALSE(hasControlCharacter(problems[0])) << problems[0];
  }
}

}  // namespace
