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
