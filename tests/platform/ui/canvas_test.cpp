// The canvas fits the 1080 x 1920 reference area to the screen and places its widgets in screen
// pixels through the transform hierarchy.
#include <gtest/gtest.h>

#include "platform/core/template.h"
#include "platform/ui/ui_fixture.h"

namespace {

using namespace engine;
using sd_test::UiFixture;

TEST(CanvasScale, TheWholeReferenceAreaFitsAndTheLimitingSideMatches) {
  struct Case {
    Vec2 screen;
    float scale;
    Vec2 size;  // canvas units
  } cases[] = {
      {{540, 960}, 0.5f, {1080, 1920}},
      {{1080, 1920}, 1.0f, {1080, 1920}},
      {{1080, 2340}, 1.0f, {1080, 2340}},     // taller phone: width matches, more room above and below
      {{1536, 2048}, 1.0667f, {1440, 1920}},  // tablet: height matches, more room at the sides
      {{1280, 720}, 0.375f, {3413.33f, 1920}},
  };
  for (const Case& c : cases) {
    World w;
    w.input().setScreenSize(c.screen);
    auto* canvas = w.createObject("Canvas")->addComponent<Canvas>();
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-3) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(canvas->size().x, c.size.x, 0.1) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(canvas->size().y, c.size.y, 0.1) << c.screen.x << "x" << c.screen.y;
  }
  EXPECT_EQ(Canvas::scaleFor({0, 0}), 0);
}

TEST_F(UiFixture, At540x960WidgetsLandAtHalfTheirCanvasPlacementAroundTheScreenCentre) {
  GameObject* panel = widget("Panel", {200, -400}, {300, 100});
  GameObject* icon = widget("Icon", {50, 0}, {100, 100}, panel);

  EXPECT_EQ(panel->getComponent<Widget>()->screenRect(), (ScreenRect{{295, 255}, {445, 305}}));
  EXPECT_EQ(icon->getComponent<Widget>()->screenRect(), (ScreenRect{{370, 255}, {420, 305}}));
  EXPECT_EQ(icon->getComponent<Widget>()->anchoredPosition(), (Vec2{50, 0}));

  // A scale pulse on the parent grows the child's rectangle on screen too.
  panel->transform().setLocalScale({2, 2, 1});
  EXPECT_EQ(icon->getComponent<Widget>()->screenRect(), (ScreenRect{{370, 230}, {470, 330}}));
}

TEST_F(UiFixture, ResizingTheScreenRelaysTheCanvasOnTheNextFrame) {
  GameObject* b = widget("B", {100, 0}, {200, 200});
  world.input().setScreenSize({1080, 1920});
  step(sd_test::PointerScript::move({0, 0}));
  EXPECT_EQ(b->getComponent<Widget>()->screenRect(), (ScreenRect{{540, 860}, {740, 1060}}));
  EXPECT_FLOAT_EQ(canvas->getComponent<Canvas>()->scaleFactor(), 1);
}

// Only a canvas with no canvas above it (enabled or not) is laid out; one below another, or below
// a switched-off one, keeps its own placement, and a canvas under a plain object is a root.
TEST_F(UiFixture, OnlyCanvasesWithNoCanvasAboveAreLaidOut) {
  GameObject* nested = widget("Nested", {100, 50}, {300, 300});
  nested->addComponent<Canvas>();
  GameObject* holder = world.createObject("Holder");
  holder->transform().setPosition({7, 8, 0});
  holder->addComponent<Canvas>()->setEnabled(false);
  GameObject* underOff = world.createObject("Under a switched-off canvas", holder);
  underOff->transform().setLocalPosition({1, 2, 0});
  underOff->addComponent<Canvas>();
  GameObject* plain = world.createObject("Plain");
  plain->transform().setPosition({5, 5, 0});
  GameObject* ownRoot = world.createObject("Own root", plain);
  ownRoot->addComponent<Canvas>();
  for (int i = 0; i < 2; ++i) step(sd_test::PointerScript::move({0, 0}));
  EXPECT_EQ(nested->transform().localPosition(), (Vec3{100, 50, 0}));
  EXPECT_EQ(nested->transform().localScale(), Vec3::one());
  EXPECT_EQ(underOff->transform().localPosition(), (Vec3{1, 2, 0}));
  EXPECT_EQ(ownRoot->transform().position(), (Vec3{270, 480, 0}));
  EXPECT_EQ(canvas->transform().position(), (Vec3{270, 480, 0}));
  world.destroy(holder);
  step(sd_test::PointerScript::move({0, 0}));
  EXPECT_EQ(ownRoot->transform().position(), (Vec3{270, 480, 0}));
}

TEST_F(UiFixture, ACopySpawnedAtAScreenPointUnderTheCanvasSitsThere) {
  FunctionTemplate coin("Coin", [](World&, GameObject* root) {
    root->addComponent<Widget>()->setSize({80, 80});
    root->addComponent<Image>();
    return root;
  });
  GameObject* copy = world.instantiate(coin, {100, 700, 0}, Quat::identity(), canvas);
  ScreenRect r = copy->getComponent<Widget>()->screenRect();
  EXPECT_EQ(r.centre(), (Vec2{100, 700}));
  EXPECT_EQ(r.size(), (Vec2{40, 40}));
  EXPECT_TRUE(ui().isOverUi({100, 700}));
}

}  // namespace
