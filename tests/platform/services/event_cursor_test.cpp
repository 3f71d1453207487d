/*
 * Checks that EventCursor keeps the highest acknowledged event number of an install in a small
 * JSON file, and what it answers when that file cannot be written or read. A second cursor over
 * the same path stands for a restart, so comparing the two separates what is in memory from what
 * reached the disk.
 */
#include "platform/services/event_cursor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/services/file_system_calls.h"
#include "support/temp_data_folder.h"

namespace {

const std::string kInstall = "0123456789abcdef0123456789abcdef";
const std::string kOther = "fedcba9876543210fedcba9876543210";

TEST(EventCursor, RemembersWhatWasAcknowledgedAcrossRestartsAndNeverMovesBack) {
  sd_test::TempDataFolder folder;
  {
    engine::EventCursor cursor(folder.file("events_cursor.json"));
    EXPECT_EQ(cursor.acknowledged(kInstall), 0u);
    ASSERT_TRUE(cursor.acknowledge({kInstall, 40}));
    // Lower than the stored 40, so the call succeeds but the cursor stays at 40.
    ASSERT_TRUE(cursor.acknowledge({kInstall, 12}));  // an older batch's answer, late
    EXPECT_EQ(cursor.acknowledged(kInstall), 40u);
  }
  engine::EventCursor cursor(folder.file("events_cursor.json"));
  EXPECT_EQ(cursor.acknowledged(kInstall), 40u);
  EXPECT_EQ(cursor.acknowledged(kOther), 0u) << "another install's events are not taken as sent";
  EXPECT_EQ(folder.read("events_cursor.json"), R"({"install":")" + kInstall + R"(","acknowledged":40})" "\n");
}

TEST(EventCursor, AFailedWriteKeepsTheOldCursorInTheFileOnly) {
  sd_test::TempDataFolder folder;
  engine::EventCursor cursor(folder.file("events_cursor.json"));
  ASSERT_TRUE(cursor.acknowledge({kInstall, 5}));
  // The sync fails, so the new content must not take the old file's place. The replacement serves
  // the whole process and is reset before the checks.
  engine::fileSystemCalls().fsync = [](int) {
    errno = EIO;
    return -1;
  };
  const engine::FileResult written = cursor.acknowledge({kInstall, 9});
  engine::resetFileSystemCalls();
  EXPECT_FALSE(written);
  EXPECT_NE(written.message.find("events_cursor.json"), std::string::npos) << written.message;
  EXPECT_EQ(cursor.acknowledged(kInstall), 9u) << "this process does not send the batch again";
  // A new cursor sees only the file, which still holds 5, while the running one answers 9.
  EXPECT_EQ(engine::EventCursor(folder.file("events_cursor.json")).acknowledged(kInstall), 5u);
}

// An unreadable cursor counts as nothing sent (the store drops the repeats) and is kept aside.
TEST(EventCursor, AnUnreadableCursorIsKeptAsideAndCountsAsNone) {
  // In turn: JSON cut short, an install id of the wrong form, and a number given as a string.
  const char* broken[] = {"{", R"({"install":"x","acknowledged":3})",
                          R"({"install":"0123456789abcdef0123456789abcdef","acknowledged":"3"})"};
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    sd_test::TempDataFolder folder;
    folder.write("events_cursor.json", text);
    engine::EventCursor cursor(folder.file("events_cursor.json"));
    EXPECT_EQ(cursor.acknowledged(kInstall), 0u);
    ASSERT_EQ(folder.warnings().size(), 1u);
    EXPECT_NE(folder.warnings()[0].find("events_cursor.json"), std::string::npos) << folder.warnings()[0];
    // The name is free again: nothing was acknowledged, so no new file was written.
    EXPECT_FALSE(folder.exists("events_cursor.json"));
  }
}

}  // namespace
