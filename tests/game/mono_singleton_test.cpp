// The scene singleton: searched only while its world's cache is empty or gone, never created.
#include "game/mono_singleton.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/world.h"
#include "platform/headless/code_scene_source.h"

namespace {

using engine::GameObject;
using engine::World;

constexpr float kSingletonDt = 1.0f / 60.0f;

struct Solo : MonoSingleton<Solo> {
  int id = 0;
};

Solo* addSolo(World& w, int id) {
  GameObject* o = w.createObject("solo " + std::to_string(id));
  auto* s = o->addComponent<Solo>();
  s->id = id;
  return s;
}

TEST(MonoSingleton, NoneFoundIsNullAndTheNextAccessSearchesAgain) {
  World w;
  EXPECT_EQ(Solo::Instance(w), nullptr);
  Solo* s = addSolo(w, 1);
  EXPECT_EQ(Solo::Instance(w), s);
  EXPECT_EQ(w.liveObjectCount(), 1u);  // never creates one
}

TEST(MonoSingleton, KeepsItsComponentUntilItIsGoneThenFindsTheNextOne) {
  World w;
  Solo* first = addSolo(w, 1);
  EXPECT_EQ(Solo::Instance(w), first);
  // Not gone, only switched off: the cache is kept, no new search finds the second one.
  Solo* second = addSolo(w, 2);
  first->gameObject().setActive(false);
  EXPECT_EQ(Solo::Instance(w), first);
  w.destroy(&first->gameObject());
  EXPECT_EQ(Solo::Instance(w), first);  // usable until the end of the frame
  w.step(kSingletonDt);
  EXPECT_EQ(Solo::Instance(w), second);
}

TEST(MonoSingleton, AfterASceneReloadFindsTheNewScenesComponent) {
  auto source = std::make_shared<engine::CodeSceneSource>();
  int made = 0;
  source->add("level", [&made](World&, GameObject* root) {
    root->addComponent<Solo>()->id = ++made;
    return root;
  });
  World w;
  w.setSceneSource(source);
  w.loadScene(0);
  ASSERT_TRUE(w.applyPendingLoad());
  Solo* old = Solo::Instance(w);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->id, 1);
  w.loadScene(0);
  w.step(kSingletonDt);
  ASSERT_NE(Solo::Instance(w), nullptr);
  EXPECT_EQ(Solo::Instance(w)->id, 2);
}

TEST(MonoSingleton, InactiveComponentsAreNotFound) {
  World w;
  Solo* hidden = addSolo(w, 1);
  hidden->gameObject().setActive(false);
  EXPECT_EQ(Solo::Instance(w), nullptr);
  hidden->gameObject().setActive(true);
  EXPECT_EQ(Solo::Instance(w), hidden);
}

// Each world keeps its own: with two alive, each answers with its own component, and the first
// world's cache still names its component after the second has gone.
TEST(MonoSingleton, TwoWorldsAliveEachAnswersWithItsOwn) {
  auto first = std::make_unique<World>();
  Solo* a = addSolo(*first, 1);
  EXPECT_EQ(Solo::Instance(*first), a);
  auto second = std::make_unique<World>();
  EXPECT_EQ(Solo::Instance(*second), nullptr);  // the second world holds none yet
  Solo* b = addSolo(*second, 2);
  EXPECT_EQ(Solo::Instance(*second), b);
  EXPECT_EQ(Solo::Instance(*first), a);
  // Switched off but alive: the first world's cache still names it after the second has gone.
  a->gameObject().setActive(false);
  second.reset();
  EXPECT_EQ(Solo::Instance(*first), a);
}

}  // namespace
