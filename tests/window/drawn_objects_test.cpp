// The drawers' one walk of the world lists, kind by kind, what World::findAll lists, in its order:
// on a hand-made world with the cases that matter (a subtree switched off, a disabled component,
// a subclass, two kinds on one object) and on the largest shipped level with its added scenes.
#if SD_HAVE_SDL
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/world.h"
#include "platform/fx/bone_spring.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/fx/paint_canvas.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/skinned_mesh_renderer.h"
#include "platform/sdl/drawn_objects.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text_mesh.h"
#include "support/build_session.h"

namespace {

using namespace engine;

void expectAsFindAll(const World& world) {
  DrawnObjects drawn;
  for (int pass = 0; pass < 2; ++pass) {  // the second from the kinds already worked out
    drawn.collect(world);
    EXPECT_EQ(drawn.renderers, world.findAll<Renderer>());
    EXPECT_EQ(drawn.paintCanvases, world.findAll<PaintCanvas>());
    EXPECT_EQ(drawn.labels, world.findAll<TextMesh>());
    EXPECT_EQ(drawn.particleSystems, world.findAll<ParticleSystem>());
    EXPECT_EQ(drawn.boneSprings, world.findAll<BoneSpring>());
    EXPECT_EQ(drawn.canvases, world.findAll<Canvas>());
    EXPECT_EQ(drawn.buttons, world.findAll<Button>());
  }
}

TEST(DrawnObjects, ListWhatFindAllListsInItsOrder) {
  World world;
  GameObject* root = world.createObject("Root");
  root->addComponent<MeshRenderer>();
  root->addComponent<ParticleSystem>();
  GameObject* body = world.createObject("Body", root);
  body->addComponent<SkinnedMeshRenderer>();
  body->addComponent<BoneSpring>();
  body->addComponent<MeshRenderer>()->setEnabled(false);  // listed: the drawers skip it themselves
  GameObject* off = world.createObject("Off", root);
  off->addComponent<MeshRenderer>();
  world.createObject("Under the off one", off)->addComponent<TextMesh>();
  off->setActive(false);
  world.createObject("Wall", root)->addComponent<PaintCanvas>();
  GameObject* ui = world.createObject("Canvas");
  ui->addComponent<Canvas>();
  GameObject* button = world.createObject("Button", ui);
  button->addComponent<Button>();
  button->addComponent<Canvas>();
  world.createObject("Label")->addComponent<TextMesh>();
  expectAsFindAll(world);
  ASSERT_EQ(world.findAll<Renderer>().size(), 3u) << "the fixture holds what it means to";
}

TEST(DrawnObjects, ListWhatFindAllListsOnTheLargestLevel) {
  sd_test::BuildSession session({{}, nlohmann::json{{"LastSceneIndex", 21}}, {}});
  ASSERT_TRUE(session.booted());
  ASSERT_TRUE(session.run(30));
  ASSERT_GT(session.world().findAll<Renderer>().size(), 100u);
  expectAsFindAll(session.world());
}

}  // namespace
#endif
