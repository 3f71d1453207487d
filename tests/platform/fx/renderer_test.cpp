// Renderers keep the shared material asset apart from their own tintable instance.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/world.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/fx/skinned_mesh_renderer.h"

namespace {

using namespace engine;

// A renderer draws either the shared material asset, which several renderers may point to, or its
// own instance, which the first call of material() creates from that asset. The tests build an
// asset here, give it to renderers, change colours on one side and check which side sees the
// change. Since material() creates as it reads, checks of the state without an instance use
// drawnMaterial() or hasOwnMaterial().
std::shared_ptr<Material> makeAsset(Color c) {
  auto m = std::make_shared<Material>();
  m->setPath("materials/grey.json");
  m->setColor(c);
  return m;
}

TEST(Renderer, TintingTheOwnInstanceLeavesTheSharedAssetAndOtherRenderersAlone) {
  World w;
  auto asset = makeAsset({0.5f, 0.5f, 0.5f, 1});
  auto* a = w.createObject("a")->addComponent<MeshRenderer>();
  auto* b = w.createObject("b")->addComponent<MeshRenderer>();
  a->setSharedMaterial(asset);
  b->setSharedMaterial(asset);

  // This call gives renderer a its own copy, so the red goes to the copy and the asset stays grey
  // for b.
  a->material()->setColor({1, 0, 0, 1});

  EXPECT_EQ(asset->color(), (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(a->sharedMaterial(), asset);
  EXPECT_NE(a->material(), asset);
  EXPECT_EQ(a->drawnMaterial()->color(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(b->drawnMaterial(), asset);
  EXPECT_FALSE(b->hasOwnMaterial());
  EXPECT_EQ(a->material()->path(), "materials/grey.json (Instance)");
}

TEST(Renderer, OwnInstanceIsMadeOnceAndStartsFromTheAssetAsItIsThen) {
  World w;
  auto asset = makeAsset({0.2f, 0.3f, 0.4f, 1});
  auto* r = w.createObject("r")->addComponent<SkinnedMeshRenderer>();
  r->setSharedMaterial(asset);
  const std::shared_ptr<Material> first = r->material();
  EXPECT_EQ(first->color(), asset->color());
  asset->setColor({0, 0, 0, 1});  // a later change of the asset does not reach the instance
  // Compares pointers: a second call must return the same instance, or a tint set earlier would be
  // lost.
  EXPECT_EQ(r->material(), first);
  EXPECT_EQ(r->material()->color(), (Color{0.2f, 0.3f, 0.4f, 1}));
}

TEST(Renderer, SettingTheSharedAssetDirectlyRecoloursEveryUserAndDropsTheInstance) {
  World w;
  auto grey = makeAsset({0.7f, 0.7f, 0.71f, 1});
  auto* a = w.createObject("a")->addComponent<MeshRenderer>();
  auto* b = w.createObject("b")->addComponent<MeshRenderer>();
  a->setSharedMaterial(grey);
  b->setSharedMaterial(grey);
  a->material()->setColor({0, 1, 0, 1});

  // Passing the asset it already has still drops the green instance, so the setter must not return
  // early when the pointer is unchanged.
  a->setSharedMaterial(grey);  // back to the asset
  // Changed after the instance is gone: both renderers now draw this one object, so a single call
  // turns both blue.
  grey->setColor({0, 0, 1, 1});

  EXPECT_FALSE(a->hasOwnMaterial());
  EXPECT_EQ(a->drawnMaterial()->color(), (Color{0, 0, 1, 1}));
  EXPECT_EQ(b->drawnMaterial()->color(), (Color{0, 0, 1, 1}));
}

TEST(Renderer, WithoutAnAssetTheInstanceIsAWhiteDefault) {
  World w;
  auto* r = w.createObject("r")->addComponent<MeshRenderer>();
  EXPECT_EQ(r->sharedMaterial(), nullptr);
  // Has to be checked before material() is called, since that call creates the instance and
  // drawnMaterial() is no longer null afterwards.
  EXPECT_EQ(r->drawnMaterial(), nullptr);
  EXPECT_EQ(r->material()->color(), Color::white());
  EXPECT_EQ(r->drawnMaterial(), r->material());
}

}  // namespace
