// The project's layer settings: the shipped file, and every kind of fault a designer can make in
// it, each reported with the file and the place.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/world.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/layer_settings.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/layer_settings_loader.h"
#include "support/temp_data_folder.h"
#include "source_tree.h"

namespace {

using namespace engine;

// SD_SOURCE_ASSET_DIR is joined by plain text at compile time, so the test reads the file in the
// source tree whatever folder it is started from.
const std::string kShipped = std::string(SD_SOURCE_ASSET_DIR) + "/project/layers.json";

// Loads the file from disk and compares it with the table the engine hands out, then spot-checks
// names and pairs. Renumbering or renaming a layer in the file means changing the list below too.
TEST(LayerSettings, TheShippedFileHasTheGamesLayersAndIsWhatTheTestsRunWith) {
  LayerSettingsLoad load = loadLayerSettings(kShipped);
  ASSERT_TRUE(load.settings) << load.error;
  // The reference points into load, so load has to outlive it. The ASSERT above ends the test
  // before an empty result could be dereferenced.
  const LayerSettings& s = *load.settings;
  EXPECT_EQ(s, LayerSettings::project());  // what every test runs with
  // Each entry is checked in both directions, number to name and name to number, so a name that
  // resolved to a different layer would show up.
  const std::pair<int, const char*> named[] = {{0, "Default"},  {8, "Player"},        {12, "EnemyCar"},
                                               {13, "Hair"},    {15, "Ground"},       {17, "Bullet"},
                                               {18, "PaintEnter"}, {19, "FinishGround"}, {20, "PaintExit"}};
  for (auto [layer, name] : named) {
    EXPECT_EQ(s.name(layer), name);
    EXPECT_EQ(s.layerOf(name), layer);
  }
  // Handled objects go to layer 0 so that they count no more: it touches nothing, itself included.
  for (int b = 0; b < LayerSettings::kLayerCount; ++b) EXPECT_FALSE(s.collides(0, b)) << b;
  // A layer can ignore itself: 17 does not touch 17, yet it still touches layer 1.
  EXPECT_FALSE(s.collides(17, 17));
  EXPECT_TRUE(s.collides(17, 1));
  EXPECT_TRUE(s.collides(8, 19));
  EXPECT_TRUE(s.collides(9, 13));
  // Numbers outside 0..31 answer false rather than index the table: 32 is one past the last layer,
  // and -1 is what a failed name lookup gives.
  EXPECT_FALSE(s.collides(8, 32));
  EXPECT_FALSE(s.collides(-1, 8));
}

// Mixes the forms an ignore entry can take: a name with a number, and a number with "*". Layer 31
// is used because it is the highest number allowed.
TEST(LayerSettings, IgnorePairsTakeNamesNumbersAndEveryLayer) {
  LayerSettingsLoad load = parseLayerSettings(R"({
    "layers": {"3": "A", "4": "B", "31": "Last"},
    "ignore": [["A", 4], [31, "*"]]
  })",
                                              "layers.json");
  ASSERT_TRUE(load.settings) << load.error;
  const LayerSettings& s = *load.settings;
  // The file lists the pair once, as "A" with 4, and it has to hold both ways round. The pair 3
  // with 3 stays on, because ignoring another layer says nothing about the layer itself.
  EXPECT_FALSE(s.collides(3, 4));
  EXPECT_FALSE(s.collides(4, 3));
  EXPECT_TRUE(s.collides(3, 3));
  // The star covers the layer's own number too, so b = 31 is false as well.
  for (int b = 0; b < 32; ++b) EXPECT_FALSE(s.collides(31, b));
  EXPECT_TRUE(s.collides(0, 0)) << "every pair not listed touches";
  // A layer without a name gives an empty string, which cannot clash with a real one because the
  // parser refuses empty names.
  EXPECT_EQ(s.name(5), "");
}

