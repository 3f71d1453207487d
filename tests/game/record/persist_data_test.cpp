/*
 * Checks how the player's record is loaded, saved, cleared and repaired against a real file in a
 * temporary folder. Most tests write a file by hand or save the record, drop the instance through
 * Reload so the next access reads the file again, and then compare fields, warnings and folder
 * contents. Comparisons walk PersistFields, so they cover each field listed there without naming
 * it. Some tests replace the file system calls to force failures and must put them back before
 * normal saving can work again.
 */
#include "game/record/persist_data.h"

#include <gtest/gtest.h>

#include "platform/math/bit_cast.h"
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/services/file_system_calls.h"
#include "support/temp_data_folder.h"

namespace {

// Must equal PersistData::persistFileName, since tests read and write the file under this name
// directly.
constexpr const char* kFile = "Persist Tolvera";
// The three bytes of the UTF-8 byte-order mark, which a saved file starts with and a loaded file
// may lack.
const std::string kBom = "\xEF\xBB\xBF";

// The file a new player's record writes, by hand.
const std::string kDefaultText =
    kBom +
    "{\"CurrentLevel\":1,\"LevelLoopStartIndex\":5,\"Money\":0.0,\"GiftFillAmount\":0.0,"
    "\"CurrentPlayerRank\":1000,\"LastSceneIndex\":2,\"HighScoreSignPositionZ\":0.0,\"BulletPower\":1.0,"
    "\"BulletPowerLevel\":1,\"BulletPowerUpgradeCost\":50.0,\"MaxBulletPowerLevel\":200,"
    "\"MaxBulletPowerCost\":1000,\"Speed\":10.0,\"SpeedLevel\":1,\"SpeedUpgradeCost\":50.0,"
    "\"MaxSpeedLevel\":20,\"MaxSpeedCost\":1000,\"Income\":5.0,\"IncomeLevel\":1,"
    "\"IncomeUpgradeCost\":100.0,\"MaxIncomeLevel\":2147483647,\"MaxIncomeCost\":1000,"
    "\"HighScore\":0.0,\"HighScoreSignLastZPosition\":0.0}";

// Call this again after Reload instead of keeping an earlier reference, because Reload drops the
// instance that reference points to.
PersistData& Record() { return PersistManager<PersistData>::Instance(); }

// A field's value as text that tells -0.0 from 0.0 (bit pattern for floats).
std::string ValueOf(const PersistData& record, const PersistField<PersistData>& field) {
  // The field table holds pointers to members of two types, int and float; visit picks the branch
  // for the one stored.
  return std::visit(
      [&](auto member) {
        // The test must be if constexpr, as bitCast to 32 bits is meant for the float branch and
        // the unused branch is discarded for each type.
        if constexpr (std::is_same_v<decltype(member), int PersistData::*>) {
          return "int " + std::to_string(record.*member);
        } else {
          // Comparing bits also makes equal NaNs match, which == would not.
          return "float bits " + std::to_string(engine::bitCast<std::uint32_t>(record.*member));
        }
      },
      field.member);
}

// Every field except those in `except` holds a new player's default.
void ExpectDefaults(const PersistData& record, const std::set<std::string>& except = {}) {
  // A freshly constructed record supplies the defaults, so a changed default needs no edit here,
  // though kDefaultText still has to follow.
  const PersistData defaults;
  for (const auto& field : PersistData::PersistFields()) {
    if (except.count(field.name) != 0) continue;
    EXPECT_EQ(ValueOf(record, field), ValueOf(defaults, field)) << field.name;
  }
}

// Gives each test its own data folder, whose log collects the warnings and errors the tests count.
class PersistDataTest : public ::testing::Test {
 protected:
  // Names of the kept-aside copies of the progress file.
  std::vector<std::string> KeptAside() const {
    std::vector<std::string> names;
    for (const std::string& name : folder.entries()) {
      // rfind with position 0 matches only at the start of the name, so this is a prefix test.
      // What follows the prefix is left open.
      if (name.rfind("Persist Tolvera.unreadable-", 0) == 0) names.push_back(name);
    }
    return names;
  }

  // Simulates a new start. The access right after the drop makes the load happen here, so its
  // warnings fall between the counts a test takes before and after.
  void Reload() {
    PersistManager<PersistData>::DropInstance();
    Record();
  }

