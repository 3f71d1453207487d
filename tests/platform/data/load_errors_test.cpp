// Malformed level files: every fault is reported, each with its file, line, column, JSON path
// and what was expected, and nothing is built from a file that has one.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/asset_database.h"
#include "platform/data/json_scene_source.h"
#include "platform/data/loader_test_types.h"
#include "platform/data/temp_asset_folder.h"

namespace {

using namespace engine;

// Sound files the broken ones lean on.
const std::pair<const char*, const char*> kSoundFiles[] = {
    {"prefabs/bottle.json", R"({"prefab": {"name": "Bottle", "components": [{"type": "TestTarget"}], "children": [{"name": "Mesh"}]}})"},
    {"materials/grey.json", R"({"asset": {"type": "TestTint", "color": [0.5, 0.5, 0.5]}})"},
    {"scenes/boot.json", R"({"scene": {"name": "Boot", "objects": []}})"},
};

// Picks the loader entry point that run() calls. The first three ask the AssetDatabase for one
// file by path, while Build goes through JsonSceneSource::open, which is given no path.
enum class Kind { Scene, Prefab, Asset, Build };

// One row of the table: the files to lay down, the call to make and the full report that must come
// back. run() and the test body treat rows alike, so a new fault needs only a new row, unless it
// has to enter the loader some other way.
struct Case {
  // Shown in failure traces and turned into the test's name, so two rows must still differ once
  // each character other than a letter or digit has become an underscore.
  const char* name;
  // Paths are relative to the asset folder. The text is a std::string rather than a char pointer
  // because the "NUL byte" row would otherwise be cut short at its zero byte.
  std::vector<std::pair<const char*, std::string>> files;
  Kind kind;
  const char* request;  // the file asked for (unused for Build)
  // The whole report in order, not a sample. A referenced file that does not exist is expected at
  // the place that names it, while a fault inside a prefab or asset that can be read is expected
  // at its place in that file.
  std::vector<std::string> expected;
};

// Loads one row in a fresh folder and a fresh database, so no row sees files or cached objects of
// another. The checks that nothing was built or cached are EXPECTs, which do not stop the
// function, so the caller still gets the lines to compare when they fail.
std::vector<std::string> run(const Case& c) {
  // Declared before the database and so destroyed after it: the files outlive the object that
  // reads them.
  sd_test::TempAssetFolder folder;
  for (const auto& [path, text] : kSoundFiles) folder.write(path, text);
  // Written after the sound files, so a row that uses the path of one of them replaces it.
  for (const auto& [path, text] : c.files) folder.write(path, text);
  AssetDatabase db(folder.root());
  LoadProblems problems;
  bool built = false;
  switch (c.kind) {
    case Kind::Scene: built = db.scene(c.request, problems) != nullptr; break;
    case Kind::Prefab: built = db.prefab(c.request, problems) != nullptr; break;
    case Kind::Asset: built = db.asset(c.request, problems) != nullptr; break;
    case Kind::Build: {
      // The database is a local variable, so the shared_ptr gets a deleter that does nothing; the
      // default one would call delete on a stack object. The source goes at the end of this block,
      // before the database does.
      JsonSceneSource source(std::shared_ptr<AssetDatabase>(&db, [](AssetDatabase*) {}));
      built = source.open(problems);
      // A failed open must leave no scenes listed, even in the "entries" row, where
      // scenes/boot.json is sound. If open succeeds, the count is compared with itself and the
      // failure comes from the check on built below.
      EXPECT_EQ(source.sceneCount(), built ? source.sceneCount() : 0);
      break;
    }
  }
  EXPECT_FALSE(built) << c.name;
  // Sound files count too: the override rows need prefabs/bottle.json to look up its children, and
  // it must not stay cached when the scene that uses it fails.
  EXPECT_EQ(db.cachedCount(), 0u) << c.name;
  return problems.lines();
}

std::string scene(const std::string& objects) { return "{\"scene\": {\"name\": \"S\", \"objects\": [\n" + objects + "\n]}}"; }

// Expected positions count from 1 and point at what is wrong, the key or the value. In the
// "unknown field" row that is the key "hitz", which begins at column 55. In the "wrong value type"
// row the key "_speed" at column 58 is fine, so the report gives column 68, where "fast" begins.
// List elements add their index, counted from 0, to the path: in [1, true] the second element
// fails at _steps/1.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"syntax error",
       {{"scenes/s.json", scene("  {\"name\": \"A\"}\n  {\"name\": \"B\"}")}},
       Kind::Scene, "scenes/s.json",
       {"scenes/s.json:3:3: at /scene/objects: unexpected '{', expected ',' or ']' after a list element"}},
      {"NUL byte",
       {{"scenes/s.json", scene(std::string("  {\"name\": \"A\0\"}", 16))}},
       Kind::Scene, "scenes/s.json",
       {"scenes/s.json:2:14: at /scene/objects/0/name: NUL byte in a string (the file is binary or damaged)"}},
      {"invalid UTF-8",
       {{"scenes/s.json", scene("  {\"name\": \"Caf\xE9\"}")}},
       Kind::Scene, "scenes/s.json",
       {"scenes/s.json:2:16: at /scene/objects/0/name: invalid UTF-8 (byte 0xE9) in a string"}},
      {"duplicate key",
       {{"scenes/s.json", scene("  {\"name\": \"A\", \"layer\": 1,\n   \"layer\": 2}")}},
       Kind::Scene, "scenes/s.json",
       {"scenes/s.json:3:4: at /scene/objects/0: duplicate key \"layer\" (first at line 2, column 17)"}},
      {"unknown component type",
       {{"scenes/s.json", scene("  {\"name\": \"A\", \"components\": [{\"type\": \"NoSuchThing\"}]}")}},
       Kind::Scene, "scenes/s.json",
       {"scenes/s.json:2:41: at /scene/objects/0/components/0/type: unknown component type \"NoSuchThing\""}},
      {"unknown field",
       {{"scenes/s.json", scene("  {\"name\": \"A\", \"components\": [{\"type\": \"TestTarget\", \"hitz\": 1}]}")}},
       Kind::Scene, "scenes/s.json",
       {"scenes/s.json:2:55: at /scene/objects/0/components/0/hitz: unknown field \"hitz\" for TestTarget (its fields: hits)"}},
      {"wrong value type",
       {{"scenes/s.json", scene("  {\"name\": \"A\"},\n  {\"name\": \"B\"},\n"
                                "  {\"name\": \"C\", \"components\": [{\"type\": \"TestAllFields\", \"_speed\": \"fast\"}]}")}},
       Kind::Scene, "scenes/s.json",
       {"scenes/s.json:4:68: at /scene/objects/2/components/0/_speed: expected a number"}},
      {"wrong value inside a list",
       {{"scenes/s.json", scene("  {\"name\": \"A\", \"components\": [{\"type\": \"TestAllFields\", \"_steps\": [1, true]}]}")}},
       Kind::Scene, "scenes/s.json",
       {"scenes/s.json:2:72: at /scene/objects/0/components/0/_steps/1: expected a number"}},
      {"unknown ref id",
       {{"scenes/s.json", scene("  {\"name\": \"A\", \"components\": [{\"type\": \"TestAllFields\", \"_follow\": {\"ref\": \"nobody\"}}]}")}},
       Kind::Scene, "scenes/s.json",
       {"scenes/s.json:2:69: at /scene/objects/0/components/0/_follow: no object with id \"nobody\" in this file"}},
      {"ref to an object without the component",
       {{"scenes/s.json", scene("  {\"id\": \"a\", \"name\": \"A\", \"components\": [{\"type\": \"TestAllFields\", \"_target\": {\"ref\": \"a\"}}]}")}},
       Kind::Scene, "scenes/s.json",
       {"scenes/s.json:2:80: at /scene/objects/0/components/0/_target: object \"a\" has no TestTarget"}},
      {"inner ids of an instance stay private",
       {{"prefabs/box.json", R"({"prefab": {"name": "Box", "children": [{"id": "lid", "name": "Lid"}]}})"},
        {"scenes/s.json", scene("  {\"instance\": \"prefabs/box.json\", \"id\": \"box\"},\n"
                                "  {\"name\": \"B\", \"components\": [{\"type\": \"TestAllFields\", \"_follow\": {\"ref\": \"lid\"}}]}")}},
       Kind::Scene, "scenes/s.json",
       {"scenes/s.json:3:69: at /scene/objects/1/components/0/_follow: no object with id \"lid\" in this file"}},
      {"id used twice",
       {{"scenes/s.json", scene("  {\"id\": \"a\", \"name\": \"A\"},\n  {\"id\": \"a\", \"name\": \"B\"}")}},
       Kind::Scene, "scenes/s.json",
       {"scenes/s.json:3:10: at /scene/objects/1/id: id \"a\" is used twice in this file (first at line 2, column 10)"}},
      {"missing prefab file",
       {{"scenes/s.json", scene("  {\"instance\": \"prefabs/missing.json\"}")}},
       Kind::Scene, "scenes/s.json",
       {"scenes/s.json:2:16: at /scene/objects/0/instance: cannot read prefab file \"prefabs/missing.json\": no such file"}},
      {"prefab path leaving the asset folder",
       {{"scenes/s.json", scene("  {\"instance\": \"../outside.json\"}")}},
       Kind::Scene, "scenes/s.json",
       {"scenes/s.json:2:16: at /scene/objects/0/instance: bad prefab path \"../outside.json\": the path leaves the asset folder"}},
      {"prefab cycle",
       {{"prefabs/a.json", "{\"prefab\": {\"name\": \"A\", \"children\": [\n  {\"instance\": \"prefabs/b.json\"}]}}"},
        {"prefabs/b.json", "{\"prefab\": {\"name\": \"B\", \"children\": [\n  {\"instance\": \"prefabs/a.json\"}]}}"},
        {"scenes/s.json", scene("  {\"instance\": \"prefabs/a.json\"}")}},
       Kind::Scene, "scenes/s.json",
       {"prefabs/b.json:2:16: at /prefab/children/0/instance: prefab cycle: prefabs/a.json > prefabs/b.json > prefabs/a.json"
        " (a prefab cannot contain an instance of itself)"}},
      {"override of a child that is not there",
       {{"scenes/s.json", scene("  {\"instance\": \"prefabs/bottle.json\", \"overrides\": [\n"
                                "    {\"path\": \"Mesh/Cork\", \"component\": \"TestTarget\", \"fields\": {\"hits\": 1}}]}")}},
       Kind::Scene, "scenes/s.json",
       {"scenes/s.json:3:14: at /scene/objects/0/overrides/0/path: no child \"Cork\" under \"Mesh\""}},
      {"override of a component the object lacks, and an unknown override field",
       {{"scenes/s.json", scene("  {\"instance\": \"prefabs/bottle.json\", \"overrides\": [\n"
                                "    {\"path\": \"Mesh\", \"component\": \"TestTarget\", \"fields\": {\"hits\": 1}},\n"
                                "    {\"component\": \"TestTarget\", \"fields\": {\"hitz\": 1}}]}")}},
       Kind::Scene, "scenes/s.json",
       {"scenes/s.json:3:35: at /scene/objects/0/overrides/0/component: object \"Mesh\" has no TestTarget",
        "scenes/s.json:4:44: at /scene/objects/0/overrides/1/fields/hitz: unknown field \"hitz\" for TestTarget (its fields: hits)"}},
      {"every fault of a file: objects first, then fields",
       {{"prefabs/p.json", "{\"prefab\": {\"name\": \"P\", \"layer\": 40, \"colour\": 1,\n"
                           " \"components\": [{\"type\": \"TestAllFields\", \"_count\": 2.5, \"_mode\": \"Fly\",\n"
                           "   \"_material\": {\"asset\": \"materials/none.json\"}, \"_spawn\": {\"prefab\": 3}}],\n"
                           " \"children\": [{\"layer\": 1}]}}"}},
       Kind::Prefab, "prefabs/p.json",
       {"prefabs/p.json:1:35: at /prefab/layer: a layer is a whole number from 0 to 31",
        "prefabs/p.json:1:39: at /prefab/colour: unknown key \"colour\" (an object takes id, name, layer, active, position, rotation, scale, components, children)",
        "prefabs/p.json:4:15: at /prefab/children/0: an object needs a \"name\"",
        "prefabs/p.json:2:53: at /prefab/components/0/_count: expected a whole number",
        "prefabs/p.json:2:67: at /prefab/components/0/_mode: unknown value \"Fly\"",
        "prefabs/p.json:3:17: at /prefab/components/0/_material: cannot read asset file \"materials/none.json\": no such file",
        "prefabs/p.json:3:61: at /prefab/components/0/_spawn: expected {\"prefab\": \"...\"} or null"}},
      {"faults inside a prefab are reported in the prefab's own file",
       {{"prefabs/bad.json", "{\"prefab\": {\"name\": \"Bad\",\n \"components\": [{\"type\": \"TestTarget\", \"hits\": \"many\"}]}}"},
        {"scenes/s.json", scene("  {\"instance\": \"prefabs/bad.json\"},\n  {\"instance\": \"prefabs/bad.json\"}")}},
       Kind::Scene, "scenes/s.json",
       {"prefabs/bad.json:2:48: at /prefab/components/0/hits: expected a whole number"}},
      {"asset of the wrong type and unknown asset type",
       {{"materials/odd.json", R"({"asset": {"type": "Nothing"}})"},
        {"prefabs/p.json", "{\"prefab\": {\"name\": \"P\", \"components\": [{\"type\": \"TestAllFields\",\n"
                           "  \"_material\": {\"asset\": \"materials/odd.json\"}}]}}"}},
       Kind::Prefab, "prefabs/p.json",
       {"materials/odd.json:1:20: at /asset/type: unknown asset type \"Nothing\""}},
      {"asset with an unknown field",
       {{"materials/m.json", "{\"asset\": {\"type\": \"TestTint\",\n  \"colour\": [1, 0, 0]}}"}},
       Kind::Asset, "materials/m.json",
       {"materials/m.json:2:3: at /asset/colour: unknown field \"colour\" for TestTint (its fields: color, strength, fallback)"}},
      {"asset whose fields disagree",
       {{"materials/m.json", "{\"asset\": {\"type\": \"TestTint\",\n  \"strength\": 2}}"}},
       Kind::Asset, "materials/m.json",
       {"materials/m.json:2:15: at /asset/strength: a strength above 1 needs a \"fallback\""}},
      {"asset cycle",
       {{"materials/a.json", R"({"asset": {"type": "TestTint", "fallback": {"asset": "materials/b.json"}}})"},
        {"materials/b.json", R"({"asset": {"type": "TestTint", "fallback": {"asset": "materials/a.json"}}})"}},
       Kind::Asset, "materials/a.json",
       {"materials/b.json:1:44: at /asset/fallback: asset cycle: materials/a.json > materials/b.json > materials/a.json"
        " (an asset cannot refer back to itself)"}},
      {"scene file of the wrong shape",
       {{"scenes/s.json", R"({"prefab": {"name": "P"}})"}},
       Kind::Scene, "scenes/s.json",
       {"scenes/s.json:1:2: at /prefab: unknown key \"prefab\" (expected {\"scene\": {\"name\": \"...\", \"objects\": [...]}})"}},
      {"bad build.json: syntax",
       {{"build.json", "{\"scenes\": [\"scenes/boot.json\",]}"}},
       Kind::Build, "",
       {"build.json:1:32: at /scenes/1: unexpected ']', expected a value"}},
      {"bad build.json: entries",
       {{"build.json", "{\"scenes\": [\n  \"scenes/boot.json\",\n  7,\n  \"scenes/missing.json\",\n  \"scenes/boot.json\"]}"}},
       Kind::Build, "",
       {"build.json:3:3: at /scenes/1: expected the path of a scene file, such as \"scenes/level_01.json\"",
        "build.json:4:3: at /scenes/2: cannot read scene file \"scenes/missing.json\": no such file",
        "build.json:5:3: at /scenes/3: scene name \"Boot\" is also the name of build index 0 (scenes/boot.json)"}},
      {"bad build.json: shape",
       {{"build.json", R"({"scene": ["scenes/boot.json"]})"}},
       Kind::Build, "",
       {"build.json:1:2: at /scene: unknown key \"scene\" (expected {\"scenes\": [\"scenes/boot.json\", ...]})",
        "build.json:1:1: at /: expected {\"scenes\": [\"scenes/boot.json\", ...]}"}},
      {"missing build.json",
       {},
       Kind::Build, "",
       {"build.json:1:1: at /: cannot read build list file \"build.json\": no such file"}},
  };
  return all;
}

