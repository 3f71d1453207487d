// Whole frames of shipped levels (world, labels, shadows, paint and the HUD) against reference
// pictures kept in tests/window/pictures, so a change to the drawing that was meant to keep the
// picture (batching, culling, draw order) shows that it did. Batched draws may change the order in
// which equal-depth or see-through pixels meet, so a few pixels may differ a little: every channel
// within kNear, and at most kFarShare of the pixels further off than that. A change meant to alter
// the picture writes the references anew from the current drawer: SD_PICTURES_WRITE=1.
#if SD_HAVE_SDL
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/runners/app_runner.h"
#include "game/record/persist_data.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_system.h"
#include "platform/core/world.h"
#include "platform/data/json_scene_source.h"
#include "platform/fx/png_file.h"
#include "platform/physics/layer_settings_loader.h"
#include "platform/sdl/frame_drawer.h"
#include "support/player_rig.h"
#include "support/png_picture.h"
#include "support/temp_data_folder.h"
#include "window/offscreen_window.h"

namespace {

using namespace engine;
using sd_test::OffscreenWindow;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kNear = 3;             // channel counts out of 255
constexpr double kFarShare = 0.004;  // of the picture's pixels

struct Shot {
  const char* scene;  // the level's file in the build
  float ahead;        // units the drawn camera is moved forward from where the level starts it
  const char* name;   // the reference picture's file name, without ".png"
};

class LevelPictures : public ::testing::TestWithParam<Shot> {
 protected:
  void SetUp() override {
    if (!window.open()) GTEST_SKIP() << "no offscreen GLES window: " << window.error();
    std::string warning;
    ASSERT_TRUE(drawer.init(error, warning)) << error;
    if (!drawer.text().ready()) GTEST_SKIP() << "no font on this machine: the references hold text";
    app::AppRunner::registerTypes();
    ASSERT_EQ(installProjectLayerSettings(sd_test::assetRoot()), "");
    build = JsonSceneSource::create(sd_test::assetRoot(), error);
    ASSERT_TRUE(build) << error;
  }

  // The level at `path` loaded with its additive scene and a few frames run, so the canvases are
  // laid out and the camera has followed the player.
  std::unique_ptr<World> load(const std::string& path) {
    int index = -1;
    for (int i = 0; i < build->sceneCount(); ++i)
      if (build->scenePath(i).find(path) != std::string::npos) index = i;
    EXPECT_GE(index, 0) << path << " is not in the build";
    if (index < 0) return nullptr;
    PersistManager<PersistData>::DropInstance();
    auto w = std::make_unique<World>();
    w->setSceneSource(build);
    EXPECT_TRUE(build->loadResources(w->resources(), error)) << error;
    w->input().setScreenSize(window.window().drawableSize());
    w->loadScene(index);
    EXPECT_TRUE(w->applyPendingLoad()) << w->lastLoadError();
    for (int i = 0; i < 3; ++i) w->step(kDt);
    return w;
  }

  sd_test::TempDataFolder data;
  OffscreenWindow window;
  FrameDrawer drawer;
  std::shared_ptr<JsonSceneSource> build;
  std::string error;
};

TEST_P(LevelPictures, MatchTheirReference) {
  const Shot& shot = GetParam();
  std::unique_ptr<World> world = load(shot.scene);
  ASSERT_TRUE(world);
  CameraSystem* cameras = world->findSystem<CameraSystem>();
  Camera* camera = cameras ? cameras->mainCamera() : nullptr;
  ASSERT_TRUE(camera);
  camera->transform().setPosition(camera->transform().position() + Vec3{0, 0, shot.ahead});
  drawer.draw(*world, window.window().drawableSize());
  drawer.draw(*world, window.window().drawableSize());  // the second frame: text is made by then
  int w = 0, h = 0;
  const std::vector<std::uint8_t> pixels = window.window().readPixels(w, h);
  const std::string path = std::string("tests/window/pictures/") + shot.name + ".png";
  if (const char* write = std::getenv("SD_PICTURES_WRITE"); write && std::string(write) == "1") {
    ASSERT_TRUE(writePngFile(path, w, h, pixels.data(), w * 4));
    GTEST_SKIP() << "wrote " << path;
  }
  if (const char* dir = std::getenv("SD_WINDOW_TEST_SHOTS"))
    writePngFile(std::string(dir) + "/" + shot.name + ".png", w, h, pixels.data(), w * 4);
  sd_test::PngPicture reference;
  ASSERT_TRUE(reference.load(path)) << path;
  ASSERT_EQ(reference.width, w);
  ASSERT_EQ(reference.height, h);
  int far = 0, worst = 0;
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    int off = 0;
    for (std::size_t c = 0; c < 3; ++c) off = std::max(off, std::abs(pixels[i + c] - reference.rgba[i + c]));
    worst = std::max(worst, off);
    if (off > kNear) ++far;
  }
  const int allowed = static_cast<int>(kFarShare * w * h);
  EXPECT_LE(far, allowed) << far << " pixels differ by more than " << kNear << " (worst " << worst << ")";
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelPictures,
                         ::testing::Values(Shot{"level_06.json", 0, "level06_start"},
                                           Shot{"level_06.json", 24, "level06_gates"},
                                           Shot{"level_10.json", 0, "level10_start"},
                                           Shot{"level_10.json", 60, "level10_ahead"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
#endif
