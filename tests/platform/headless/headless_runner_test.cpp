// Booting a build headless and stepping it; a failed scene load stops the run with its message.
#include "platform/headless/headless_runner.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/headless/code_scene_source.h"

namespace {

using engine::CodeSceneSource;
using engine::GameObject;
using engine::HeadlessRunner;
using engine::World;

// Asks for another scene when it is created, as a boot scene does.
struct Jump : engine::Component {
  // Static, so a test can set it without reaching the component. The value carries over between
  // tests, so each test sets it before making its runner.
  inline static int target = 1;
  void awake() override { world().loadScene(target); }
};

TEST(HeadlessRunner, BootsSceneZeroAndStepsFixedFrames) {
  auto source = std::make_shared<CodeSceneSource>();
  source->add("boot", [](World&, GameObject* root) {
    root->addComponent<Jump>();
    return root;
  });
  source->add("level", [](World&, GameObject* root) { return root; });
  Jump::target = 1;
  HeadlessRunner runner(source, {42, engine::RuntimePlatform::Android});
  EXPECT_EQ(runner.world().random().seed(), 42u);
  EXPECT_EQ(runner.world().platform(), engine::RuntimePlatform::Android);
  ASSERT_TRUE(runner.boot()) << runner.error();
  // boot() ends with scene 0 active; the scene that Jump asks for takes over only once frames are
  // stepped.
  EXPECT_EQ(runner.world().activeSceneBuildIndex(), 0);
  ASSERT_TRUE(runner.run(60));
  EXPECT_EQ(runner.world().activeSceneBuildIndex(), 1);
  EXPECT_EQ(runner.world().frameCount(), 60u);
  // Sixty frames of 1/60 s add up to one second; the tolerance takes up the rounding of the sum.
  EXPECT_NEAR(runner.world().time(), 1.0, 1e-6);
}

TEST(HeadlessRunner, AFailedLoadStopsTheRunWithTheLoadersMessage) {
  auto source = std::make_shared<CodeSceneSource>();
  source->add("boot", [](World&, GameObject* root) {
    root->addComponent<Jump>();
    return root;
  });
  // Only index 0 exists in this build, so the load that Jump asks for must fail.
  Jump::target = 7;
  HeadlessRunner runner(source);
  ASSERT_TRUE(runner.boot());
  EXPECT_FALSE(runner.run(10));
  // The failing frame itself is counted, and the other nine of the ten are not run.
  EXPECT_EQ(runner.world().frameCount(), 1u);
  EXPECT_EQ(runner.error(), "no scene with build index 7 (the build has 1)");
  // After the failure a further step is refused too, and the frame count stays at 1.
  EXPECT_FALSE(runner.step());
  EXPECT_EQ(runner.world().frameCount(), 1u);
  EXPECT_EQ(runner.world().activeSceneBuildIndex(), 0);  // the running scene stays
}

TEST(HeadlessRunner, AnEmptyBuildCannotBoot) {
  HeadlessRunner runner(std::make_shared<CodeSceneSource>());
  EXPECT_FALSE(runner.boot());
  EXPECT_EQ(runner.error(), "the build lists no scene to boot");
}

}  // namespace
