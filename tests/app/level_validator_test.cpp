// The level-data check of --validate: the shipped data passes, and each fault the game cannot
// live with is reported with its file and JSON path. Faults are made in a copy of the assets
// with the bot_levels fixture's scenes, which use every prefab of the project.
#include "app/level_tools/level_validator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/runners/app_runner.h"
#include "app_fixture.h"

namespace {

using Json = nlohmann::ordered_json;
using sd_test::AssetCopy;

// Damages one thing at a time in a copy of the assets, runs LevelValidator::check over it and
// looks through the lines it returns, one for each problem or warning. The undamaged data must
// give no line at all, which is what makes a line found after the damage count as proof. Small
// helpers find components and children in the prefab JSON by type or name, so the edits seldom
// rely on positions. The last test goes through the --validate command instead and checks its
// output and exit code.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The component types are registered first because check is called directly here and not through a
// run of the app. The empty list asks for everything under the copy's root.
std::vector<std::string> checkAll(const AssetCopy& assets) {
  app::AppRunner::registerTypes();
  return app::LevelValidator::check({}, assets.root().string());
}

std::size_t componentIndex(const Json& object, const std::string& type) {
  for (std::size_t i = 0; i < object["components"].size(); ++i)
    if (object["components"][i]["type"] == type) return i;
  // A missing type marks the test as failed but still returns a usable index, as the function must
  // return something.
  ADD_FAILURE() << "no " << type;
  return 0;
}

// Returns a reference into the document, so calls can be nested to walk down the tree and a change
// to the result changes the file's JSON. If the child is missing, the object itself comes back and
// the test is marked as failed.
Json& childNamed(Json& object, const std::string& name) {
  for (Json& c : object["children"])
    if (c["name"] == name) return c;
  ADD_FAILURE() << "no child " << name;
  return object;
}

void eraseChild(Json& object, const std::string& name) {
  Json& list = object["children"];
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i]["name"] == name) {
      list.erase(i);
      // Leaves at once: erasing has shifted the later children, and only the first with this name
      // is meant to go.
      return;
    }
  ADD_FAILURE() << "no child " << name;
}

TEST(LevelValidator, TheShippedDataHasNoProblem) {
  app::AppRunner::registerTypes();
  // Comparing the joined lines with an empty text, rather than counting them, prints every problem
  // when the test fails.
  EXPECT_EQ(joined(app::LevelValidator::check({})), "");
}

TEST(LevelValidator, TheFixtureBuildHasNoProblem) {
  AssetCopy assets("bot_levels");
  EXPECT_EQ(joined(checkAll(assets)), "");
}

