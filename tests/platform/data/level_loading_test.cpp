// Scenes and prefabs read from the fixture asset folder: objects, transforms, every kind of
// field, references, prefab instances with overrides and additions, spawning, the build list
// and the resource store.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/data/asset_database.h"
#include "platform/data/json_scene_source.h"
#include "platform/data/loader_test_types.h"
#include "platform/data/temp_asset_folder.h"

namespace {

using namespace engine;
using sd_test::TestAllFields;
using sd_test::TestBullet;
using sd_test::TestSecondBase;
using sd_test::TestTarget;

constexpr float kLoadDt = 1.0f / 60.0f;
constexpr int kLevel = 2;  // build index of scenes/level_01.json

std::vector<std::string> childNames(const GameObject* o) {
  std::vector<std::string> names;
  for (const GameObject* c : o->children()) names.push_back(c->name());
  return names;
}

std::vector<std::string> rootNames(const Scene& s) {
  std::vector<std::string> names;
  for (const GameObject* r : s.roots()) names.push_back(r->name());
  return names;
}

void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Each test gets its own folder copy, source and world, so files written by one test cannot reach
// another. Members are destroyed in reverse order: the world goes first, then the source, and the
// folder last, so the files outlive what reads them.
class LevelLoading : public testing::Test {
 protected:
  void SetUp() override {
    // The test component types must be in the registry before a file that names them is read.
    // Registering again for each test is allowed.
    sd_test::registerLoaderTestTypes();
    assets_.copyFixture("level");
    std::string error;
    source_ = JsonSceneSource::create(assets_.root(), error);
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null source.
    ASSERT_NE(source_, nullptr) << error;
    world_.setSceneSource(source_);
  }
  // Loads a build index the way the game does (at the start of the next frame).
  Scene& load(int index) {
    world_.loadScene(index);
    world_.step(kLoadDt);
    // This is an EXPECT because the function returns a reference, and gtest's ASSERT macros
    // compile only in functions that return void. After a failed load the message is reported here
    // and the test carries on with whatever scene is active.
    EXPECT_EQ(world_.lastLoadError(), "");
    return *world_.activeScene();
  }
  GameObject* find(std::string_view path) {
    // Splits at the first slash only: "Player/Hands/Left" looks up the root "Player", then hands
    // "Hands/Left" to findChild as one path. Without a slash, substr(0, npos) is the whole path
    // and the root itself is returned. An unknown root gives null.
    auto slash = path.find('/');
    GameObject* root = world_.findObject(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    return root->findChild(path.substr(slash + 1));
  }

  sd_test::TempAssetFolder assets_;
  std::shared_ptr<JsonSceneSource> source_;
  World world_;
};

TEST_F(LevelLoading, BuildListNamesScenesByTheirFiles) {
  ASSERT_EQ(source_->sceneCount(), 3);
  EXPECT_EQ(source_->sceneName(0), "Boot");
  EXPECT_EQ(source_->sceneName(1), "Additive Scene");
  EXPECT_EQ(source_->sceneName(2), "Level 1");
  EXPECT_EQ(source_->scenePath(2), "scenes/level_01.json");
  EXPECT_EQ(source_->findScene("Additive Scene"), 1);
  EXPECT_EQ(source_->findScene("Nowhere"), std::nullopt);
  EXPECT_EQ(world_.sceneCountInBuild(), 3);

  std::string error;
  // With three scenes the valid indexes are 0 to 2, so 3 is the first one past the end. A failed
  // prepare returns null and puts the reason in the error string.
  EXPECT_EQ(source_->prepare(3, error), nullptr);
  EXPECT_EQ(error, "no scene with build index 3 (the build has 3)");
}

TEST_F(LevelLoading, ObjectsKeepTheirHierarchyOrderAndTransforms) {
  Scene& scene = load(kLevel);
  EXPECT_EQ(scene.name(), "Level 1");
  EXPECT_EQ(scene.buildIndex(), kLevel);
  EXPECT_EQ(rootNames(scene), (std::vector<std::string>{"Player", "Camera", "Goal", "Bottle A", "Bottle", "Crate", "Watcher"}));

  GameObject* player = find("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->layer(), 8);
  EXPECT_EQ(childNames(player), (std::vector<std::string>{"Hands", "Brush"}));
  EXPECT_EQ(childNames(find("Player/Hands")), (std::vector<std::string>{"Left", "Right"}));
  // The Brush check below builds on these values: turning (0,1,0) by 90 degrees about y leaves it
  // unchanged, scale 2 makes it (0,2,0), and adding {1,2,3} gives {1,4,3}.
  expectNear(player->transform().localPosition(), {1, 2, 3});
  expectNear(player->transform().localEulerAngles(), {0, 90, 0});
  expectNear(player->transform().localScale(), {2, 2, 2});
  // A child's world position goes through its parent's rotation and scale: (0,1,0) scaled by 2.
  expectNear(find("Player/Brush")->transform().position(), {1, 4, 3});
  EXPECT_EQ(find("Camera")->layer(), 0);  // defaults: layer 0, active, unit scale
  expectNear(find("Camera")->transform().localScale(), {1, 1, 1});

  // Right is checked by its own flag, while Left is checked through its parents too, so Player and
  // Hands must also be active. The enabled flag belongs to one component: TestTarget is off while
  // TestAllFields on the same object stays on.
  EXPECT_FALSE(find("Player/Hands/Right")->activeSelf());
  EXPECT_TRUE(find("Player/Hands/Left")->activeInHierarchy());
  EXPECT_FALSE(player->getComponent<TestTarget>()->enabled());
  EXPECT_TRUE(player->getComponent<TestAllFields>()->enabled());
}

TEST_F(LevelLoading, FieldsOfEveryKindAreSetBeforeTheCreationStep) {
  load(kLevel);
  auto* f = find("Player")->getComponent<TestAllFields>();
  ASSERT_NE(f, nullptr);
  // The expected values differ from the defaults in TestAllFields (4.5 against 1.5, 7 against 3,
  // "hero" against "none"), so a field the loader skipped would show up here.
  EXPECT_FLOAT_EQ(f->_speed, 4.5f);
  EXPECT_EQ(f->_count, 7);
  EXPECT_TRUE(f->_loop);
  EXPECT_EQ(f->_label, "hero");
  expectNear(f->_offset, {1, 2, 3});
  EXPECT_EQ(f->_tint, (Color{0.25f, 0.5f, 0.75f, 1}));
  EXPECT_EQ(f->_mode, sd_test::TestMode::Run);
  // Player is the first root, so Camera and Goal come after it in the scene. These handles
  // therefore check references to objects that appear later in the order, one to a whole object
  // and one to a component on it.
  EXPECT_EQ(f->_follow.get(), find("Camera"));
  EXPECT_EQ(f->_target.get(), find("Goal")->getComponent<TestTarget>());
  ASSERT_NE(f->_spawn, nullptr);
  EXPECT_EQ(f->_spawn->name(), "Bottle");
  ASSERT_NE(f->_material, nullptr);
  EXPECT_EQ(f->_material->path(), "materials/red.json");
  EXPECT_EQ(f->_material->color, (Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(f->_material->strength, 0.8f);
  // The material's fallback is itself an asset, so this follows a reference from one asset to
  // another. Strength 0.8 is not above 1, so the material would be valid without a fallback as
  // well.
  ASSERT_NE(f->_material->fallback, nullptr);
  EXPECT_EQ(f->_material->fallback->color, (Color{0.5f, 0.5f, 0.5f, 1}));
  ASSERT_EQ(f->_waypoints.size(), 3u);
  EXPECT_EQ(f->_waypoints[0].get(), find("Goal"));
  EXPECT_EQ(f->_waypoints[1].get(), find("Camera"));
  // An empty reference keeps its place in the list: the size is 3, and the last handle resolves to
  // null instead of being dropped.
  EXPECT_EQ(f->_waypoints[2].get(), nullptr);
  EXPECT_EQ(f->_steps, (std::vector<float>{0.5f, 1, 2}));
  // These two members record what the component saw in its creation step. Had the loader filled
  // the fields after that step, speedAtAwake would hold the default 1.5 and followSetAtAwake would
  // be false.
  EXPECT_FLOAT_EQ(f->speedAtAwake, 4.5f);
  EXPECT_TRUE(f->followSetAtAwake);

  // Keys a file leaves out keep the defaults written beside the fields.
  auto* watcher = find("Watcher")->getComponent<TestAllFields>();
  EXPECT_FLOAT_EQ(watcher->_speed, 1.5f);
  EXPECT_EQ(watcher->_label, "none");
  expectNear(watcher->_offset, {0, 1, 0});
  EXPECT_EQ(watcher->_material, nullptr);
}

TEST_F(LevelLoading, FieldsOfATypeWhoseComponentBaseIsNotFirstLandOnTheirMembers) {
  load(kLevel);
  auto* c = find("Player")->getComponent<TestSecondBase>();
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->value, 6.5f);
  EXPECT_EQ(c->word, "six");
  // The mixin is the first base and 7 is its own default. A write that used the Component address
  // without the base offset could land in the mixin's part of the object, which this would help to
  // reveal.
  EXPECT_EQ(c->mixinValue, 7);
}

TEST_F(LevelLoading, InstancesTakeRootAndChildOverridesAndExtraChildren) {
  load(kLevel);
  GameObject* a = find("Bottle A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->layer(), 11);
  expectNear(a->transform().localPosition(), {0, 0, 20});
  EXPECT_EQ(childNames(a), (std::vector<std::string>{"Mesh"}));
  // Liquid belongs to the prefab and Cap is added by the scene. The addition goes under a nested
  // child, not the instance's root, and comes after the children already there.
  EXPECT_EQ(childNames(a->findChild("Mesh")), (std::vector<std::string>{"Liquid", "Cap"}));
  expectNear(a->findChild("Mesh")->transform().localPosition(), {0, 0.5f, 0});

  auto* fields = a->getComponent<TestAllFields>();
  EXPECT_FLOAT_EQ(fields->_speed, 9);                                   // root override
  EXPECT_EQ(fields->_target.get(), find("Goal")->getComponent<TestTarget>());  // override to a scene object
  EXPECT_EQ(fields->_follow.get(), a->findChild("Mesh/Liquid"));       // the prefab's own reference
  EXPECT_EQ(a->findChild("Mesh/Liquid")->getComponent<TestTarget>()->hits, 42);  // child override
  EXPECT_EQ(a->getComponent<TestTarget>()->hits, 1);
  EXPECT_EQ(a->findChild("Mesh/Cap")->getComponent<TestTarget>()->hits, 3);

  // The other instance of the same prefab keeps the prefab's values and points inside itself.
  GameObject* b = find("Bottle");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->layer(), 10);
  auto* bf = b->getComponent<TestAllFields>();
  EXPECT_FLOAT_EQ(bf->_speed, 1.5f);
  EXPECT_EQ(bf->_target.get(), b->getComponent<TestTarget>());
  EXPECT_EQ(bf->_follow.get(), b->findChild("Mesh/Liquid"));
  EXPECT_EQ(b->findChild("Mesh/Liquid")->getComponent<TestTarget>()->hits, 2);
  EXPECT_EQ(bf->_material, fields->_material);  // one asset, shared

  // "instanceId/innerId" reaches inside an instance; an added child's id is the scene's own.
  auto* watcher = find("Watcher")->getComponent<TestAllFields>();
  EXPECT_EQ(watcher->_follow.get(), b->findChild("Mesh/Liquid"));
  EXPECT_EQ(watcher->_target.get(), a->findChild("Mesh/Cap")->getComponent<TestTarget>());
}

TEST_F(LevelLoading, PrefabsNestInstancesOfOtherPrefabs) {
  load(kLevel);
  GameObject* crate = find("Crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(childNames(crate), (std::vector<std::string>{"Inner Bottle"}));
  GameObject* inner = crate->findChild("Inner Bottle");
  expectNear(inner->transform().localPosition(), {0, 1, 0});
  auto* cf = crate->getComponent<TestAllFields>();
  // The crate's field reaches through the nested instance to its Liquid, and the next line checks
  // that the inner bottle's own reference finds the same object. Both must survive the second
  // level of nesting.
  EXPECT_EQ(cf->_follow.get(), inner->findChild("Mesh/Liquid"));
  EXPECT_EQ(inner->getComponent<TestAllFields>()->_follow.get(), inner->findChild("Mesh/Liquid"));
  ASSERT_NE(cf->_spawn, nullptr);
  // The template is asked about its root's components by registered type name, without creating an
  // object. One name that is present and one that is absent are checked, so a constant answer
  // would fail.
  EXPECT_TRUE(cf->_spawn->rootHasComponent("TestAllFields"));
  EXPECT_FALSE(cf->_spawn->rootHasComponent("TestBullet"));
}

TEST_F(LevelLoading, APrefabSpawnedTwiceGivesIndependentCopiesPointingInsideThemselves) {
  LoadProblems problems;
  std::shared_ptr<const PreparedTemplate> bottle = source_->assets().prefab("prefabs/bottle.json", problems);
  ASSERT_NE(bottle, nullptr) << problems.text();
  // No scene is loaded in this test: the template comes straight from the database and the copies
  // are made directly in the world. Their fields are checked without a step in between, because
  // creation has already run when instantiate returns.
  GameObject* one = world_.instantiate(*bottle, Vec3{0, 0, 1}, Quat::identity());
  GameObject* two = world_.instantiate(*bottle, Vec3{0, 0, 2}, Quat::identity());
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  ASSERT_NE(one, two);
  for (GameObject* copy : {one, two}) {
    auto* f = copy->getComponent<TestAllFields>();
    EXPECT_EQ(f->_follow.get(), copy->findChild("Mesh/Liquid"));
    EXPECT_EQ(f->_target.get(), copy->getComponent<TestTarget>());
    ASSERT_EQ(f->_waypoints.size(), 2u);
    // References inside a list must be redirected for each copy just like single fields. A list
    // shared with the template or the other copy would point outside this one.
    EXPECT_EQ(f->_waypoints[0].get(), copy->findChild("Mesh"));
    EXPECT_EQ(f->_waypoints[1].get(), copy->findChild("Mesh/Liquid"));
    EXPECT_TRUE(f->followSetAtAwake);  // creation ran with the fields in place
  }
  // Changes the root and a nested child of the first copy, then expects the second to keep the
  // prefab's 1.5 and 2. This would fail if the copies shared component data.
  one->getComponent<TestAllFields>()->_speed = 99;
  one->findChild("Mesh/Liquid")->getComponent<TestTarget>()->hits = 99;
  EXPECT_FLOAT_EQ(two->getComponent<TestAllFields>()->_speed, 1.5f);
  EXPECT_EQ(two->findChild("Mesh/Liquid")->getComponent<TestTarget>()->hits, 2);
  expectNear(two->transform().position(), {0, 0, 2});

  world_.destroy(one);
  world_.step(kLoadDt);
  // The first copy has been destroyed and a step has passed. The second copy's handle must still
  // resolve, which it could not do if it had been bound to the first copy's Liquid.
  EXPECT_EQ(two->getComponent<TestAllFields>()->_follow.get(), two->findChild("Mesh/Liquid"));
}

TEST_F(LevelLoading, EachFileIsReadOnceHoweverOftenItIsUsed) {
  AssetDatabase& db = source_->assets();
  // Opening the source may already have parsed files, so the test counts the difference from here
  // and not the total.
  const int before = db.filesParsed();
  load(kLevel);
  // level_01, bottle (three instances, a reference and the crate), crate, red, grey.
  EXPECT_EQ(db.filesParsed() - before, 5);
  load(0);
  load(kLevel);
  EXPECT_EQ(db.filesParsed() - before, 6);  // boot once more; the level and its prefabs come from the cache
  // Every spelling of the same file is the same file.
  LoadProblems problems;
  // The comparison in the loop is between pointers, so each spelling must lead to the cached
  // template itself and not to an equal copy. For example, "scenes/../prefabs/bottle.json" has to
  // reduce to "prefabs/bottle.json". The unchanged count of 6 confirms that no spelling caused
  // another read.
  const auto bottle = db.prefab("prefabs/bottle.json", problems);
  for (const char* spelling : {"prefabs/./bottle.json", "prefabs//bottle.json", "./prefabs/bottle.json",
                               "scenes/../prefabs/bottle.json", "prefabs/x/../bottle.json"})
    EXPECT_EQ(db.prefab(spelling, problems), bottle) << spelling;
  EXPECT_EQ(problems.lines(), std::vector<std::string>{});
  EXPECT_EQ(db.filesParsed() - before, 6);
}

TEST_F(LevelLoading, PrefabsMayReferToThemselvesAndToEachOther) {
  // A splitter spawns copies of itself; ping and pong spawn each other. References, not instances.
  assets_.write("prefabs/splitter.json", R"({"prefab": {"name": "Splitter", "components": [{"type": "TestAllFields", "_spawn": {"prefab": "prefabs/splitter.json"}}]}})");
  assets_.write("prefabs/ping.json", R"({"prefab": {"name": "Ping", "components": [{"type": "TestAllFields", "_spawn": {"prefab": "prefabs/pong.json"}}]}})");
  assets_.write("prefabs/pong.json", R"({"prefab": {"name": "Pong", "components": [{"type": "TestAllFields", "_spawn": {"prefab": "prefabs/ping.json"}}]}})");
  // Weak pointers watch the templates without keeping them alive. They sit outside the block so
  // they can be asked after the world, the database and the strong references inside it are gone.
  std::weak_ptr<const Template> splitterLeft;
  std::weak_ptr<const Template> pongLeft;
  {
    AssetDatabase db(assets_.root());
    World world;
    LoadProblems problems;
    auto splitter = db.prefab("prefabs/splitter.json", problems);
    auto ping = db.prefab("prefabs/ping.json", problems);
    ASSERT_TRUE(splitter && ping) << problems.text();
    GameObject* s = world.instantiate(*splitter);
    // The reference a splitter holds to itself must be the same template the database returned,
    // not a second copy. Spawning through it then works like spawning from the database.
    EXPECT_EQ(s->getComponent<TestAllFields>()->_spawn, splitter);
    GameObject* child = world.instantiate(*s->getComponent<TestAllFields>()->_spawn);
    EXPECT_EQ(child->name(), "Splitter");
    GameObject* p = world.instantiate(*ping);
    TemplateRef pong = p->getComponent<TestAllFields>()->_spawn;
    ASSERT_NE(pong, nullptr);
    EXPECT_EQ(pong->name(), "Pong");
    // Following ping to pong and back must end at the original ping template, which closes the
    // loop on one pair of objects.
    EXPECT_EQ(world.instantiate(*pong)->getComponent<TestAllFields>()->_spawn, ping);
    splitterLeft = splitter;
    pongLeft = pong;
  }
  // The loops of references do not keep them alive once the world and the database are gone.
  EXPECT_TRUE(splitterLeft.expired());
  EXPECT_TRUE(pongLeft.expired());
}

TEST_F(LevelLoading, AdditiveScenesJoinByName) {
  load(0);
  // The request names the scene, and the step after it carries out the load. The scene that was
  // running stays first, and the new one is appended at position 1.
  world_.loadSceneAdditive("Additive Scene");
  world_.step(kLoadDt);
  ASSERT_EQ(world_.loadedScenes().size(), 2u);
  EXPECT_EQ(world_.loadedScenes()[1]->name(), "Additive Scene");
  EXPECT_EQ(world_.loadedScenes()[1]->buildIndex(), 1);
  EXPECT_NE(world_.findObject("Boot Root"), nullptr);
  EXPECT_NE(world_.findObject("Managers"), nullptr);
}

TEST_F(LevelLoading, ResourcesAreEveryPrefabUnderResourcesInPathOrder) {
  std::string error;
  ASSERT_TRUE(source_->loadResources(world_.resources(), error)) << error;
  EXPECT_EQ(world_.resources().size(), 3u);
  ASSERT_NE(world_.resources().find("fx/splash"), nullptr);
  // Picks the stored templates whose root has a TestBullet: two of the three entries. They keep
  // the store's path order, so code that chooses a bullet by position relies on the file names.
  std::vector<TemplateRef> bullets = world_.resources().loadAll("TestBullet");
  ASSERT_EQ(bullets.size(), 2u);
  EXPECT_EQ(bullets[0]->name(), "Bullet 1");
  EXPECT_EQ(bullets[1]->name(), "Bullet 2");
  GameObject* shot = world_.instantiate(*bullets[1], Vec3{0, 0, 5}, Quat::identity());
  EXPECT_EQ(shot->layer(), 17);
  EXPECT_EQ(shot->getComponent<TestBullet>()->level, 2);
}

TEST_F(LevelLoading, AFailedLoadLeavesTheRunningSceneUntouched) {
  assets_.write("scenes/broken.json", "{\"scene\": {\"name\": \"Broken\", \"objects\": [\n  {\"name\": \"A\", \"layer\": \"high\"}\n]}}");
  assets_.write("build.json", R"({"scenes": ["scenes/boot.json", "scenes/additive.json", "scenes/level_01.json", "scenes/broken.json"]})");
  std::string error;
  // The fixture's source was created before build.json was rewritten, so a new one is made for the
  // list of four scenes. Creating it succeeds although broken.json has a bad layer.
  auto source = JsonSceneSource::create(assets_.root(), error);
  ASSERT_NE(source, nullptr) << error;
  world_.setSceneSource(source);
  load(kLevel);
  GameObject* player = find("Player");
  const std::size_t objects = world_.liveObjectCount();

  // Broken only once it is being prepared: a later fault found while reading its objects.
  world_.loadScene(3);
  world_.step(kLoadDt);
  EXPECT_EQ(world_.lastLoadError(), "scenes/broken.json:2:26: at /scene/objects/0/layer: expected a whole number");
  EXPECT_EQ(world_.activeScene()->name(), "Level 1");
  EXPECT_EQ(world_.activeSceneBuildIndex(), kLevel);
  // The pointer is compared, not just the name: the player must be the same object as before the
  // failed load, not one built again. The started flag and the object count check that nothing was
  // reset or left behind.
  EXPECT_EQ(find("Player"), player);
  EXPECT_TRUE(player->getComponent<TestAllFields>()->hasStarted());
  EXPECT_EQ(world_.liveObjectCount(), objects);

  world_.loadSceneAdditive("No Such Scene");
  world_.step(kLoadDt);
  EXPECT_EQ(world_.lastLoadError(), "no scene named \"No Such Scene\" in the build");
  EXPECT_EQ(world_.loadedScenes().size(), 1u);
}

TEST_F(LevelLoading, AFailedRequestKeepsNothingAndSucceedsOnceTheFileIsMended) {
  AssetDatabase& db = source_->assets();
  // The first child is a sound prefab and the second is missing, so the request fails after some
  // work has succeeded. The error points at column 92 of user.json, where the path of the missing
  // prefab is written.
  assets_.write("prefabs/user.json", R"({"prefab": {"name": "User", "children": [{"instance": "prefabs/bottle.json"}, {"instance": "prefabs/gone.json"}]}})");
  const std::size_t cached = db.cachedCount();
  LoadProblems problems;
  EXPECT_EQ(db.prefab("prefabs/user.json", problems), nullptr);
  EXPECT_EQ(problems.text(),
            "prefabs/user.json:1:92: at /prefab/children/1/instance: cannot read prefab file \"prefabs/gone.json\": no such file");
  EXPECT_EQ(db.cachedCount(), cached);  // not even the sound bottle and material stayed half loaded

  assets_.write("prefabs/gone.json", R"({"prefab": {"name": "Back"}})");
  // A fresh problem list is used because the first still holds the earlier error. The second
  // request must read gone.json anew, so the failure may not be remembered in the cache.
  LoadProblems again;
  auto user = db.prefab("prefabs/user.json", again);
  ASSERT_NE(user, nullptr) << again.text();
  EXPECT_EQ(user->objects().size(), 5u);  // User, Bottle, Mesh, Liquid, Back
}

}  // namespace