// The parameter is an index into cases(), which both the test body and the name lambda use to find
// their row.
class LoadErrors : public testing::TestWithParam<std::size_t> {
 protected:
  // Has to run before the load: with the types unregistered, a row that uses TestTarget would
  // report an unknown component type instead of its own fault.
  void SetUp() override { sd_test::registerLoaderTestTypes(); }
};

// Checks the report twice: against the row's exact lines, then against the general form of a line.
TEST_P(LoadErrors, ReportEveryFaultWithItsPlace) {
  const Case& c = cases()[GetParam()];
  // Adds the row's name to failures raised until the end of the test, those inside run() included.
  SCOPED_TRACE(c.name);
  std::vector<std::string> lines = run(c);
  // Compares count, order and text, so an extra line fails as surely as a missing one.
  EXPECT_EQ(lines, c.expected);
  // File, line, column, then "at" and a JSON path without spaces, then a message that is not
  // empty. A fault of the whole file has the bare path "/", as in "build.json:1:1: at /: cannot
  // read ...", which fits because the part after the slash may be empty. Static, so the pattern is
  // compiled once for all rows.
  static const std::regex shape(R"(^[^:]+:[0-9]+:[0-9]+: at /[^ ]*: .+$)");
  // Tests the actual lines, so it still says something when the comparison above has failed.
  // regex_match must cover the whole line, and "." does not match a newline, so a message that
  // spans lines fails.
  for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, shape)) << line;
}

// Range leaves out its end, so the indexes run from 0 to size() - 1 and a new row is picked up
// without a change here.
INSTANTIATE_TEST_SUITE_P(Files, LoadErrors, testing::Range<std::size_t>(0, cases().size()),
                         [](const testing::TestParamInfo<std::size_t>& param) {
                           std::string name;
                           // gtest accepts only letters, digits and underscores in these names,
                           // and they must be unique. "bad build.json: syntax" becomes
                           // "bad_build_json__syntax", with one underscore for the colon and one
                           // for the space. The cast is needed because isalnum is undefined for
                           // negative char values.
                           for (char ch : std::string(cases()[param.param].name))
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

}  // namespace
