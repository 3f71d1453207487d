// The palette of level themes: the shipped file, the faults a designer can make in it (each named
// with the file and the place), and the scenes' "theme" that must name one of its themes.
#include <gtest/gtest.h>

#include <string>

#include "platform/data/json_scene_source.h"
#include "platform/data/palette_reader.h"
#include "platform/data/temp_asset_folder.h"
#include "source_tree.h"

namespace {

using namespace engine;

// A palette of one surface and one theme; `theme` is the theme's body.
std::string paletteWith(const std::string& theme) {
  // The text before the theme is 85 characters long, so the theme's opening brace is at column 86.
  // The columns expected in the fault table are counted from there, and changing this prefix
  // shifts them.
  return R"({"surfaces": {"track": ["materials/road.json"]}, "default": "day", "themes": {"day": )" + theme + "}}";
}
// A complete theme for the single surface "track". It leaves out "grass", the one optional key,
// which the test of the built-in grass colour relies on.
const std::string kDay = R"({"zenith": "#5494E5", "horizon": "#C7DEF5", "ambient": "#737380", "fog": [45, 140], "track": "#FF0000"})";

TEST(PaletteReader, TheShippedPaletteHasTheUsualLookAsItsDefault) {
  const PaletteLoad load = loadProjectPalette(SD_SOURCE_ASSET_DIR);
  ASSERT_TRUE(load.palette) << load.error;
  // An empty name selects the palette's default theme, so its name must equal fallback().
  const Theme& day = load.palette->theme("");
  EXPECT_EQ(day.name, load.palette->fallback());
  // Within a count of the colours the window drew before themes (the pictures' references).
  const Theme usual;
  for (auto [got, want] : {std::pair{day.zenith, usual.zenith}, {day.horizon, usual.horizon}, {day.ambient, usual.ambient},
                           {day.grass, usual.grass}}) {
    // The file stores each channel as two hex digits, so a colour can be off by rounding. For
    // example, 0.5 becomes 128/255, about 0.502, which is within the allowed 1/255. The fog
    // distances are plain numbers and are compared exactly.
    EXPECT_NEAR(got.r, want.r, 1.0f / 255);
    EXPECT_NEAR(got.g, want.g, 1.0f / 255);
    EXPECT_NEAR(got.b, want.b, 1.0f / 255);
  }
  EXPECT_EQ(day.fogStart, usual.fogStart);
  EXPECT_EQ(day.fogEnd, usual.fogEnd);
  EXPECT_GE(load.palette->names().size(), 3u) << "a theme per group of levels";
}

TEST(PaletteReader, AThemePaintsEveryMaterialOfASurface) {
  const PaletteLoad load = parsePalette(
      R"({"surfaces": {"track": ["materials/a.json", "materials/b.json"], "sides": ["materials/c.json"]},
          "default": "day",
          "themes": {"day": {"zenith": "#000000", "horizon": "#FFFFFF", "ambient": "#808080", "fog": [10, 20.5],
                             "grass": "#0000FF", "track": "#FF0000", "sides": "#00ff00"}}})",
      "palette.json");
  ASSERT_TRUE(load.palette) << load.error;
  const Theme& t = load.palette->theme("day");
  ASSERT_TRUE(t.surfaceColour("materials/a.json"));
  // Both materials listed under "track" get its one colour, while "sides" paints c.json and shows
  // that lower-case hex digits are accepted. A material that no surface lists, such as d.json,
  // gives an empty result, so callers must check before dereferencing.
  EXPECT_EQ(*t.surfaceColour("materials/a.json"), (Color{1, 0, 0, 1}));
  EXPECT_EQ(*t.surfaceColour("materials/b.json"), (Color{1, 0, 0, 1}));
  EXPECT_EQ(*t.surfaceColour("materials/c.json"), (Color{0, 1, 0, 1}));
  EXPECT_FALSE(t.surfaceColour("materials/d.json"));
  EXPECT_EQ(t.horizon, (Color{1, 1, 1, 1}));
  EXPECT_EQ(t.fogEnd, 20.5f);
  EXPECT_EQ(t.grass, (Color{0, 0, 1, 1}));
  const PaletteLoad plain = parsePalette(paletteWith(kDay), "palette.json");
  ASSERT_TRUE(plain.palette) << plain.error;
  EXPECT_EQ(plain.palette->theme("day").grass, Theme{}.grass) << "a theme without grass keeps the built-in";
  // Addresses are compared: an unknown name returns the stored default theme itself, not a copy.
  // Such a reference is valid only as long as the palette it came from.
  EXPECT_EQ(&load.palette->theme("night"), &t) << "a name the palette lacks draws the default";
}