  sd_test::TempDataFolder folder;
};

TEST_F(PersistDataTest, FirstStartHasTheDefaultsAndWritesNothing) {
  const PersistData& record = Record();
  EXPECT_EQ(record.CurrentLevel, 1);
  EXPECT_EQ(record.Money, 0.0f);
  EXPECT_EQ(record.Income, 5.0f);
  EXPECT_EQ(record.BulletPower, 1.0f);
  EXPECT_EQ(record.LastSceneIndex, 2);
  EXPECT_EQ(record.LevelLoopStartIndex, 5);
  EXPECT_EQ(record.CurrentPlayerRank, 1000);
  EXPECT_EQ(record.MaxIncomeLevel, 2147483647);
  EXPECT_EQ(record.IncomeUpgradeCost, 100.0f);
  EXPECT_EQ(record.MaxSpeedLevel, 20);
  // Reading a missing file must neither create one nor count as a problem worth logging.
  EXPECT_TRUE(folder.entries().empty());
  EXPECT_TRUE(folder.log().lines().empty());
}

TEST_F(PersistDataTest, InstanceIsOneRecordAtTheDataFolderPath) {
  PersistData& first = Record();
  first.Money = 12.0f;
  // GetInstance and Instance must hand out the same object, or a change made through one would be
  // missed by a save through the other.
  EXPECT_EQ(&PersistManager<PersistData>::GetInstance(), &first);
  EXPECT_EQ(PersistData::persistFileName, "Persist Tolvera");
  EXPECT_EQ(PersistData::PersistFileLocation(), folder.path().string() + "/Persist Tolvera");
}

TEST_F(PersistDataTest, SavedFileMatchesTheExpectedTextByteForByte) {
  ASSERT_TRUE(Record().Save());
  EXPECT_EQ(folder.read(kFile), kDefaultText);
  // A single entry also shows that saving leaves no temporary file behind.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{kFile});
}

TEST_F(PersistDataTest, FileWithOnlyMoneyKeepsEveryOtherDefault) {
  for (const std::string& prefix : {std::string(), kBom}) {
    SCOPED_TRACE(prefix.empty() ? "without BOM" : "with BOM");
    // The whole number 250 is accepted for a float field, and the absent keys are not reported.
    folder.write(kFile, prefix + "{\"Money\":250}");
    Reload();
    EXPECT_EQ(Record().Money, 250.0f);
    ExpectDefaults(Record(), {"Money"});
    EXPECT_TRUE(folder.log().lines().empty());
  }
}

TEST_F(PersistDataTest, SaveAndFreshLoadGiveEveryFieldBackExactly) {
  PersistData& record = Record();
  // Values at the edges of the fields' ranges and of float precision.
  const int ints[] = {7, 0, 1000000, 9999, 1, 42, 13, 20, 1000, 2, 3};
  // Includes negative zero and 1e-45f, which becomes the smallest positive float, to catch a
  // writer that loses the sign or flushes tiny values to zero.
  const float floats[] = {0.1f, 1031.1818f, 999999.94f, -0.0f, 1e-45f, 0.0f,
                          123.456f, 16777.216f, 1e-5f, 0.3f, 2.5f, 7.0f, 1.17549435e-38f};
  std::size_t nextInt = 0;
  std::size_t nextFloat = 0;
  for (const auto& field : PersistData::PersistFields()) {
    std::visit(
        [&](auto member) {
          if constexpr (std::is_same_v<decltype(member), int PersistData::*>) {
            // The remainder wraps the index, so the list may be shorter than the number of int
            // fields; the twelfth such field gets the first value again.
            record.*member = ints[nextInt++ % std::size(ints)];
          } else {
            record.*member = floats[nextFloat++ % std::size(floats)];
          }
        },
        field.member);
  }
  // A copy, not a reference, because Reload below drops the record it was taken from.
  const PersistData saved = record;
  ASSERT_TRUE(record.Save());

  Reload();
  for (const auto& field : PersistData::PersistFields()) {
    EXPECT_EQ(ValueOf(Record(), field), ValueOf(saved, field)) << field.name;
  }
  const std::string text = folder.read(kFile);
  // Floats are written with just enough digits to read back the same: 0.1f appears as 0.1, not as
  // 0.100000001.
  for (const char* member : {"\"Money\":0.1,", "\"GiftFillAmount\":1031.1818,", "\"HighScoreSignPositionZ\":999999.94,",
                             "\"BulletPower\":-0.0,", "\"CurrentLevel\":7,", "\"LastSceneIndex\":9999,"}) {
    EXPECT_NE(text.find(member), std::string::npos) << member << " in " << text;
  }
  EXPECT_TRUE(folder.log().lines().empty());
}

TEST_F(PersistDataTest, UnknownKeysAreIgnored) {
  // The lower-case "money" is an unknown key too: keys are case-sensitive, so Money stays 5 and
  // does not become 9.
  folder.write(kFile, R"({"Money":5,"Bogus":[1,{"a":null}],"money":9,"Coins":"x"})");
  Reload();
  EXPECT_EQ(Record().Money, 5.0f);
  ExpectDefaults(Record(), {"Money"});
  EXPECT_TRUE(folder.log().lines().empty());
  EXPECT_TRUE(KeptAside().empty());
}

TEST_F(PersistDataTest, UnreadableFilesAreKeptAsideAndTheGameGoesOn) {
  // One damaged file: its bytes, the fields that must not be compared with the defaults after
  // loading, and a piece of text the warning must contain.
  struct Case {
    std::string name;
    std::string bytes;
    std::set<std::string> read;  // fields that still come from the file
    const char* problem;
  };
  // Strings holding NUL bytes are built with a length, since a plain literal would stop at the
  // first one. In "NUL inside" the literal is split because "\050" would be read as a single octal
  // escape; the 14 bytes are ten up to the 2, the NUL, and "50}".
  std::vector<Case> cases = {
      {"0 bytes", "", {}, "empty"},
      {"all NUL", std::string(700, '\0'), {}, "NUL byte at line 1, column 1 (byte 0)"},
      {"valid JSON and a NUL tail", kBom + "{\"Money\":250}" + std::string(3, '\0'), {}, "NUL byte"},
      {"NUL inside", kBom + std::string("{\"Money\":2\0" "50}", 14), {}, "NUL byte"},
      {"not JSON", "Money=250", {}, "not valid JSON"},
      {"not an object", kBom + "[250]", {}, "found an array"},
      {"string for a float", "{\"Money\":\"250\",\"CurrentLevel\":4}", {"CurrentLevel"}, "key \"Money\": found a string"},
      {"fraction for an int", "{\"CurrentLevel\":4.5,\"Money\":3}", {"Money"}, "key \"CurrentLevel\": found 4.5, expected an integer"},
      {"bool and null", "{\"SpeedLevel\":true,\"Income\":null,\"Money\":3}", {"Money"}, "key \"Income\": found null"},
      // Past the type: the nearest value of the type (the file is still kept aside).
      {"int out of range", "{\"CurrentLevel\":3000000000,\"Money\":3}", {"CurrentLevel", "Money"},
       "key \"CurrentLevel\": 3000000000 is out of range for an integer, used 2147483647"},
      {"float out of range", "{\"Money\":1e39,\"CurrentLevel\":4}", {"CurrentLevel", "Money"},
       "key \"Money\": 1e39 is out of range for a float, used 3.4028235e+38"},
      {"number beyond double", "{\"CurrentLevel\":7,\"Money\":-1e400}", {"CurrentLevel", "Money"},
       "key \"Money\": -1e400 is out of range for a float, used -3.4028235e+38"},
      {"integer beyond double", "{\"Money\":3,\"CurrentLevel\":" + std::string(400, '9') + "}", {"Money", "CurrentLevel"},
       "is out of range for an integer, used 2147483647"},
      {"level below its range", "{\"CurrentLevel\":0,\"Money\":3}", {"CurrentLevel", "Money"}, "key \"CurrentLevel\": 0 is outside the valid range 1..2147483647, used 1"},
      {"negative speed", "{\"Speed\":-5}", {"Speed"}, "key \"Speed\": -5 is outside the valid range"},
      {"huge bullet power", "{\"BulletPower\":3.4e38}", {"BulletPower"}, "key \"BulletPower\": 3.4e+38 is outside the valid range 0..4.611686e+18, used 4.611686e+18"},
  };
  // Cut at each length from 1 to one short of the whole. Without the closing brace the text is not
  // JSON, so even a complete CurrentLevel is not taken and all fields are defaults. The problem
  // text is empty, which find matches in any warning, because the reason differs with the place of
  // the cut.
  const std::string valid = kBom + "{\"CurrentLevel\":7,\"Money\":250.5}";
  for (std::size_t length = 1; length < valid.size(); ++length) {
    cases.push_back({"truncated to " + std::to_string(length), valid.substr(0, length), {}, ""});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder is emptied for each case, or kept copies from earlier cases would break the count
    // of exactly one below.
    for (const std::string& name : folder.entries()) std::filesystem::remove(folder.file(name));
    folder.write(kFile, c.bytes);
    // The log grows across the cases, so each one is judged by the difference.
    const std::size_t warningsBefore = folder.warnings().size();

    Reload();

    ExpectDefaults(Record(), c.read);
    // One warning per load, even when the file has several bad values, as in "bool and null".
    ASSERT_EQ(folder.warnings().size(), warningsBefore + 1);
    const std::string warning = folder.warnings().back();
    EXPECT_NE(warning.find("\"" + folder.file(kFile).string() + "\""), std::string::npos) << warning;
    EXPECT_NE(warning.find(c.problem), std::string::npos) << warning;
    const std::vector<std::string> kept = KeptAside();
    ASSERT_EQ(kept.size(), 1u);
    // The warning has to name the kept copy, so that a player's file can be found again.
    EXPECT_NE(warning.find(kept[0]), std::string::npos) << warning;
    EXPECT_EQ(folder.read(kept[0]), c.bytes);
    // The bad file is moved, not copied, which leaves the name free for the next save.
    EXPECT_FALSE(folder.exists(kFile));

    // The next save writes a fresh file and leaves the kept copy alone.
    ASSERT_TRUE(Record().Save());
    EXPECT_EQ(folder.read(kept[0]), c.bytes);
    // The fresh file and the one kept copy.
    EXPECT_EQ(folder.entries().size(), 2u);
  }
}

// Every single-bit flip of a saved file. The file holds no checksum, so a flip inside a key or a
// number can pass as another valid file; then it changes that one field and nothing else. Any
// other outcome must be noticed: one warning, the file kept aside whole, and either the other
// keys kept (the text is still JSON) or the defaults for all. Flips of the byte-order mark and
// of the object's punctuation are always noticed.
TEST_F(PersistDataTest, EveryBitFlipIsNoticedOrChangesOnlyItsOwnField) {
  PersistData& record = Record();
  // These values differ from the defaults, so that a field falling back to its default can be told
  // from one that was kept.
  record.CurrentLevel = 7;
  record.Money = 250.5f;
  record.Income = 7.5f;
  record.HighScore = 31.25f;
  record.SpeedLevel = 3;
  ASSERT_TRUE(record.Save());
  const PersistData saved = record;
  const PersistData defaults;
  const std::string valid = folder.read(kFile);
  const auto& fields = PersistData::PersistFields();
  // The field whose member ("Key":value) holds each byte; -1 for the mark, braces and commas.
  std::vector<int> owner(valid.size(), -1);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // The closing quote and colon make the match exact: without them "Speed" would also be found
    // inside "SpeedLevel" and "HighScore" inside "HighScoreSignPositionZ".
    const std::size_t begin = valid.find("\"" + std::string(fields[i].name) + "\":");
    ASSERT_NE(begin, std::string::npos) << fields[i].name;
    // The values are all numbers, so the first comma or brace after the key ends the member; that
    // character itself stays without an owner.
    const std::size_t end = valid.find_first_of(",}", begin);
    for (std::size_t at = begin; at < end; ++at) owner[at] = static_cast<int>(i);
  }