// Parses one faulty text per case and compares the whole message, so a changed wording or position
// fails here. Lines and columns count from 1.
TEST(LayerSettings, FaultsNameTheFileAndThePlace) {
  struct Case {
    const char* what;
    const char* text;
    // The column is that of the offending token. In {"layers": {"32": "A"}} the key's opening
    // quote is the 13th character, hence 1:13; a fault in the value of {"layers": {"8": 8}} points
    // at the 8 itself, 1:18.
    const char* error;
  };
  // Every fault in the one format of level data: file:line:column: at /json/path: message.
  const Case cases[] = {
      {"syntax", "{\n  \"layers\": {\"0\": \"Default\",}\n}", "layers.json:2:29: at /layers: unexpected '}', expected a key in double quotes"},
      {"not an object", "[1]", "layers.json:1:1: at /: expected an object with \"layers\" and \"ignore\""},
      {"missing layers", "{}", "layers.json:1:1: at /: missing \"layers\""},
      {"unknown key", R"({"layers": {}, "ignores": []})", "layers.json:1:16: at /ignores: unknown key (expected \"layers\" or \"ignore\")"},
      {"bad number", R"({"layers": {"x": "A"}})", "layers.json:1:13: at /layers/x: expected a layer number 0..31 as the key"},
      {"number out of range", R"({"layers": {"32": "A"}})", "layers.json:1:13: at /layers/32: expected a layer number 0..31 as the key"},
      {"leading zero", R"({"layers": {"08": "A"}})", "layers.json:1:13: at /layers/08: expected a layer number 0..31 as the key"},
      {"name not a string", R"({"layers": {"8": 8}})", "layers.json:1:18: at /layers/8: expected the layer's name as a string"},
      {"empty name", R"({"layers": {"8": ""}})", "layers.json:1:18: at /layers/8: a layer name cannot be empty"},
      {"name twice", R"({"layers": {"8": "A", "9": "A"}})", "layers.json:1:28: at /layers/9: the name \"A\" is already layer 8"},
      {"key twice", "{\"layers\": {\"8\": \"A\", \"8\": \"B\"}}", "layers.json:1:23: at /layers: duplicate key \"8\" (first at line 1, column 13)"},
      {"ignore not a list", R"({"layers": {}, "ignore": {}})", "layers.json:1:26: at /ignore: expected a list of [layer, layer] pairs"},
      {"not a pair", R"({"layers": {}, "ignore": [[1, 2, 3]]})", "layers.json:1:27: at /ignore/0: expected a pair [layer, layer]"},
      {"unknown name", R"({"layers": {"17": "Bullet"}, "ignore": [["Bullet", "Bulet"]]})",
       "layers.json:1:52: at /ignore/0/1: no layer is named \"Bulet\""},
      {"ignore number out of range", R"({"layers": {}, "ignore": [[0, 40]]})", "layers.json:1:31: at /ignore/0/1: layer number out of range 0..31"},
      {"ignore wrong type", R"({"layers": {}, "ignore": [[true, 1]]})",
       "layers.json:1:28: at /ignore/0/0: expected a layer name, a layer number or \"*\""},
      {"ignore number beyond 32 bits", R"({"layers": {}, "ignore": [[0, 4294967297]]})", "layers.json:1:31: at /ignore/0/1: layer number out of range 0..31"},
  };

  // The case with 4294967297 is 2^32 + 1, which would turn into the valid layer 1 if it were cut
  // to 32 bits before the range check.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayerSettingsLoad load = parseLayerSettings(c.text, "layers.json");
    EXPECT_FALSE(load.settings);
    EXPECT_EQ(load.error, c.error);
  }
}

// Covers a path with nothing there, a path that is a folder, and then a good file at the path that
// failed first.
TEST(LayerSettings, UnreadableFilesAreReportedByPath) {
  sd_test::TempDataFolder folder;
  std::string missing = folder.file("layers.json").string();
  LayerSettingsLoad load = loadLayerSettings(missing);
  EXPECT_FALSE(load.settings);
  // A file that cannot be read has no place inside it to point to, so the message falls back on
  // 1:1 and the root path and keeps the common format.
  EXPECT_EQ(load.error, missing + ":1:1: at /: could not read \"" + missing + "\": No such file or directory");

  load = loadLayerSettings(folder.path());
  EXPECT_FALSE(load.settings);
  EXPECT_EQ(load.error, folder.path().string() + ":1:1: at /: could not read \"" + folder.path().string() +
                            "\": it is a folder, not a regular file");

  const std::string text = R"({"layers": {"8": "Player"}, "ignore": [["Player", "*"]]})";
  folder.write("layers.json", text);
  // Same path as the first load: the earlier failure must not be remembered.
  load = loadLayerSettings(missing);
  ASSERT_TRUE(load.settings) << load.error;
  EXPECT_FALSE(load.settings->collides(8, 8));
  EXPECT_EQ(folder.read("layers.json"), text) << "reading leaves the file as it was";
}

// A number no double holds (a fuzzer's find: it threw out of the reader and ended the program).
TEST(LayerSettings, ANumberBeyondADoubleIsAFaultNotACrash) {
  // 66661e306 is about 6.7e310, above the largest double of about 1.8e308.
  LayerSettingsLoad load = parseLayerSettings(R"({"layers": {"8": "Player"}, "ignore": [[8, 66661e306]]})", "layers.json");
  EXPECT_FALSE(load.settings);
  // Only the file and line are fixed here; the column and wording are left open.
  EXPECT_EQ(load.error.rfind("layers.json:1:", 0), 0u) << load.error;
}

// Layer names come from the table handed over (a world's physics hands its own, so a world given its
// own settings never reads names from another table); without one they are the project's.
TEST(LayerSettings, NamesComeFromTheWorldsPhysicsThatHandsThem) {
  // Called without a table, the lookup uses the project's.
  EXPECT_EQ(LayerMask::nameToLayer("Hair"), LayerSettings::project().layerOf("Hair"));
  World first;
  LayerSettings renamed;
  // Layer 5 is not where the project has "Hair" (13), so an answer of 5 can only come from this
  // table.
  renamed.setName(5, "Hair");
  first.system<PhysicsWorld>().setLayerSettings(renamed);
  // Held by reference across the second world's whole life, so the last check sees the table as it
  // is then.
  const LayerSettings& firsts = first.system<PhysicsWorld>().layerSettings();
  EXPECT_EQ(LayerMask::nameToLayer("Hair", firsts), 5);
  EXPECT_EQ(LayerMask::layerToName(5, firsts), "Hair");
  EXPECT_EQ(LayerMask::fromNames({"Hair"}, firsts), LayerMask::fromLayers({5}));
  {
    World second;  // its physics takes the project's settings
    const LayerSettings& seconds = second.system<PhysicsWorld>().layerSettings();
    EXPECT_EQ(LayerMask::nameToLayer("Hair", seconds), LayerSettings::project().layerOf("Hair"));
  }
  // Asked again after the second world is gone: neither creating nor destroying it may disturb the
  // first world's names.
  EXPECT_EQ(LayerMask::nameToLayer("Hair", firsts), 5);
}

}  // namespace
