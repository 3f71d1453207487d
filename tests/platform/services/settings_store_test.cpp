/*
 * Checks the store of integer settings kept in settings.json, using a real temporary folder.
 * Constructing a store reads the file, and each successful set writes it again at once, so the
 * tests can compare exact bytes right after a call. A file that does not read properly is moved
 * aside under a new name with one warning, and whatever could be read stays usable. Failures are
 * forced by swapping entries in the table of file system calls or by passing small limits. A
 * failed save must keep the old file.
 */
#include "platform/services/settings_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include "platform/services/file_system_calls.h"
#include "platform/services/services.h"
#include "support/temp_data_folder.h"

namespace {

class SettingsStoreTest : public ::testing::Test {
 protected:
  // Each call builds a new store that reads the file afresh, so calling it again stands for a
  // restart of the game.
  engine::SettingsStore open() const { return engine::SettingsStore(folder.file("settings.json")); }
  // Names in the folder other than settings.json: the kept-aside copies.
  std::vector<std::string> keptAside() const {
    std::vector<std::string> names;
    for (const std::string& name : folder.entries()) {
      if (name.rfind("settings.json.unreadable-", 0) == 0) names.push_back(name);
    }
    return names;
  }

  sd_test::TempDataFolder folder;
};

TEST_F(SettingsStoreTest, EmptyStoreGivesTheDefaults) {
  engine::SettingsStore store = open();
  EXPECT_FALSE(store.hasKey("HapticMode"));
  EXPECT_EQ(store.getInt("HapticMode", 7), 7);
  EXPECT_TRUE(store.getBool("HapticMode", true));
  EXPECT_FALSE(store.getBool("HapticMode", false));
  // Reading defaults must not create the file; only a set does.
  EXPECT_FALSE(folder.exists("settings.json"));
}

TEST_F(SettingsStoreTest, BoolReadsTrueOnlyForAStoredOne) {
  struct Case {
    int stored;
    bool expected;
  };
  // Values other than 1 read as false, even 2 and -1, which C++ itself would convert to true.
  const Case cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {2147483647, false}};
  engine::SettingsStore store = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    store.setInt("3_LevelStart", c.stored);
    // Both defaults are tried because a stored value has to win over either one; a fallback for
    // odd values such as 2 would show up in one of the two checks.
    EXPECT_EQ(store.getBool("3_LevelStart", true), c.expected);
    EXPECT_EQ(store.getBool("3_LevelStart", false), c.expected);
  }
}

TEST_F(SettingsStoreTest, BoolsAreStoredAsOneAndZero) {
  engine::SettingsStore store = open();
  ASSERT_TRUE(store.setBool("HapticMode", false));
  ASSERT_TRUE(store.setBool("3_LevelStart", true));
  ASSERT_TRUE(store.setInt("Volume", -12));
  EXPECT_EQ(store.getInt("3_LevelStart", 0), 1);
  EXPECT_EQ(store.getInt("HapticMode", 5), 0);
  // Read while the store is still open, so the bytes must already be on disk. Members are in key
  // order, not in the order they were set: the digit 3 sorts before H, and H before V.
  EXPECT_EQ(folder.read("settings.json"), R"({"3_LevelStart":1,"HapticMode":0,"Volume":-12})");
}

