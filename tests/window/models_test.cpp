// The models the window draws in place of shapes: every shipped .glb reads, in the unit space of
// the shape it stands for; a file that cannot be read is named and its shape drawn instead; the
// land around the track is laid out the same wherever the camera comes from and stays off the track.
#if SD_HAVE_SDL
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "platform/camera/camera.h"
#include "platform/core/world.h"
#include "platform/fx/material.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/sdl/frame_drawer.h"
#include "platform/sdl/model_library.h"
#include "platform/sdl/scenery.h"
#include "support/drawing_required.h"
#include "support/player_rig.h"
#include "support/temp_data_folder.h"
#include "window/offscreen_window.h"

namespace {

using namespace engine;

std::string shipped(const std::string& name) {
  std::ifstream in(sd_test::assetRoot() + "/models/" + name + ".glb", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(Models, EveryShippedModelReadsInItsShapesUnitSpace) {
  ModelLibrary library;
  std::string warning;
  library.loadFolder(sd_test::assetRoot() + "/models", warning);
  EXPECT_EQ(warning, "");
  for (const char* name : {"runner", "bottle", "bottle_cap", "gate_panel", "gate_post", "block", "coin", "arch_post",
                           "banner", "trophy", "bucket", "tree", "bush"}) {
    SCOPED_TRACE(name);
    const Model* m = library.find(name);
    ASSERT_NE(m, nullptr);
    std::size_t vertices = 0;
    for (const ModelPart& p : m->parts) {
      EXPECT_EQ(p.triangles.size() % 3, 0u);
      vertices += p.triangles.size();
      for (const MeshVertex& v : p.triangles) EXPECT_NEAR(v.normal.length(), 1.0f, 1e-3f);
    }
    EXPECT_GT(vertices, 0u);
  }
  // Shapes stand in a unit box: a crate fills it, the figure's head and arms reach a little out.
  const Model* block = library.find("block");
  EXPECT_NEAR(block->extent.x, 0.5f, 0.01f);
  EXPECT_NEAR(block->extent.y, 0.5f, 0.01f);
  const Model* runner = library.find("runner");
  EXPECT_LT(runner->extent.y, 0.65f);
  EXPECT_LT(runner->extent.x, 1.0f);
  std::set<std::string> swinging;
  for (const ModelPart& p : runner->parts)
    if (p.swing != 0) swinging.insert(p.name);
  EXPECT_EQ(swinging, (std::set<std::string>{"leg_l", "leg_r"}));
  for (const ModelPart& p : runner->parts)
    if (p.name == "leg_l") {
      EXPECT_EQ(p.swing, 1.0f);
      EXPECT_LT(p.pivot.y, 0.0f) << "the hips, below the body's middle";
      EXPECT_LT(p.pivot.x, 0.0f) << "the left leg on the left";
    }
  // The shirt takes the body's colour (a tint, alpha 1), the skin its own (alpha 0).
  bool tinted = false, own = false;
  for (const ModelPart& p : runner->parts)
    for (const MeshVertex& v : p.triangles) (v.color[3] == 1.0f ? tinted : own) = true;
  EXPECT_TRUE(tinted && own);
}

TEST(Models, AFileThatCannotBeReadIsNamedAndTheOthersLoad) {
  const std::string good = shipped("block");
  ASSERT_FALSE(good.empty());
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {{"empty", ""},
                        {"not glTF", "hello, this is no model"},
                        {"cut short", good.substr(0, good.size() / 2)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m;
    std::string error;
    EXPECT_FALSE(ModelLibrary::parse(c.bytes, "broken.glb", m, error));
    EXPECT_NE(error.find("broken.glb"), std::string::npos) << error;
  }
  sd_test::TempDataFolder folder;
  folder.write("crate.glb", good);
  folder.write("broken.glb", "garbage");
  folder.write("notes.txt", "not a model, not read");
  ModelLibrary library;
  std::string warning;
  library.loadFolder(folder.path().string(), warning);
  EXPECT_NE(library.find("crate"), nullptr);
  EXPECT_EQ(library.find("broken"), nullptr);
  EXPECT_EQ(library.models().size(), 1u);
  EXPECT_NE(warning.find("broken.glb"), std::string::npos) << warning;
  // No folder at all: no models and nothing to say (the shapes stand in).
  ModelLibrary none;
  std::string quiet;
  none.loadFolder((folder.path() / "missing").string(), quiet);
  EXPECT_TRUE(none.models().empty());
  EXPECT_EQ(quiet, "");
}

TEST(Scenery, PropsStandOffTheTrackAndStayPutAsTheEyeMoves) {
  std::vector<Scenery::Placed> here, ahead;
  Scenery::place({0, 6, 0}, 140, here);
  Scenery::place({1.5f, 6, 37}, 140, ahead);
  ASSERT_FALSE(here.empty());
  for (const Scenery::Placed& p : here) {
    EXPECT_GE(std::fabs(p.position.x), 10.0f) << "the track and its decorations keep within 8 of the middle";
    EXPECT_GE(p.position.z, -Scenery::kBehind - Scenery::kCell);
    EXPECT_LE(p.position.z, 140 + Scenery::kCell);
    EXPECT_EQ(p.position.y, Scenery::kGroundY);
  }
  // Where both stretches overlap, the same props stand in the same places.
  int shared = 0;
  for (const Scenery::Placed& p : here)
    if (p.position.z > 37 - Scenery::kBehind + Scenery::kCell)
      for (const Scenery::Placed& q : ahead)
        if (q.position.x == p.position.x && q.position.z == p.position.z) {
          EXPECT_EQ(q.prop, p.prop);
          EXPECT_EQ(q.yaw, p.yaw);
          ++shared;
        }
  EXPECT_GT(shared, 20);
}

// A renderer that names a model the window has not got draws its shape, pixel for pixel; one
// that names a shipped model draws that instead.
TEST(ModelDrawing, AnUnknownModelDrawsTheShapeAndAKnownOneReplacesIt) {
  sd_test::OffscreenWindow window;
  if (!window.open()) SD_CANNOT_DRAW("no offscreen GLES window: " << window.error());
  FrameDrawer drawer;
  std::string error, warning;
  ASSERT_TRUE(drawer.init(error, warning)) << error;
  World world;
  world.input().setScreenSize(window.window().drawableSize());
  GameObject* eye = world.createObject("Camera");
  eye->transform().setPosition({0, 1, -6});
  eye->addComponent<Camera>();
  GameObject* o = world.createObject("Block");
  o->transform().setPosition({0, 1, 0});
  auto* r = o->addComponent<MeshRenderer>();
  r->setMesh(MeshKind::Box);
  r->setSize({2, 1.5f, 0.6f});
  auto m = std::make_shared<Material>();
  m->setColor({0.8f, 0.3f, 0.2f, 1});
  r->setSharedMaterial(m);
  const auto draw = [&] {
    world.step(1.0f / 60.0f);
    drawer.draw(world, window.window().drawableSize());
    int w = 0, h = 0;
    return window.window().readPixels(w, h);
  };
  const auto shape = draw();
  const int shapeCalls = drawer.scene().stats().draws.calls;
  r->setModel("no_such_model");
  EXPECT_EQ(draw(), shape);
  r->setModel("block");
  const auto crate = draw();
  EXPECT_NE(crate, shape);
  EXPECT_EQ(drawer.scene().stats().draws.calls, shapeCalls) << "the crate's one draw in place of the box's";
}

}  // namespace
#endif
