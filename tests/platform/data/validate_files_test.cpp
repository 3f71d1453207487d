// Checking level files without a World, as the --validate command does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/data/loader_test_types.h"
#include "platform/data/temp_asset_folder.h"
#include "platform/data/validate_files.h"

namespace {

using engine::validateFiles;

// Each test gets its own temporary asset folder holding a copy of the "level" fixture, writes
// further files into it and calls validateFiles with a list of files and the asset root. An empty
// list means the whole folder. The result is a plain vector of problem lines, so comparing it with
// the expected vector checks text, order and the absence of extra reports at once. A problem reads
// file:line:column, then the JSON path, then the message.
class ValidateFiles : public testing::Test {
 protected:
  void SetUp() override {
    sd_test::registerLoaderTestTypes();
    assets_.copyFixture("level");
  }
  sd_test::TempAssetFolder assets_;
};

TEST_F(ValidateFiles, TheFixtureFolderIsSound) { EXPECT_EQ(validateFiles({}, assets_.root()), std::vector<std::string>{}); }

// Both boot.json and uses_bad.json instance the broken prefab, yet it is expected once and under
// its own name, with no line for either user.
TEST_F(ValidateFiles, TheWholeFolderReportsEachProblemOnce) {
  // A broken prefab used by a listed scene and by a resource, a scene outside the build list,
  // and an asset nothing uses.
  assets_.write("prefabs/bad.json", "{\"prefab\": {\"name\": \"Bad\", \"layer\": -1}}");
  assets_.write("scenes/boot.json", R"({"scene": {"name": "Boot", "objects": [{"instance": "prefabs/bad.json"}]}})");
  assets_.write("resources/uses_bad.json", R"({"prefab": {"name": "U", "children": [{"instance": "prefabs/bad.json"}]}})");
  assets_.write("scenes/draft.json", R"({"scene": {"name": "Draft", "objects": [{"name": 5}]}})");
  assets_.write("materials/odd.json", R"({"asset": {"type": "Plasma"}})");
  assets_.write("notes.json", R"({"todo": []})");
  assets_.write("project/layers.json", R"({"layers": {"0": "Default"}})");  // not level data
  // The order matters: the prefab reached through the listed scene comes first, then the remaining
  // files by path. The column is where the bad value starts: in bad.json the -1 is the 37th
  // character.
  std::vector<std::string> expected = {
      "prefabs/bad.json:1:37: at /prefab/layer: a layer is a whole number from 0 to 31",
      "materials/odd.json:1:20: at /asset/type: unknown asset type \"Plasma\"",
      "notes.json:1:1: at /: expected a scene {\"scene\": {\"name\": \"...\", \"objects\": [...]}}, a prefab "
      "{\"prefab\": {\"name\": \"...\", ...}} or an asset {\"asset\": {\"type\": \"...\", ...}}",
      "scenes/draft.json:1:50: at /scene/objects/0/name: expected the object's name as a string",
  };
  EXPECT_EQ(validateFiles({}, assets_.root()), expected);
}

TEST_F(ValidateFiles, NamedFilesAreCheckedWhereverTheyAre) {
  sd_test::TempAssetFolder elsewhere;
  // The file lies outside the asset folder but its instances are still looked up under the asset
  // root: bottle.json is found there and only nope.json is reported.
  elsewhere.write("loose.json", R"({"prefab": {"name": "Loose", "children": [{"instance": "prefabs/bottle.json"}, {"instance": "prefabs/nope.json"}]}})");
  const std::string loose = (elsewhere.path() / "loose.json").string();
  const std::string missing = (assets_.path() / "scenes/none.json").string();
  assets_.write("prefabs/sd_broken.json", R"({"prefab": {"name": "Broken", "active": 1}})");
  std::vector<std::string> problems = validateFiles(
      {(assets_.path() / "scenes/level_01.json").string(), loose, missing, (assets_.path() / "build.json").string(),
       "prefabs/crate.json", "prefabs/sd_broken.json"},  // the last two: paths in the asset folder
      assets_.root());
  // Problems follow the order of the arguments. A file under the root is named relative to it even
  // when given as a full path, while the loose file keeps its full path. A file that cannot be
  // read is placed at 1:1.
  std::vector<std::string> expected = {
      loose + ":1:93: at /prefab/children/1/instance: cannot read prefab file \"prefabs/nope.json\": no such file",
      "scenes/none.json:1:1: at /: cannot read level file \"scenes/none.json\": no such file",
      "prefabs/sd_broken.json:1:41: at /prefab/active: expected true or false",
  };
  EXPECT_EQ(problems, expected);
}

TEST_F(ValidateFiles, ABuildListIsCheckedWithEveryScene) {
  // Only build.json is passed below, so this error can surface only by following the build list to
  // its scenes.
  assets_.write("scenes/additive.json", R"({"scene": {"name": "Additive Scene", "objects": [{"name": "M", "components": [{"type": "Nope"}]}]}})");
  std::vector<std::string> expected = {
      "scenes/additive.json:1:88: at /scene/objects/0/components/0/type: unknown component type \"Nope\""};
  EXPECT_EQ(validateFiles({(assets_.path() / "build.json").string()}, assets_.root()), expected);
}

}  // namespace
