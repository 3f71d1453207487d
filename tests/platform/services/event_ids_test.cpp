#include "platform/services/event_ids.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/services/event_lines.h"
#include "platform/services/local_sdk_backend.h"
#include "support/temp_data_folder.h"

namespace {

const std::string kIdsInstall = "0123456789abcdef0123456789abcdef";

// The sequence goes on across processes (a new EventIds over the same file) from the end of
// the block the last one reserved, so no number is handed out twice, and the file is written
// once per block, not per event.
TEST(EventIds, TheSequenceSurvivesARestartAndNeverRepeats) {
  sd_test::TempDataFolder folder;
  int made = 0;
  const auto make = [&made] {
    ++made;
    return kIdsInstall;
  };
  std::uint64_t last = 0;
  {
    engine::EventIds ids(folder.file("event_ids.json"), make);
    for (int i = 0; i < 3; ++i) last = ids.next().sequence;
    EXPECT_EQ(last, 3u);
    EXPECT_EQ(folder.read("event_ids.json"), R"({"install":")" + kIdsInstall + R"(","reserved":1001})" "\n");
  }
  for (int run = 0; run < 2; ++run) {
    engine::EventIds ids(folder.file("event_ids.json"), make);
    const engine::EventId id = ids.next();
    EXPECT_EQ(id.install, kIdsInstall);
    EXPECT_GT(id.sequence, last);
    last = id.sequence;
  }
  EXPECT_EQ(last, 2001u);
  EXPECT_EQ(made, 1) << "one install id per folder";

  engine::EventIds ids(folder.file("event_ids.json"), make);
  for (std::uint64_t i = 0; i <= engine::EventIds::kBlock; ++i) last = ids.next().sequence;
  EXPECT_EQ(folder.read("event_ids.json"), R"({"install":")" + kIdsInstall + R"(","reserved":5001})" "\n")
      << "a new block is reserved when one runs out";
}

// A file the game cannot use is moved aside with a warning and a new install id begins (its
// numbers cannot collide with the old install's); one it could not move aside is never replaced.
TEST(EventIds, AnUnreadableFileIsKeptAsideAndANewInstallBegins) {
  const char* broken[] = {"not json", R"({"install":"xyz","reserved":5})", R"({"install":")"
                                                                           "0123456789abcdef0123456789abcdef"
                                                                           R"(","reserved":-1})",
                          R"({"install":"0123456789abcdef0123456789abcdef"})"};
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    sd_test::TempDataFolder folder;
    folder.write("event_ids.json", text);
    engine::EventIds ids(folder.file("event_ids.json"), [] { return std::string(32, 'e'); });
    EXPECT_EQ(ids.next(), (engine::EventId{std::string(32, 'e'), 1}));
    ASSERT_EQ(folder.warnings().size(), 1u);
    EXPECT_NE(folder.warnings()[0].find("event_ids.json"), std::string::npos) << folder.warnings()[0];
    EXPECT_EQ(folder.entries().size(), 2u) << "the new file and the one kept aside";
  }
}

TEST(EventIds, RandomInstallIdsAreValidAndDiffer) {
  const std::string a = engine::EventIds::randomInstallId();
  EXPECT_TRUE(engine::EventIds::validInstallId(a)) << a;
  EXPECT_NE(a, engine::EventIds::randomInstallId());
}

TEST(EventIds, ALineKeepsItsFieldsFirstAndCarriesItsId) {
  const engine::EventId id{kIdsInstall, 42};
  const std::string line = engine::stampEvent(R"({"event":"level_started","level":3})", id, 1798761600123);
  EXPECT_EQ(line, R"({"event":"level_started","level":3,"id":")" + kIdsInstall + R"(-42","time":1798761600123})");
  EXPECT_EQ(engine::eventIdOf(line), id);
  EXPECT_EQ(engine::stampEvent("{}", id, 5), R"({"id":")" + kIdsInstall + R"(-42","time":5})");
  const char* without[] = {R"({"event":"level_started","level":3})", R"({"id":"short-1"})",
                           R"({"id":")" "0123456789abcdef0123456789abcdef" R"(-"})",
                           R"({"id":")" "0123456789abcdef0123456789abcdef" R"(-1x"})",
                           R"({"id":")" "0123456789abcdef0123456789abcdef" R"(-99999999999999999999999"})"};
  for (const char* text : without) EXPECT_EQ(engine::eventIdOf(text), std::nullopt) << text;
}

// The backend stamps every line with the next id and its clock's time, and the SDK calls' own
// fields stay first and unchanged.
TEST(EventIds, TheBackendStampsEachLine) {
  sd_test::TempDataFolder folder;
  folder.write("event_ids.json", R"({"install":")" + kIdsInstall + R"(","reserved":7})");
  engine::LocalSdkBackend backend(folder.path());
  std::int64_t now = 1000;
  backend.setClock([&now] { return now++; });
  backend.initialize();
  backend.levelFailed(2);
  EXPECT_EQ(folder.read("events.jsonl"), R"({"event":"analytics_initialized","id":")" + kIdsInstall +
                                             R"(-7","time":1000})" "\n" R"({"event":"level_failed","level":2,"id":")" +
                                             kIdsInstall + R"(-8","time":1001})" "\n");
  EXPECT_EQ(engine::readEventLines(folder.read("events.jsonl"), "events.jsonl").events.size(), 2u);
}

}  // namespace