TEST(LevelValidator, EachFaultIsReportedWithItsFileAndPath) {
  const std::string player = "prefabs/player/player.json";
  // The index is looked up in an undamaged copy because reported paths name components by
  // position. Adding a component before this one in the player prefab then needs no change here.
  const std::size_t si = componentIndex(AssetCopy().read(player)["prefab"], "PlayerStackController");
  // With index 3, for example, this gives "/prefab/components/3".
  const std::string stackAt = "/prefab/components/" + std::to_string(si);
  // Each row names a way to break the copy and the line that must come of it. Rows whose text
  // holds "warning:" show that warnings come back in the same list as problems. The functions may
  // capture player and si by reference, since they run before this test returns.
  const struct {
    const char* name;
    std::function<void(const AssetCopy&)> breakIt;
    std::string file;  // the line starts with it
    std::string where;  // ": at <path>: <message start>"
  } cases[] = {
      {"box smaller than its capacity",
       [&](const AssetCopy& a) { a.edit(player, [si](Json& p) { p["prefab"]["components"][si]["_stackBoxCapacity"] = 12; }); },
       player, stackAt + "/_stackBoxCapacity: warning: _stackBoxCapacity is 12 but the box \"StackBox\" (_stackHolder) has 10 slots"},
      {"a brush model short",
       [&](const AssetCopy& a) {
         // Removes the sixth model, index 5, so five are left for six brush levels.
         a.edit(player, [](Json& p) { childNamed(childNamed(p["prefab"], "RightHand"), "BrushGroup")["children"].erase(5); });
       },
       player, stackAt + ": EvolutionSteps gives 6 brush levels (evolution indices 0..5) but the brush group \"BrushGroup\" has 5 brush models"},
      {"thresholds that do not rise",
       [&](const AssetCopy& a) { a.edit(player, [si](Json& p) { p["prefab"]["components"][si]["EvolutionSteps"] = {3, 3, 36}; }); },
       player, stackAt + "/EvolutionSteps: EvolutionSteps must rise: 3 follows 3"},
      {"a bullet template short", [](const AssetCopy& a) { a.remove("resources/bullets/bullet_6.json"); }, player,
       stackAt + ": warning: 6 brush levels need a bullet template each, but resources/ holds 5"},
      {"paint entry without exit marker",
       [](const AssetCopy& a) { a.edit("prefabs/pickups/paint_area.json", [](Json& p) { eraseChild(childNamed(p["prefab"], "Entry"), "Exit Marker"); }); },
       "prefabs/pickups/paint_area.json", "/prefab/children/0/components/1: the paint entry \"Entry\" has no exit marker"},
      {"paint surface off the paintable layer",
       [](const AssetCopy& a) {
         // Changes only the layer and leaves the surface in place, so the check has to compare the
         // layer and not just find the child.
         a.edit("prefabs/pickups/paint_area.json", [](Json& p) { childNamed(childNamed(p["prefab"], "Entry"), "Paint Surface")["layer"] = 0; });
       },
       "prefabs/pickups/paint_area.json", "/prefab/children/0/children/0: the paint surface \"Paint Surface\" of the paint entry \"Entry\" is on layer 0, not 13"},
      {"finish without the 39th contact",
       [](const AssetCopy& a) { a.edit("prefabs/finish/finish.json", [](Json& p) { eraseChild(p["prefab"], "FinishEnd"); }); },
       "prefabs/finish/finish.json", "/prefab/components/1/_spawnFinishGround: the finish gives 38 finish-ground contacts"},
      {"HUD reference left out",
       [](const AssetCopy& a) { a.edit("prefabs/ui/hud.json", [](Json& p) { p["prefab"]["components"][2].erase("_levelText"); }); },
       "prefabs/ui/hud.json", "/prefab/components/2: InGameUIManager._levelText is not set"},
      {"end-screen reference cleared by a scene",
       [](const AssetCopy& a) {
         // The prefab stays intact and one scene sets the reference to null, so the fault must be
         // reported in the scene's file, at the path of the override.
         a.edit("scenes/bot_level_3.json", [](Json& s) {
           for (Json& o : s["scene"]["objects"])
             if (o.value("id", "") == "end_screen")
               o["overrides"] = Json::array({{{"component", "EndGameUIManager"}, {"fields", {{"_restartButton", nullptr}}}}});
         });
       },
       "scenes/bot_level_3.json", "/overrides/0/fields/_restartButton: EndGameUIManager._restartButton is not set"},
      {"build list too short",
       [](const AssetCopy& a) { a.edit("build.json", [](Json& b) { while (b["scenes"].size() > 5) b["scenes"].erase(b["scenes"].size() - 1); }); },
       "build.json", "at /scenes: warning: the build lists 5 scenes; it needs at least 6"},
      {"no Additive Scene",
       [](const AssetCopy& a) { a.edit("scenes/bot_additive.json", [](Json& s) { s["scene"]["name"] = "Shared Scene"; }); },
       "build.json", "at /scenes: no scene of the build is named \"Additive Scene\""},
      {"a field of the wrong type (the engine's check)",
       [&](const AssetCopy& a) { a.edit(player, [si](Json& p) { p["prefab"]["components"][si]["_stackBoxCapacity"] = "ten"; }); },
       player, stackAt + "/_stackBoxCapacity: expected a whole number"},
      {"a reference that does not resolve (the engine's check)",
       [&](const AssetCopy& a) { a.edit(player, [si](Json& p) { p["prefab"]["components"][si]["_stackHolder"] = {{"ref", "nope"}}; }); },
       player, stackAt + "/_stackHolder: no object with id \"nope\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new copy for each row, so that damage from one cannot hide or cause a report in the next.
    AssetCopy assets("bot_levels");
    c.breakIt(assets);
    const std::vector<std::string> lines = checkAll(assets);
    bool found = false;
    // One matching line is enough, as a single fault may bring further reports with it. The file
    // must open the line, while the path and message may stand anywhere in it.
    for (const std::string& line : lines)
      found = found || (line.rfind(c.file + ":", 0) == 0 && line.find(c.where) != std::string::npos);
    // Prints what was wanted and every line that came, so a reworded message can be told from a
    // missing report.
    EXPECT_TRUE(found) << "want " << c.file << " ..." << c.where << "\ngot:\n" << joined(lines);
  }
}

TEST(LevelValidator, TheCommandPrintsEveryProblemAndExitsOne) {
  AssetCopy assets("bot_levels");
  assets.edit("prefabs/ui/hud.json", [](Json& p) {
    // Two fields are removed so that the command has to go on after the first problem; the total
    // it prints must be 2.
    p["prefab"]["components"][2].erase("_levelText");
    p["prefab"]["components"][2].erase("_playerMoney");
  });
  const sd_test::AppOutcome o = sd_test::runApp({"--validate"});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.err.find("InGameUIManager._levelText is not set"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("InGameUIManager._playerMoney is not set"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("swatch-dash: 2 problems in the level data"), std::string::npos) << o.err;
  // Named files: the scene that uses the HUD reaches the fault; a file on its own is checked too.
  const sd_test::AppOutcome one = sd_test::runApp({"--validate", "scenes/bot_level_1.json"});
  EXPECT_EQ(one.code, 1);
  // Only the scene was named, yet the fault is in the prefab, so the check must follow the scene
  // to the files it uses and report the file that holds the fault.
  EXPECT_NE(one.err.find("prefabs/ui/hud.json:"), std::string::npos) << one.err;
}

}  // namespace