  int noticed = 0;
  for (std::size_t at = 0; at < valid.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      SCOPED_TRACE("byte " + std::to_string(at) + " bit " + std::to_string(bit));
      std::string flipped = valid;
      // Flipping bit 0 of the 7 in "CurrentLevel":7 gives 6, a valid file that loads without a
      // warning and changes that field alone.
      flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
      for (const std::string& name : folder.entries()) std::filesystem::remove(folder.file(name));
      folder.write(kFile, flipped);
      const std::size_t warningsBefore = folder.warnings().size();

      Reload();

      const bool warned = folder.warnings().size() == warningsBefore + 1;
      // More than one new warning for a single load would be a failure as well.
      ASSERT_TRUE(warned || folder.warnings().size() == warningsBefore);
      // Damage to the mark, a brace or a comma belongs to no field, so it may not pass silently.
      if (owner[at] < 0) {
        EXPECT_TRUE(warned);
      }
      bool allDefaults = true;
      bool othersKept = true;
      for (std::size_t i = 0; i < fields.size(); ++i) {
        allDefaults = allDefaults && ValueOf(Record(), fields[i]) == ValueOf(defaults, fields[i]);
        // The damaged field may hold anything at this point; it is checked further down only when
        // a warning was given.
        if (static_cast<int>(i) == owner[at]) continue;
        othersKept = othersKept && ValueOf(Record(), fields[i]) == ValueOf(saved, fields[i]);
      }
      // A mixture, with some of the other fields kept and some lost, is refused, and so are
      // defaults for all without a warning.
      EXPECT_TRUE(othersKept || (warned && allDefaults));
      if (warned && othersKept && owner[at] >= 0) {
        // This holds for clamped numbers too: if the first digit of MaxIncomeLevel turns from 2 to
        // 3, 3147483647 is out of range and the nearest int, 2147483647, is also the default.
        EXPECT_EQ(ValueOf(Record(), fields[owner[at]]), ValueOf(defaults, fields[owner[at]]));
      }
      const std::vector<std::string> kept = KeptAside();
      if (warned) {
        ++noticed;
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(folder.read(kept[0]), flipped);
        EXPECT_FALSE(folder.exists(kFile));
      } else {
        EXPECT_TRUE(kept.empty());
        // An unnoticed file is left in place with its flipped bit; loading alone does not rewrite
        // it.
        EXPECT_EQ(folder.read(kFile), flipped);
      }
    }
  }
  // Eight flips per byte. Both numbers go into the test report and are not checked.
  RecordProperty("flips", static_cast<int>(valid.size() * 8));
  RecordProperty("noticed", noticed);
}

