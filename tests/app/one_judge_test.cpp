// One judge for the level data: for each broken copy of the level data, --validate and a game
// start give the same verdict and the same first message, in the one format
// "path in the asset folder:line:column: at /json/path: message". Errors stop the start and leave
// the data folder as it was; warnings are printed and the game plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "support/temp_data_folder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using sd_test::AssetCopy;

// Each row of cases() damages its own AssetCopy, and the single test then runs the app twice over
// it, first with --validate and then as a three-frame headless start with a data folder. The exit
// codes are checked against the row and the first stderr lines against each other. That shared
// line must also name the row's file, hold its wording and fit the message format. For rows that
// may not play, the data folder must still hold just the save written before the start. The copy
// has to exist and be broken before either run, since runApp is handed no asset path.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Replaces the first `from` in an asset file's text.
void replaceIn(const AssetCopy& assets, const std::string& file, const std::string& from, const std::string& to) {
  // Works on the raw text and not on a parsed tree, so a row can write a token that a double
  // cannot hold, such as 1e400 (the largest double is about 1.8e308).
  std::ifstream in(assets.root() / file);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  const std::size_t at = s.find(from);
  // A fatal assertion returns from this helper alone: it keeps replace() from throwing on npos,
  // and the file stays as it was while the test is already marked as failed.
  ASSERT_NE(at, std::string::npos) << from << " in " << file;
  s.replace(at, from.size(), to);
  assets.writeText(file, s);
}

// One row of the table: the damage to do and the verdict both runs must reach. The playable flag
// picks the expected exit code, 0 or 1, and whether the data folder is compared afterwards.
struct Case {
  const char* name;
  std::function<void(const AssetCopy&)> breakIt;
  bool playable;          // only warnings: the game plays
  const char* firstFile;  // the first message starts with "<file>:"
  // Looked for as a plain substring, so a row need not spell out the line, column or JSON path.
  const char* says;       // and holds this
};

const std::string kPlayer = "prefabs/player/player.json";

// Rows do not build on each other, so they can be added or reordered freely. The enum value
// 4294967297 is 2^32 + 1: cut to 32 bits it would turn into 1, so the row expects the full number
// in the message. The swerve speeds of 1e38 and -1e38 both still fit a float and must be caught by
// the range, one at each end.
std::vector<Case> cases() {
  return {
      {"layers.json with a syntax error", [](const AssetCopy& a) { a.writeText("project/layers.json", "{\"layers\": {\"0\": \"Default\",}}"); },
       false, "project/layers.json", "expected a key in double quotes"},
      {"layers.json with an unknown layer name",
       [](const AssetCopy& a) { a.edit("project/layers.json", [](Json& l) { l["ignore"].push_back({"Nope", "*"}); }); }, false,
       "project/layers.json", "no layer is named \"Nope\""},
      {"no layers.json", [](const AssetCopy& a) { a.remove("project/layers.json"); }, false, "project/layers.json", "the file is missing"},
      {"an enum as a number it does not list",
       [](const AssetCopy& a) { replaceIn(a, "scenes/level_03.json", "\"_skillType\": \"FireRate\"", "\"_skillType\": 99"); }, false,
       "scenes/level_03.json", "the number 99 is not a value of the enum"},
      {"an enum number beyond 32 bits",
       [](const AssetCopy& a) { replaceIn(a, "scenes/level_03.json", "\"_skillType\": \"FireRate\"", "\"_skillType\": 4294967297"); },
       false, "scenes/level_03.json", "the number 4294967297 is not a value of the enum"},
      {"a colour component of 7",
       [](const AssetCopy& a) { a.edit("materials/combat/gate_fog.json", [](Json& m) { m["asset"]["color"][0] = 7; }); }, false,
       "materials/combat/gate_fog.json", "a colour component must be 0 to 1"},
      {"a stack capacity of 0",
       [](const AssetCopy& a) {
         // The loop takes each component by reference, as a copy would leave the tree, and so the
         // file, unchanged.
         a.edit(kPlayer, [](Json& p) {
           for (Json& c : p["prefab"]["components"])
             if (c["type"] == "PlayerStackController") c["_stackBoxCapacity"] = 0;
         });
       },
       false, "prefabs/player/player.json", "outside the field's range 1 to 1000"},
      {"a run speed of 0", [](const AssetCopy& a) { a.edit("tuning/player_settings.json", [](Json& t) { t["asset"]["_speed"] = 0; }); },
       false, "tuning/player_settings.json", "outside the field's range 0.1 to 100"},
      {"a run speed of 1e30", [](const AssetCopy& a) { a.edit("tuning/player_settings.json", [](Json& t) { t["asset"]["_speed"] = 1e30; }); },
       false, "tuning/player_settings.json", "outside the field's range"},
      {"a swerve speed of 1e38",
       [](const AssetCopy& a) { a.edit("tuning/player_settings.json", [](Json& t) { t["asset"]["_swerveSpeed"] = 1e38; }); }, false,
       "tuning/player_settings.json", "outside the field's range 0.01 to 10"},
      {"a swerve speed of -1e38",
       [](const AssetCopy& a) { a.edit("tuning/player_settings.json", [](Json& t) { t["asset"]["_swerveSpeed"] = -1e38; }); }, false,
       "tuning/player_settings.json", "outside the field's range 0.01 to 10"},
      {"a player rotation of [1e30, 0, 0]",
       [](const AssetCopy& a) { a.edit(kPlayer, [](Json& p) { p["prefab"]["rotation"] = Json::array({1e30, 0, 0}); }); }, false,
       "prefabs/player/player.json", "a rotation angle must be a number of degrees from -1000000 to 1000000"},
      {"a player scale of 0",
       [](const AssetCopy& a) { a.edit(kPlayer, [](Json& p) { p["prefab"]["scale"] = Json::array({1, 0, 1}); }); }, false,
       "prefabs/player/player.json", "a scale must be a finite number other than 0 on each axis"},
      {"a number beyond a double", [](const AssetCopy& a) { replaceIn(a, "tuning/player_settings.json", "0.45", "1e400"); }, false,
       "tuning/player_settings.json", ""},
      {"a HUD reference left out",
       [](const AssetCopy& a) { a.edit("prefabs/ui/hud.json", [](Json& p) { p["prefab"]["components"][2].erase("_levelText"); }); },
       false, "prefabs/ui/hud.json", "InGameUIManager._levelText is not set"},
      {"a box with fewer slots than its capacity (plays)",
       [](const AssetCopy& a) {
         // 12 lies within the 1 to 1000 that the row with capacity 0 falls out of, so the field
         // itself is valid and the mismatch with the box's slots is only a warning.
         a.edit(kPlayer, [](Json& p) {
           for (Json& c : p["prefab"]["components"])
             if (c["type"] == "PlayerStackController") c["_stackBoxCapacity"] = 12;
         });
       },
       true, "prefabs/player/player.json", "warning: _stackBoxCapacity is 12"},
      {"a bullet template short (plays)", [](const AssetCopy& a) { a.remove("resources/bullets/bullet_6.json"); }, true,
       "prefabs/player/player.json", "warning: 6 brush levels need a bullet template each"},
  };
}

