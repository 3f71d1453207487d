// The run report is written level by level as the run goes; the file it ends with must be the
// text a dump(2) of the whole report as one JSON tree gives, byte for byte (runs are compared by
// their report files), and no temporary file may stay behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/report/run_report.h"
#include "support/temp_data_folder.h"

namespace {

namespace fs = std::filesystem;
using app::LevelRecord;
using app::RunReport;

// The report as one tree, dumped at once: the form the streamed file must match.
std::string wholeTree(const std::vector<LevelRecord>& records, const std::string& hash) {
  nlohmann::ordered_json levels = nlohmann::ordered_json::array();
  for (const LevelRecord& r : records) levels.push_back(RunReport::entryJson(r));
  nlohmann::ordered_json out;
  out["levels"] = std::move(levels);
  out["hash"] = hash;
  return out.dump(2) + "\n";
}

std::vector<LevelRecord> records(int count) {
  std::vector<LevelRecord> out;
  for (int i = 0; i < count; ++i)
    out.push_back({i + 1, i + 2, i % 3 == 2 ? "lose" : "win", 1958u + static_cast<unsigned>(i), 80.1f * static_cast<float>(i), 31,
                   1, 20 + i});
  return out;
}

struct ReportCase {
  const char* name;
  int levels;
  const char* hash;
};
void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.levels << " levels, hash " << c.hash; }

class StreamedReport : public testing::TestWithParam<ReportCase> {};

TEST_P(StreamedReport, IsTheWholeTreesTextAndLeavesOnlyTheReport) {
  sd_test::TempDataFolder folder;
  const fs::path target = folder.path() / "r.json";
  const std::vector<LevelRecord> levels = records(GetParam().levels);
  {
    RunReport report;
    report.streamTo(target);
    for (const LevelRecord& r : levels) report.add(r);
    report.setHash(GetParam().hash);
    ASSERT_TRUE(report.write()) << "the report could not be written";
    EXPECT_EQ(report.size(), levels.size());
  }
  EXPECT_EQ(folder.read("r.json"), wholeTree(levels, GetParam().hash));
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"r.json"});
}

INSTANTIATE_TEST_SUITE_P(Levels, StreamedReport,
                         testing::Values(ReportCase{"none", 0, "c219f9e22d05b7df"}, ReportCase{"one", 1, "0"},
                                         ReportCase{"several", 5, "a\"b\\c"}),
                         [](const testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

TEST(StreamedReport, NeverWrittenLeavesNoFileBehind) {
  sd_test::TempDataFolder folder;
  {
    RunReport report;
    report.streamTo(folder.path() / "r.json");
    for (const LevelRecord& r : records(3)) report.add(r);
    EXPECT_EQ(folder.entries().size(), 1u) << "the entries are on disk while the run goes";
  }
  EXPECT_TRUE(folder.entries().empty());
}

TEST(StreamedReport, AFolderThatIsNotThereFailsNamingTheReport) {
  sd_test::TempDataFolder folder;
  const fs::path target = folder.path() / "missing" / "r.json";
  RunReport report;
  report.streamTo(target);
  report.add(records(1)[0]);
  const engine::FileResult saved = report.write();
  EXPECT_FALSE(saved);
  EXPECT_NE(saved.message.find((folder.path() / "missing").string()), std::string::npos) << saved.message;
  EXPECT_FALSE(fs::exists(target));
}

}  // namespace