TEST_F(PersistDataTest, ReadableValuesOfABadFileAreKept) {
  folder.write(kFile, R"({"CurrentLevel":9,"Money":"lots","Income":7.5})");
  Reload();
  EXPECT_EQ(Record().CurrentLevel, 9);
  EXPECT_EQ(Record().Income, 7.5f);
  EXPECT_EQ(Record().Money, 0.0f);
  ASSERT_EQ(folder.warnings().size(), 1u);
  // CurrentLevel and Income are the two; the string for Money is not counted and leaves that field
  // at its default.
  EXPECT_NE(folder.warnings()[0].find("2 readable values"), std::string::npos) << folder.warnings()[0];
}

TEST_F(PersistDataTest, ClearInGameKeepsOnlyTheLevel) {
  PersistData& record = Record();
  record.CurrentLevel = 7;
  record.Money = 900.0f;
  record.Income = 45.0f;
  record.SpeedLevel = 12;
  record.HighScore = 310.5f;
  // ClearInGame writes the file itself, so the text is compared below without a call to Save.
  ASSERT_TRUE(record.ClearInGame());

  EXPECT_EQ(record.CurrentLevel, 7);
  EXPECT_EQ(record.Money, 0.0f);
  ExpectDefaults(record, {"CurrentLevel"});
  std::string expected = kDefaultText;
  // 17 is the length of the replaced text from its opening quote through the comma, so the rest of
  // the default file stays untouched.
  expected.replace(expected.find("\"CurrentLevel\":1,"), 17, "\"CurrentLevel\":7,");
  EXPECT_EQ(folder.read(kFile), expected);
}