TEST(OneJudge, ValidateAndAGameStartGiveTheSameVerdictAndFirstMessage) {
  // The path and the JSON path may hold no colon, which keeps the parts apart, while the message
  // after them may: "warning: _stackBoxCapacity is 12" is taken whole by the last part.
  const std::regex format(R"(^[^:]+:\d+:\d+: at /[^:]*: .+$)");
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // Made anew in each pass, so the damage of one row never reaches the next.
    AssetCopy assets;
    c.breakIt(assets);
    const sd_test::AppOutcome validated = sd_test::runApp({"--validate"});
    sd_test::TempDataFolder data;
    // Kept as text because it is compared byte for byte later: a start that loaded and saved it
    // again could change the spacing or write 35.0 differently.
    const std::string save = R"({"CurrentLevel":3,"Money":35.0})";
    data.write("Persist Tolvera", save);
    const sd_test::AppOutcome started = sd_test::runApp({"--headless", "--frames", "3", "--data-dir", data.path().string()});

    // These checks are non-fatal, so a row that fails does not hide the rows after it.
    EXPECT_EQ(validated.code, c.playable ? 0 : 1) << validated.err;
    EXPECT_EQ(started.code, c.playable ? 0 : 1) << started.err;
    const std::string first = firstLine(validated.err);
    EXPECT_EQ(firstLine(started.err), first);
    // rfind with position 0 can match only at the very start, which makes this a "starts with"
    // test.
    EXPECT_EQ(first.rfind(std::string(c.firstFile) + ":", 0), 0u) << first;
    EXPECT_NE(first.find(c.says), std::string::npos) << first;
    EXPECT_TRUE(std::regex_match(first, format)) << first;
    // A game that plays may write to its data folder, so only refused starts are held to this.
    if (!c.playable) {
      EXPECT_EQ(data.read("Persist Tolvera"), save) << "a refused start touches nothing";
      // The list of entries catches an extra file left beside an intact save.
      EXPECT_EQ(data.entries(), std::vector<std::string>{"Persist Tolvera"});
    }
  }
}

}  // namespace
