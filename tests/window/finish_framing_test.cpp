// The finish run's drawn view keeps the finish banner and the distance sign whole on portrait
// screens from 9:16 to 9:21: every corner of both boxes projects inside the screen, from the
// moment the runner reaches the arch until it is kFinishRun units past it (the stretch the window's
// finish picture is taken in), wherever across the track it runs. Projection only: no GL.
#if SD_HAVE_SDL
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/runners/app_runner.h"
#include "game/record/persist_data.h"
#include "platform/camera/camera.h"
#include "platform/core/world.h"
#include "platform/data/json_scene_source.h"
#include "platform/fx/renderer.h"
#include "platform/physics/layer_settings_loader.h"
#include "platform/sdl/mat4.h"
#include "platform/sdl/scene_drawer.h"
#include "player/player_controller.h"
#include "support/player_rig.h"

namespace {

using namespace engine;

constexpr float kFinishRun = 8.0f;  // units past the arch

// The eight corners of a renderer's box in the world.
std::array<Vec3, 8> corners(const Renderer& r) {
  std::array<Vec3, 8> out{};
  const Vec3 half = r.size() * 0.5f;
  for (int i = 0; i < 8; ++i)
    out[static_cast<std::size_t>(i)] = r.transform().transformPoint(
        {(i & 1 ? half.x : -half.x), (i & 2 ? half.y : -half.y), (i & 4 ? half.z : -half.z)});
  return out;
}

const Renderer* rendererNamed(World& world, const std::string& name) {
  for (Renderer* r : world.findAll<Renderer>())
    if (r->gameObject().name() == name) return r;
  return nullptr;
}

TEST(FinishFraming, TheBannerAndTheDistanceSignAreWholeFrom9By16To9By21) {
  app::AppRunner::registerTypes();
  ASSERT_EQ(installProjectLayerSettings(sd_test::assetRoot()), "");
  std::string error;
  auto build = JsonSceneSource::create(sd_test::assetRoot(), error);
  ASSERT_TRUE(build) << error;
  int index = -1;
  for (int i = 0; i < build->sceneCount(); ++i)
    if (build->scenePath(i).find("level_06") != std::string::npos) index = i;
  ASSERT_GE(index, 0);
  PersistManager<PersistData>::DropInstance();
  World world;
  world.setSceneSource(build);
  ASSERT_TRUE(build->loadResources(world.resources(), error)) << error;
  world.loadScene(index);
  ASSERT_TRUE(world.applyPendingLoad()) << world.lastLoadError();
  world.step(1.0f / 60.0f);

  Camera* finishCamera = nullptr;
  for (Camera* c : world.findAll<Camera>(true))
    if (c->gameObject().name() == "End Game Camera") finishCamera = c;
  ASSERT_NE(finishCamera, nullptr);
  const Renderer* banner = rendererNamed(world, "Banner");
  const Renderer* sign = rendererNamed(world, "Board");
  PlayerController* player = world.findAll<PlayerController>().empty() ? nullptr : world.findAll<PlayerController>()[0];
  ASSERT_TRUE(banner && sign && player);
  ASSERT_EQ(finishCamera->follow(), &player->gameObject());
  const float arch = banner->transform().position().z;

  for (const Vec2 screen : {Vec2{540, 960}, Vec2{540, 1260}, Vec2{1080, 2400}})
    for (float past = 0; past <= kFinishRun; past += 0.5f)
      for (float across : {-3.0f, 0.0f, 3.0f}) {  // steered to either side or down the middle
      Vec3 at = player->transform().position();
      at.z = arch + past;
      at.x = across;
      player->transform().setPosition(at);
      finishCamera->applyFollow();  // where play puts the camera; the drawn view may differ
      const SceneDrawer::DrawnView v = SceneDrawer::drawnView(*finishCamera, screen);
      const Mat4 viewProjection =
          Mat4::perspective(v.fieldOfView, screen.x / screen.y, finishCamera->nearPlane(), finishCamera->farPlane()) *
          Mat4::view(v.eye, v.rotation);
      for (const Renderer* r : {banner, sign})
        for (const Vec3& corner : corners(*r)) {
          const std::array<float, 4> clip = viewProjection.transform(corner);
          ASSERT_GT(clip[3], 0.0f);
          EXPECT_LE(std::fabs(clip[0] / clip[3]), 0.98f)
              << r->gameObject().name() << " cut at the side on " << screen.x << " x " << screen.y << ", " << past
              << " units past the arch, " << across << " across";
          EXPECT_LE(std::fabs(clip[1] / clip[3]), 0.98f)
              << r->gameObject().name() << " cut at the top or bottom on " << screen.x << " x " << screen.y << ", "
              << past << " units past the arch";
        }
    }
}

}  // namespace
#endif