TEST_F(PersistDataTest, ClearDeletesTheFileButKeepsTheRecord) {
  PersistData& record = Record();
  record.Money = 77.0f;
  ASSERT_TRUE(record.Save());
  ASSERT_TRUE(record.Clear());
  EXPECT_FALSE(folder.exists(kFile));
  // Clear acts on the file only; the record in memory keeps its values, and the next save writes
  // them out again.
  EXPECT_EQ(record.Money, 77.0f);
  EXPECT_TRUE(record.Clear());  // no file: nothing to do

  ASSERT_TRUE(record.Save());
  Reload();
  EXPECT_EQ(Record().Money, 77.0f);
}

// Fail one kind of call with an errno, every time.
ssize_t FullDisk(int, const void*, size_t) {
  // Follows the POSIX convention for a failed call: the reason in errno and -1 as the result.
  errno = ENOSPC;
  return -1;
}
int FailingFsync(int) {
  errno = EIO;
  return -1;
}
int FailingRename(const char*, const char*) {
  errno = EACCES;
  return -1;
}

TEST_F(PersistDataTest, FailedSaveLeavesTheOldFileAndKeepsTheRecordInMemory) {
  struct Case {
    const char* name;
    // A plain function pointer; the lambdas in the table convert to it because they capture
    // nothing.
    void (*install)(engine::FileSystemCalls&);
    // A std::string, because strerror may reuse its buffer and a kept pointer could then show the
    // text of a later error.
    std::string reason;
  };
  const Case cases[] = {
      // The C library's own texts for the errors (glibc and the web build's differ).
      {"write", [](engine::FileSystemCalls& c) { c.write = FullDisk; }, std::strerror(ENOSPC)},
      {"fsync", [](engine::FileSystemCalls& c) { c.fsync = FailingFsync; }, std::strerror(EIO)},
      {"rename", [](engine::FileSystemCalls& c) { c.rename = FailingRename; }, std::strerror(EACCES)},
  };
  PersistData& record = Record();
  record.Money = 100.0f;
  ASSERT_TRUE(record.Save());
  // The file with Money at 100 is the state each failed save has to leave behind.
  const std::string before = folder.read(kFile);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Differs from the saved 100, so both a file changed by mistake and a record rolled back by
    // mistake would show.
    record.Money = 555.0f;
    c.install(engine::fileSystemCalls());
    const std::size_t errorsBefore = folder.errors().size();
    // EXPECT and not ASSERT, so the calls are restored on the next line even if the save wrongly
    // succeeds.
    EXPECT_FALSE(record.Save());
    engine::resetFileSystemCalls();

    EXPECT_EQ(folder.read(kFile), before);
    // Checked for a failure at each stage: no partly written extra file may remain, even when only
    // the final rename fails.
    EXPECT_EQ(folder.entries(), std::vector<std::string>{kFile});
    EXPECT_EQ(record.Money, 555.0f);
    ASSERT_EQ(folder.errors().size(), errorsBefore + 1);
    EXPECT_NE(folder.errors().back().find(c.reason), std::string::npos) << folder.errors().back();
    EXPECT_NE(folder.errors().back().find(folder.file(kFile).string()), std::string::npos);
  }
  // With the real calls back, the same record saves; an earlier failure does not block later
  // attempts.
  ASSERT_TRUE(record.Save());
  Reload();
  EXPECT_EQ(Record().Money, 555.0f);
}

