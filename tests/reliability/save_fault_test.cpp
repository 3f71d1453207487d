// A save that fails at any step of the way: every open, write, fsync, close and rename a save
// makes is failed in turn (ENOSPC, EIO, once or from then on) or cut short. A failure must be
// reported (false, and an error line naming the file), leave the old file whole, leave no
// temporary after the next start, and keep the values in memory for the next save.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "game/record/persist_data.h"
#include "platform/services/data_folder.h"
#include "platform/services/settings_store.h"
#include "reliability/call_fault.h"
#include "support/temp_data_folder.h"

namespace {

using reliability_test::CallCounts;
using reliability_test::CallFault;
using reliability_test::CallKind;
using reliability_test::Fault;

constexpr const char* kProgress = "Persist Tolvera";
constexpr const char* kSettings = "settings.json";

// Every fault for every call a clean save makes: each kind, each N up to that kind's count.
std::vector<Fault> faultsFor(const CallCounts& clean) {
  std::vector<Fault> faults;
  for (CallKind kind : reliability_test::kAllCallKinds) {
    for (int nth = 1; nth <= clean.of(kind); ++nth) {
      for (bool fromThenOn : {false, true}) {
        for (int error : {ENOSPC, EIO}) faults.push_back({kind, nth, error, fromThenOn});
        if (kind == CallKind::Write) faults.push_back({kind, nth, 0, fromThenOn});
      }
    }
  }
  return faults;
}

// A clean save makes at least one call of every kind, or the table would test nothing.
void expectEveryKind(const CallCounts& clean) {
  for (CallKind kind : reliability_test::kAllCallKinds) {
    EXPECT_GE(clean.of(kind), 1) << reliability_test::callName(kind);
  }
}

// The folder holds `name` and nothing else (no temporary, no kept copy).
void expectOnly(const sd_test::TempDataFolder& folder, const std::string& name) {
  EXPECT_EQ(folder.entries(), std::vector<std::string>{name});
}

void expectReported(const sd_test::TempDataFolder& folder, std::size_t errorsBefore, const std::string& file,
                    int error) {
  ASSERT_EQ(folder.errors().size(), errorsBefore + 1);
  const std::string line = folder.errors().back();
  EXPECT_NE(line.find("\"" + folder.file(file).string() + "\""), std::string::npos) << line;
  EXPECT_NE(line.find(std::generic_category().message(error)), std::string::npos) << line;
}

PersistData& Record() { return PersistManager<PersistData>::Instance(); }

CallCounts progressSaveCalls() {
  sd_test::TempDataFolder folder;
  Record().Money = 1.0f;
  EXPECT_TRUE(Record().Save());  // the first save, onto no file
  CallFault counting;
  EXPECT_TRUE(Record().Save());  // a save that replaces a file: the case the table is about
  return counting.counts();
}

TEST(SaveFaultTest, ProgressSaveFailingAtAnyCall) {
  const CallCounts clean = progressSaveCalls();
  expectEveryKind(clean);
  for (const Fault& fault : faultsFor(clean)) {
    SCOPED_TRACE(fault.describe());
    sd_test::TempDataFolder folder;
    PersistData& record = Record();
    record.CurrentLevel = 3;
    record.Money = 100.0f;
    ASSERT_TRUE(record.Save());
    const std::string before = folder.read(kProgress);
    record.CurrentLevel = 4;
    record.Money = 555.5f;
    record.HighScore = 12.25f;
    const std::string after = "\xEF\xBB\xBF" + PersistToJson(record);
    const std::size_t errorsBefore = folder.errors().size();

    bool saved = false;
    bool afterRename = false;
    {
      CallFault planted(fault);
      saved = record.Save();
      ASSERT_TRUE(planted.fired());
      afterRename = planted.firedAfterRename();
    }

    if (fault.shortWrite()) {
      EXPECT_TRUE(saved);
      EXPECT_EQ(folder.read(kProgress), after);
      EXPECT_TRUE(folder.errors().empty());
    } else {
      EXPECT_FALSE(saved);
      expectReported(folder, errorsBefore, kProgress, fault.error);
      // Before the rename the old file stands; after it (syncing the folder) the new one does.
      EXPECT_EQ(folder.read(kProgress), afterRename ? after : before);
    }
    EXPECT_EQ(record.CurrentLevel, 4);
    EXPECT_EQ(record.Money, 555.5f);

    // The next start sweeps; a save with the calls healed writes what is in memory.
    ASSERT_TRUE(engine::DataFolder::set(folder.path()));
    expectOnly(folder, kProgress);
    ASSERT_TRUE(record.Save());
    PersistManager<PersistData>::DropInstance();
    EXPECT_EQ(Record().CurrentLevel, 4);
    EXPECT_EQ(Record().Money, 555.5f);
    EXPECT_EQ(Record().HighScore, 12.25f);
    EXPECT_TRUE(folder.warnings().empty());
  }
}

CallCounts settingsSaveCalls() {
  sd_test::TempDataFolder folder;
  engine::SettingsStore store(folder.file(kSettings));
  EXPECT_TRUE(store.setBool("HapticMode", true));
  CallFault counting;
  EXPECT_TRUE(store.setBool("HapticMode", false));
  return counting.counts();
}

TEST(SaveFaultTest, SettingsSaveFailingAtAnyCall) {
  const CallCounts clean = settingsSaveCalls();
  expectEveryKind(clean);
  for (const Fault& fault : faultsFor(clean)) {
    SCOPED_TRACE(fault.describe());
    sd_test::TempDataFolder folder;
    engine::SettingsStore store(folder.file(kSettings));
    ASSERT_TRUE(store.setBool("HapticMode", true));
    const std::string before = folder.read(kSettings);
    const std::string after = R"({"3_LevelStart":1,"HapticMode":1})";
    const std::size_t errorsBefore = folder.errors().size();

    bool saved = false;
    bool afterRename = false;
    {
      CallFault planted(fault);
      saved = store.setBool("3_LevelStart", true);
      ASSERT_TRUE(planted.fired());
      afterRename = planted.firedAfterRename();
    }

    if (fault.shortWrite()) {
      EXPECT_TRUE(saved);
      EXPECT_EQ(folder.read(kSettings), after);
      EXPECT_TRUE(folder.errors().empty());
    } else {
      EXPECT_FALSE(saved);
      expectReported(folder, errorsBefore, kSettings, fault.error);
      EXPECT_EQ(folder.read(kSettings), afterRename ? after : before);
    }
    EXPECT_TRUE(store.getBool("3_LevelStart", false));

    ASSERT_TRUE(engine::DataFolder::set(folder.path()));
    expectOnly(folder, kSettings);
    ASSERT_TRUE(store.save());
    const engine::SettingsStore reopened(folder.file(kSettings));
    EXPECT_TRUE(reopened.getBool("3_LevelStart", false));
    EXPECT_TRUE(reopened.getBool("HapticMode", false));
    EXPECT_TRUE(folder.warnings().empty());
  }
}

}  // namespace