TEST(PaletteReader, FaultsNameTheFileAndThePlace) {
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  };
  // Positions follow one pattern. A bad value is reported where the value starts, an unknown or
  // forbidden key where the key starts, and a missing key where the object lacking it starts. With
  // paletteWith the theme opens at column 86, so a missing "ambient" is reported there, while a
  // bad "zenith" value is at 97, after the brace, the key, the colon and a space.
  const Case cases[] = {
      {"syntax", "{\n  \"themes\": {,}\n}", "palette.json:2:14: at /themes: unexpected ',', expected a key in double quotes"},
      {"not an object", "[]", "palette.json:1:1: at /: expected an object with \"surfaces\", \"default\" and \"themes\""},
      {"missing key at the top", R"({"surfaces": {}, "themes": {}})", "palette.json:1:1: at /: missing \"default\""},
      {"unknown key at the top", R"({"surfaces": {}, "default": "day", "themes": {}, "sky": 1})",
       "palette.json:1:50: at /sky: unknown key (expected \"surfaces\", \"default\" or \"themes\")"},
      {"missing key in a theme", paletteWith(R"({"zenith": "#000000", "horizon": "#000000", "fog": [1, 2], "track": "#000000"})"),
       "palette.json:1:86: at /themes/day: missing \"ambient\""},
      {"missing surface in a theme", paletteWith(R"({"zenith": "#000000", "horizon": "#000000", "ambient": "#000000", "fog": [1, 2]})"),
       "palette.json:1:86: at /themes/day: missing \"track\""},
      {"unknown key in a theme", paletteWith(R"({"zenith": "#000000", "horizon": "#000000", "ambient": "#000000", "fog": [1, 2], "track": "#000000", "road": "#000000"})"),
       "palette.json:1:187: at /themes/day/road: unknown key (a theme takes zenith, horizon, ambient, fog, grass and one colour per surface)"},
      {"bad grass", paletteWith(R"({"zenith": "#000000", "horizon": "#000000", "ambient": "#000000", "fog": [1, 2], "grass": "green", "track": "#000000"})"),
       "palette.json:1:176: at /themes/day/grass: \"green\" is not a colour \"#RRGGBB\""},
      {"a surface named grass", R"({"surfaces": {"grass": ["m.json"]}, "default": "day", "themes": {}})",
       "palette.json:1:15: at /surfaces/grass: \"grass\" is a theme's own key and cannot name a surface"},
      {"colour of the wrong type", paletteWith(R"({"zenith": [0, 0, 1], "horizon": "#000000", "ambient": "#000000", "fog": [1, 2], "track": "#000000"})"),
       "palette.json:1:97: at /themes/day/zenith: expected a colour \"#RRGGBB\""},
      {"bad colour", paletteWith(R"({"zenith": "#000000", "horizon": "#C7DEF", "ambient": "#000000", "fog": [1, 2], "track": "#000000"})"),
       "palette.json:1:119: at /themes/day/horizon: \"#C7DEF\" is not a colour \"#RRGGBB\""},
      {"bad colour digits", paletteWith(R"({"zenith": "#000000", "horizon": "#000000", "ambient": "#000000", "fog": [1, 2], "track": "#GG0000"})"),
       "palette.json:1:176: at /themes/day/track: \"#GG0000\" is not a colour \"#RRGGBB\""},
      {"fog of the wrong type", paletteWith(R"({"zenith": "#000000", "horizon": "#000000", "ambient": "#000000", "fog": 40, "track": "#000000"})"),
       "palette.json:1:159: at /themes/day/fog: expected [start, end]: the fog's distances from the eye in world units"},
      {"fog backwards", paletteWith(R"({"zenith": "#000000", "horizon": "#000000", "ambient": "#000000", "fog": [90, 40], "track": "#000000"})"),
       "palette.json:1:159: at /themes/day/fog: the fog must start at 0 or more and end after it starts"},
      {"surfaces of the wrong type", R"({"surfaces": {"track": "materials/road.json"}, "default": "day", "themes": {}})",
       "palette.json:1:24: at /surfaces/track: expected a list of material paths, at least one"},
      {"a surface named as a theme key", R"({"surfaces": {"fog": ["m.json"]}, "default": "day", "themes": {}})",
       "palette.json:1:15: at /surfaces/fog: \"fog\" is a theme's own key and cannot name a surface"},
      {"no theme", R"({"surfaces": {}, "default": "day", "themes": {}})", "palette.json:1:46: at /themes: expected an object of theme name to theme, at least one"},
      {"default not a theme", R"({"surfaces": {"track": ["materials/road.json"]}, "default": "night", "themes": {"day": )" + kDay + "}}",
       "palette.json:1:61: at /default: no theme is named \"night\""},
  };
  // Some texts hold two faults, and the message expected is the one found first. The cases with
  // "sky", or with a surface named "grass", also have an empty "themes", yet the key is what gets
  // reported. Changing the order of checks in the parser would change these messages.
  for (const Case& c : cases) {
    // Adds the case's name to a failure, since all cases share the same lines. The checks below
    // are not fatal, so one wrong message does not hide the cases after it.
    SCOPED_TRACE(c.what);
    const PaletteLoad load = parsePalette(c.text, "palette.json");
    EXPECT_FALSE(load.palette);
    EXPECT_EQ(load.error, c.error);
  }
}

TEST(PaletteReader, AMissingFileIsNamedByItsPathInTheAssetFolder) {
  sd_test::TempAssetFolder folder;
  const PaletteLoad load = loadProjectPalette(folder.path());
  EXPECT_FALSE(load.palette);
  // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
  // rest of the message is left open, and the file is named relative to the asset folder, not by
  // the temporary folder's full path.
  EXPECT_EQ(load.error.rfind("project/palette.json:1:1: at /: could not read", 0), 0u) << load.error;
}

TEST(PaletteReader, AScenesThemeMustBeOneOfThePalettes) {
  sd_test::TempAssetFolder folder;
  folder.write("build.json", R"({"scenes": ["scenes/a.json", "scenes/b.json", "scenes/c.json"]})");
  folder.write("scenes/a.json", R"({"scene": {"name": "A", "objects": []}})");
  folder.write("scenes/b.json", R"({"scene": {"name": "B", "theme": "day", "objects": []}})");
  folder.write("scenes/c.json", "{\"scene\": {\"name\": \"C\",\n  \"theme\": \"nite\", \"objects\": []}}");
  std::string error;
  // Opening the build succeeds with an unknown theme, since the source is not given a palette. The
  // names are compared later, in unknownSceneThemes, which takes both.
  const auto build = JsonSceneSource::create(folder.root(), error);
  ASSERT_TRUE(build) << error;
  EXPECT_EQ(build->sceneTheme(0), "");
  EXPECT_EQ(build->sceneTheme(1), "day");
  const PaletteLoad load = parsePalette(paletteWith(kDay), "palette.json");
  ASSERT_TRUE(load.palette) << load.error;
  const std::vector<std::string> lines = unknownSceneThemes(*build, *load.palette);
  // Only the third scene is reported. The first names no theme, which reads as an empty string and
  // is accepted, and the second names one the palette has.
  ASSERT_EQ(lines.size(), 1u);
  // The message lists the themes that exist, here just "day". It names project/palette.json even
  // though this palette was parsed from a string under another file name.
  EXPECT_EQ(lines[0], "scenes/c.json:2:12: at /scene/theme: no theme \"nite\" in project/palette.json (it has day)");
}

TEST(PaletteReader, ASceneFilesThemeIsANameThatIsNotEmpty) {
  sd_test::TempAssetFolder folder;
  folder.write("build.json", R"({"scenes": ["scenes/a.json"]})");
  folder.write("scenes/a.json", R"({"scene": {"name": "A", "theme": 3, "objects": []}})");
  // The database is used directly, without a scene source, so the problem list can be inspected. A
  // number where the name belongs must fail the scene with exactly one problem, placed at the
  // value in column 34.
  auto build = std::make_shared<AssetDatabase>(folder.root());
  LoadProblems problems;
  EXPECT_FALSE(build->scene("scenes/a.json", problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems.lines()[0], "scenes/a.json:1:34: at /scene/theme: expected the name of a theme of the palette");
}

}  // namespace