TEST_F(PersistDataTest, UnreadableFileThatCannotBeMovedIsNotOverwritten) {
  folder.write(kFile, "{broken");
  // Moving a bad file aside needs rename, so this makes the move fail while reading still works.
  engine::fileSystemCalls().rename = FailingRename;
  Reload();
  ExpectDefaults(Record());
  ASSERT_EQ(folder.errors().size(), 1u);
  EXPECT_NE(folder.errors()[0].find("will not be overwritten"), std::string::npos) << folder.errors()[0];
  // While the unreadable file cannot be moved, a save is refused rather than allowed to replace
  // the only copy of the player's data.
  EXPECT_FALSE(Record().Save());
  EXPECT_EQ(folder.read(kFile), "{broken");

  engine::resetFileSystemCalls();
  // Once rename works, Save first moves the broken file aside and then writes the defaults under
  // the normal name.
  ASSERT_TRUE(Record().Save());
  ASSERT_EQ(KeptAside().size(), 1u);
  EXPECT_EQ(folder.read(KeptAside()[0]), "{broken");
  EXPECT_EQ(folder.read(kFile), kDefaultText);
}

// Values a purchase, a long play or a hand-edited file can hold, which earlier ranges refused
// (money below 0 or above 1e12, a level above 1,000,000, upgrade values above 1e6, a high score
// above 1e9): each is read as it is, with no warning, and the file stays where it is.
TEST_F(PersistDataTest, ValuesTheArithmeticCanTakeAreReadAsTheyAre) {
  // The numbers are spelled the way the record writes them, such as 2e+13 and -30.0, because the
  // saved file is searched for the same text at the end of the loop.
  const std::vector<std::pair<std::string, std::string>> values = {
      {"Money", "-30.0"},          {"Money", "-1e+38"},         {"Money", "2e+13"},
      {"CurrentLevel", "2000000"}, {"CurrentLevel", "2147483647"}, {"Income", "2e+06"},
      {"BulletPower", "2e+06"},    {"Speed", "2e+06"},          {"HighScore", "2e+09"},
      {"LastSceneIndex", "20000"}, {"HighScoreSignPositionZ", "-3e+09"},
  };
  for (const auto& [key, value] : values) {
    SCOPED_TRACE(key + " " + value);
    for (const std::string& name : folder.entries()) std::filesystem::remove(folder.file(name));
    const std::size_t warningsBefore = folder.warnings().size();
    folder.write(kFile, "{\"" + key + "\":" + value + "}");
    Reload();
    EXPECT_EQ(folder.warnings().size(), warningsBefore) << folder.warnings().back();
    EXPECT_TRUE(KeptAside().empty());
    // The key under test is left out here; its value is checked through the text of the saved
    // file.
    ExpectDefaults(Record(), {key});
    ASSERT_TRUE(Record().Save());
    EXPECT_NE(folder.read(kFile).find("\"" + key + "\":" + value), std::string::npos) << folder.read(kFile);
  }
}