TEST_F(SettingsStoreTest, ValuesSurviveAReopen) {
  {
    // The inner scope destroys this store before the next one opens, so the values can only come
    // from the file.
    engine::SettingsStore store = open();
    store.setBool("12_LevelStart", true);
    store.setInt("Big", 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int and the minus sign applies
    // only after the literal has its type.
    store.setInt("Small", -2147483647 - 1);
  }
  engine::SettingsStore again = open();
  EXPECT_TRUE(again.getBool("12_LevelStart", false));
  EXPECT_EQ(again.getInt("Big", 0), 2147483647);
  EXPECT_EQ(again.getInt("Small", 0), -2147483647 - 1);
  EXPECT_TRUE(folder.warnings().empty());
}

// Keys that look numbered and keys that only nearly do are each their own key, kept in the
// file's order of the whole key text whatever order they were set in, read back as written, and
// a key given twice in the file keeps its last value (as JSON readers do).
TEST_F(SettingsStoreTest, NumberedAndNearlyNumberedKeysStayApartAndInKeyOrder) {
  // The list mixes leading zeros, nine and ten digit numbers, a sign, a missing suffix and a bare
  // number. A store that turned level keys into numbers would confuse some of these, such as 007
  // and 7.
  const std::vector<std::string> keys = {"0_LevelStart", "007_LevelStart", "7_LevelStart", "7_Other", "70_LevelStart",
                                         "999999999_LevelStart", "1000000000_LevelStart", "8", "8_", "_8", "-8_LevelStart",
                                         "8_LevelStart", "80_LevelStart", "9x_LevelStart", "A"};
  {
    engine::SettingsStore store = open();
    int value = 0;
    // Setting in reverse gives the last key 1 and the first of the 15 keys 15, so a key's value is
    // 15 minus its index.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) ASSERT_TRUE(store.setInt(*it, ++value));
  }
  std::vector<std::string> sorted = keys;
  // Plain byte order: "1000000000_LevelStart" comes before "7_LevelStart", "70_LevelStart" before
  // "7_LevelStart" because 0 sorts before the underscore, and "_8" after "A".
  std::sort(sorted.begin(), sorted.end());
  std::string expected = "{";
  for (const std::string& key : sorted) {
    const auto at = std::find(keys.begin(), keys.end(), key) - keys.begin();
    // Rebuilds the value from the position in the unsorted list: "007_LevelStart" is at index 1,
    // so 15 - 1 = 14.
    expected += (expected.size() > 1 ? ",\"" : "\"") + key + "\":" + std::to_string(static_cast<long>(keys.size()) - at);
  }
  expected += "}";
  EXPECT_EQ(folder.read("settings.json"), expected);
  engine::SettingsStore again = open();
  EXPECT_EQ(again.text(), expected);
  EXPECT_EQ(again.getInt("007_LevelStart", 0), 14);
  EXPECT_EQ(again.getInt("7_LevelStart", 0), 13);
  // Neither "007_LevelStart" nor "7_LevelStart" may answer for a key with a different number of
  // zeros.
  EXPECT_FALSE(again.hasKey("07_LevelStart"));
  EXPECT_FALSE(again.hasKey("9_LevelStart"));

  // Repeats both a level key and a plain key, so the last value must win for either kind.
  folder.write("settings.json", R"({"5_LevelStart":1,"3_LevelStart":2,"5_LevelStart":3,"B":1,"B":2})");
  engine::SettingsStore twice = open();
  EXPECT_EQ(twice.getInt("5_LevelStart", 0), 3);
  EXPECT_EQ(twice.getInt("B", 0), 2);
  EXPECT_EQ(twice.text(), R"({"3_LevelStart":2,"5_LevelStart":3,"B":2})");
}

TEST_F(SettingsStoreTest, UnreadableFileIsKeptAsideAndItsGoodKeysKept) {
  struct Case {
    const char* name;
    std::string bytes;
    int keptHaptic;  // HapticMode read back, -1 when lost
    const char* problem;
  };
  // Text that is not a valid JSON object loses every key, even a complete member before the cut in
  // "truncated". A valid object loses only the member of the wrong type. An integer out of range
  // is pulled to the nearest limit, so 4294967296 becomes 2147483647. The NUL tail row passes its
  // length, 16 bytes of JSON plus 2, because a plain literal would end at the first NUL.
  const Case cases[] = {
      {"empty", "", -1, "empty"},
      {"not json", "HapticMode=1", -1, "not valid JSON"},
      {"nul bytes", std::string(16, '\0'), -1, "NUL byte"},
      {"valid json and nul tail", std::string("{\"HapticMode\":1}\0\0", 18), -1, "NUL byte"},
      {"truncated", "{\"HapticMode\":1,\"3_Lev", -1, "not valid JSON"},
      {"array", "[1,2]", -1, "found an array"},
      {"string value", R"({"HapticMode":1,"3_LevelStart":"yes"})", 1, "key \"3_LevelStart\": found a string"},
      {"bool value", R"({"HapticMode":1,"3_LevelStart":true})", 1, "key \"3_LevelStart\": found a boolean"},
      {"fraction", R"({"HapticMode":1,"3_LevelStart":1.5})", 1, "key \"3_LevelStart\": found 1.5, expected an integer"},
      {"out of range", R"({"HapticMode":4294967296})", 2147483647, "key \"HapticMode\": 4294967296 is out of range for an integer, used 2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the copy kept by the previous case, so that exactly one copy can be expected below.
    // Warnings are not cleared, which is why they are counted from a starting number.
    for (const std::string& name : folder.entries()) std::filesystem::remove(folder.file(name));
    folder.write("settings.json", c.bytes);
    const std::size_t warningsBefore = folder.warnings().size();

    engine::SettingsStore store = open();

    EXPECT_EQ(store.getInt("HapticMode", -1), c.keptHaptic);
    EXPECT_FALSE(store.hasKey("3_LevelStart"));
    ASSERT_EQ(folder.warnings().size(), warningsBefore + 1);
    const std::string warning = folder.warnings().back();
    EXPECT_NE(warning.find(folder.file("settings.json").string()), std::string::npos) << warning;
    EXPECT_NE(warning.find(c.problem), std::string::npos) << warning;
    const std::vector<std::string> kept = keptAside();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(folder.read(kept[0]), c.bytes);
    // The move happens while the store is being opened, before any save.
    EXPECT_FALSE(folder.exists("settings.json"));

    ASSERT_TRUE(store.setBool("HapticMode", true));
    // The save creates a new settings.json and must leave the kept copy untouched.
    EXPECT_EQ(folder.read(kept[0]), c.bytes);
  }
}

// Every cut of a valid file short of its end is noticed: the file is kept aside whole and the
// store starts empty.
TEST_F(SettingsStoreTest, EveryTruncationOfAValidFileIsKeptAside) {
  const std::string valid = R"({"3_LevelStart":1,"HapticMode":0,"Volume":-12})";
  // Starts at 1 because the empty file is a case of the test above, and stops one byte short of
  // the whole text, where only the closing brace is missing.
  for (std::size_t length = 1; length < valid.size(); ++length) {
    SCOPED_TRACE(length);
    for (const std::string& name : folder.entries()) std::filesystem::remove(folder.file(name));
    folder.write("settings.json", valid.substr(0, length));
    const std::size_t warningsBefore = folder.warnings().size();

    const engine::SettingsStore store = open();

    EXPECT_FALSE(store.hasKey("3_LevelStart"));
    EXPECT_FALSE(store.hasKey("HapticMode"));
    EXPECT_FALSE(store.hasKey("Volume"));
    EXPECT_EQ(folder.warnings().size(), warningsBefore + 1);
    ASSERT_EQ(keptAside().size(), 1u);
    EXPECT_EQ(folder.read(keptAside()[0]), valid.substr(0, length));
  }
}

// Every single-bit flip of a valid file: noticed (kept aside whole, the other keys kept or none),
// or confined to the one member that holds the flipped byte (a key or number that is still valid).
TEST_F(SettingsStoreTest, EveryBitFlipIsNoticedOrChangesOnlyItsOwnKey) {
  struct Member {
    const char* key;
    int value;
  };
  const Member members[] = {{"3_LevelStart", 1}, {"HapticMode", 0}, {"Volume", -12}};
  const std::string valid = R"({"3_LevelStart":1,"HapticMode":0,"Volume":-12})";
  // Maps each byte to the member it belongs to, so a flip can be judged by whose key or value it
  // touched.
  std::vector<int> owner(valid.size(), -1);  // index into members; -1 for braces and commas
  int noticed = 0;
  for (std::size_t i = 0; i < std::size(members); ++i) {
    const std::size_t begin = valid.find("\"" + std::string(members[i].key) + "\":");
    // Covers the quoted key, the colon and the value, up to but not including the comma or brace.
    // For "3_LevelStart" that is bytes 1 to 16, while byte 0 and the comma at 17 stay -1.
    for (std::size_t at = begin; at < valid.find_first_of(",}", begin); ++at) owner[at] = static_cast<int>(i);
  }
  for (std::size_t at = 0; at < valid.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      SCOPED_TRACE("byte " + std::to_string(at) + " bit " + std::to_string(bit));
      std::string flipped = valid;
      // Flips one bit. For example, bit 1 turns the digit 1 (0x31) into 3 (0x33), which is still
      // valid JSON and changes only that member.
      flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
      for (const std::string& name : folder.entries()) std::filesystem::remove(folder.file(name));
      folder.write("settings.json", flipped);
      const std::size_t warningsBefore = folder.warnings().size();

      const engine::SettingsStore store = open();

      const bool warned = folder.warnings().size() == warningsBefore + 1;
      // A damaged brace or comma belongs to no member, so it has to raise the warning.
      if (owner[at] < 0) {
        EXPECT_TRUE(warned);
      }
      bool othersKept = true;
      bool none = true;
      for (std::size_t i = 0; i < std::size(members); ++i) {
        none = none && !store.hasKey(members[i].key);
        if (static_cast<int>(i) == owner[at]) continue;
        // No member holds 99, so a lost key counts as not kept, just like a changed one. When the
        // flip hit a brace or comma, no member is skipped and all three are compared.
        othersKept = othersKept && store.getInt(members[i].key, 99) == members[i].value;
      }
      // Without a warning the other members must be intact. With one, either they are intact or
      // the store is empty; a partial loss is never accepted.
      EXPECT_TRUE(othersKept || (warned && none));
      if (warned) {
        ++noticed;
        ASSERT_EQ(keptAside().size(), 1u);
        EXPECT_EQ(folder.read(keptAside()[0]), flipped);
      } else {
        // An unnoticed flip must leave the file in place, neither moved nor rewritten.
        EXPECT_TRUE(keptAside().empty());
        EXPECT_EQ(folder.read("settings.json"), flipped);
      }
    }
  }
  // These two numbers go into the test report only; how many flips get noticed is not checked.
  RecordProperty("flips", static_cast<int>(valid.size() * 8));
  RecordProperty("noticed", noticed);
}

// Stands in for the system write call and fails as a full disk does: it returns -1 with errno set,
// and the logged error text is expected to come from that errno.
ssize_t fullDisk(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}

// The store keeps one level-start key per level. The caps hold every key the game writes up to
// the level limit, at the longest value an int has, so the game never writes a file it would
// refuse; and a file past the earlier 4 MiB cap (about 195,000 levels) reads whole, with no
// warning, and saves back byte for byte.
TEST_F(SettingsStoreTest, TheCapsHoldEveryLevelUpToTheLimitAndALargeFileReadsWhole) {
  // -2147483648 is the longest int in text, 11 characters against 10 for the largest positive one.
  const std::size_t named = std::string(R"("HapticMode":-2147483648,"SoundMode":-2147483648,)").size();
  // The 2 is for the braces. Each level then adds its digits and 26 more bytes, so level 7 costs
  // 27. Every member is counted with a comma although the last has none, which makes the sum one
  // byte too high, on the strict side.
  std::size_t longest = 2 + named;
  for (int level = 1; level <= engine::kLevelLimit; ++level)
    longest += std::to_string(level).size() + std::string(R"("_LevelStart":-2147483648,)").size();
  EXPECT_LE(longest, engine::SettingsStore::kFileLimit);
  // The 2 covers "HapticMode" and "SoundMode", which are stored beside the level keys.
  EXPECT_GE(engine::SettingsStore::kMaxKeys, static_cast<std::size_t>(engine::kLevelLimit) + 2);

  std::vector<std::string> keys = {"HapticMode", "SoundMode"};
  for (int level = 1; level <= 200000; ++level) keys.push_back(std::to_string(level) + "_LevelStart");
  // The store writes its keys in sorted order, so the text must be built that way to compare equal
  // below.
  std::sort(keys.begin(), keys.end());
  std::string text = "{";
  for (const std::string& key : keys) text += (text.size() > 1 ? ",\"" : "\"") + key + "\":1";
  text += "}";
  // Guards the sample itself: if it were smaller, the test would no longer show that a file above
  // 4 MiB can be read.
  ASSERT_GT(text.size(), 4u << 20);
  folder.write("settings.json", text);
  engine::SettingsStore store = open();
  // Googletest evaluates the streamed part only when the check fails, so front is not called on an
  // empty list.
  EXPECT_TRUE(folder.warnings().empty()) << folder.warnings().front();
  EXPECT_TRUE(store.getBool("200000_LevelStart", false));
  EXPECT_EQ(store.text(), text);
  ASSERT_TRUE(store.setInt("SoundMode", 0));
  EXPECT_EQ(engine::SettingsStore(folder.file("settings.json")).getInt("SoundMode", 1), 0);
}

// A save that would pass a limit fails with an error and leaves the file as it was.
TEST_F(SettingsStoreTest, ASaveThatWouldPassALimitFailsAndLeavesTheOldFile) {
  struct Case {
    const char* name;
    engine::SettingsStore::Limits limits;
  };
  // The first number caps the keys, the second the bytes. Two level keys take 35 bytes and a third
  // makes 52, so the first case fails only on its key cap of 2 and the second only on its 40
  // bytes.
  for (const Case& c : {Case{"keys", {2, 1000}}, Case{"bytes", {100, 40}}}) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : folder.entries()) std::filesystem::remove(folder.file(name));
    engine::SettingsStore store(folder.file("settings.json"), c.limits);
    ASSERT_TRUE(store.setInt("1_LevelStart", 1));
    ASSERT_TRUE(store.setInt("2_LevelStart", 1));
    const std::string before = folder.read("settings.json");
    const std::size_t errorsBefore = folder.errors().size();
    EXPECT_FALSE(store.setInt("3_LevelStart", 1));
    EXPECT_EQ(folder.read("settings.json"), before);
    ASSERT_EQ(folder.errors().size(), errorsBefore + 1);
    EXPECT_NE(folder.errors().back().find("the file stays as it was"), std::string::npos) << folder.errors().back();
    // The failed save may leave neither a temporary file nor a kept-aside copy.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"settings.json"});
  }
}

TEST_F(SettingsStoreTest, FailedSaveReturnsFalseKeepsTheValueAndTheOldFile) {
  engine::SettingsStore store = open();
  ASSERT_TRUE(store.setBool("HapticMode", true));
  engine::fileSystemCalls().write = fullDisk;
  EXPECT_FALSE(store.setBool("4_LevelStart", true));
  // The new value still holds in memory for this session, although the file does not have it.
  EXPECT_TRUE(store.getBool("4_LevelStart", false));
  EXPECT_EQ(folder.read("settings.json"), R"({"HapticMode":1})");
  ASSERT_EQ(folder.errors().size(), 1u);
  EXPECT_NE(folder.errors()[0].find("No space left on device"), std::string::npos) << folder.errors()[0];

  // The unsaved change goes with the next save, even when that sets a value it already has.
  engine::resetFileSystemCalls();
  // The store already holds true for this key, so skipping the write for an unchanged value would
  // lose the earlier change for good.
  EXPECT_TRUE(store.setBool("4_LevelStart", true));
  EXPECT_EQ(folder.read("settings.json"), R"({"4_LevelStart":1,"HapticMode":1})");
}

TEST_F(SettingsStoreTest, UnreadableFileThatCannotBeMovedIsNeverOverwritten) {
  folder.write("settings.json", "garbage");
  // Makes the move aside fail with a permission error, so the unreadable bytes stay under the
  // original name.
  engine::fileSystemCalls().rename = [](const char*, const char*) {
    errno = EACCES;
    return -1;
  };
  engine::SettingsStore store = open();
  // Saving now would destroy the only copy of those bytes, so the set has to report failure.
  EXPECT_FALSE(store.setBool("HapticMode", true));
  EXPECT_EQ(folder.read("settings.json"), "garbage");

  engine::resetFileSystemCalls();
  // The same store tries the move again on its next save, and writes only once the old bytes are
  // kept.
  EXPECT_TRUE(store.setBool("HapticMode", true));
  ASSERT_EQ(keptAside().size(), 1u);
  EXPECT_EQ(folder.read(keptAside()[0]), "garbage");
  EXPECT_EQ(folder.read("settings.json"), R"({"HapticMode":1})");
}

TEST_F(SettingsStoreTest, ServicesStoreLivesInTheDataFolderUntilReset) {
  engine::Services::settings().setBool("HapticMode", true);
  EXPECT_EQ(folder.read("settings.json"), R"({"HapticMode":1})");
  // Changes the file behind the open store. The next read still gives true from memory, and only
  // after reset does a new store read the 0. Each default is the opposite of the expected result,
  // so a missing key could not pass.
  folder.write("settings.json", R"({"HapticMode":0})");
  EXPECT_TRUE(engine::Services::settings().getBool("HapticMode", false));
  engine::Services::reset();
  EXPECT_FALSE(engine::Services::settings().getBool("HapticMode", true));
}

}  // namespace