TEST_F(PersistDataTest, ValuesOutsideTheirRangeAreSavedAsTheNearestValidOnes) {
  PersistData& record = Record();
  // Four bad values in one save: infinity becomes the largest float, -5 becomes 0, and level -1
  // becomes 1. NaN has no nearest value, and HighScore comes back as 0.
  record.Money = std::numeric_limits<float>::infinity();
  record.Speed = -5.0f;
  record.CurrentLevel = -1;
  record.HighScore = std::numeric_limits<float>::quiet_NaN();
  ASSERT_TRUE(record.Save());
  // The four corrections share a single warning, and the save still succeeds.
  ASSERT_EQ(folder.warnings().size(), 1u);
  EXPECT_NE(folder.warnings()[0].find("Money: inf is outside the valid range -3.4028235e+38..3.4028235e+38"), std::string::npos)
      << folder.warnings()[0];
  Reload();
  EXPECT_EQ(Record().Money, std::numeric_limits<float>::max());
  EXPECT_EQ(Record().Speed, 0.0f);
  EXPECT_EQ(Record().CurrentLevel, 1);
  EXPECT_EQ(Record().HighScore, 0.0f);
  // The corrected file loads as a valid one, so nothing is put aside.
  EXPECT_TRUE(KeptAside().empty());
}

// A record type loaded from the resources, for the error of a missing asset.
class AssetRecord : public PersistManager<AssetRecord>, public LoadAssetFrom {
 public:
  // The name used in the error text; the hook below is asked for the name without "Tests.".
  static constexpr const char* TypeFullName = "Tests.AssetRecord";
  static const std::array<PersistField<AssetRecord>, 1>& PersistFields() {
    // A function-local static is built once, on first use, so the returned reference stays valid
    // for the rest of the run.
    static const std::array<PersistField<AssetRecord>, 1> fields{{{"Value", &AssetRecord::Value, -1e9, 1e9}}};
    return fields;
  }
  int Value = 0;
};

TEST_F(PersistDataTest, MissingAssetRaisesTheErrorAndTheNextAccessTriesAgain) {
  // Without a hook there is no way to obtain the asset, so the access has to throw.
  AssetRecord::LoadAssetHook = nullptr;
  try {
    AssetRecord::Instance();
    // Reached only if Instance did not throw; without this line the test would pass with no error
    // raised.
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& ex) {
    EXPECT_STREQ(ex.what(),
                 "An unknown error occured while creating the instance for ScriptableSingle of type "
                 "Tests.AssetRecord!");
  }
  std::string askedFor;
  AssetRecord::LoadAssetHook = [&](const std::string& name) {
    askedFor = name;
    auto asset = std::make_unique<AssetRecord>();
    asset->Value = 3;
    return asset;
  };
  // The failed first access left no half-made instance behind, so this one calls the hook and gets
  // its object.
  EXPECT_EQ(AssetRecord::Instance().Value, 3);
  EXPECT_EQ(askedFor, "AssetRecord");
  // The hook holds a reference to the local askedFor, so it must be cleared before the test ends.
  AssetRecord::LoadAssetHook = nullptr;
  // Drops the static instance as well, so that a repeated run in the same process starts without
  // one and sees the error again.
  AssetRecord::DropInstance();
}

}  // namespace
