// Hover, press and click of buttons from scripted pointer frames, and the over-UI test.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ui_fixture.h"

namespace {

using namespace engine;
using sd_test::PointerScript;
using sd_test::UiFixture;

// Feeds pointer frames through the world step and checks which control reacts, and whether the
// pointer counts as over the UI. Hit testing picks the topmost element, and the press then goes to
// a button on that element or on one of its parents. Being over the UI is a wider question than
// being clickable: a non-interactable control still answers yes. The button tests share `play` and
// its `clicks` counter, while the over-UI tests build their own widgets on the plain fixture.
class UiPointer : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    play = button("Play", {0, 0});  // screen rect (220, 455) .. (320, 505)
    play->onClick().addListener([this] { ++clicks; });
  }
  Button* play = nullptr;
  int clicks = 0;
  // These are screen pixels: `over` is (270, 480), the button's centre, and `outside` is (270,
  // 680), well past its edge at y 505.
  const Vec2 over = screen({0, 0});
  const Vec2 outside = screen({0, 400});
};

TEST_F(UiPointer, HoverPressAndClickFollowThePointer) {
  step(PointerScript::move(over));
  EXPECT_TRUE(play->isHovered());
  EXPECT_FALSE(play->isPressed());

  step(PointerScript::down(over));
  EXPECT_TRUE(play->isPressed());
  EXPECT_EQ(ui().pressedButton(), play);

  step(PointerScript::held(outside));  // slid off: not pressed, not hovered, still the press target
  EXPECT_FALSE(play->isPressed());
  EXPECT_FALSE(play->isHovered());

  step(PointerScript::held(over));
  EXPECT_TRUE(play->isPressed());
  EXPECT_EQ(clicks, 0);

  step(PointerScript::up(over));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(play->isPressed());
  EXPECT_EQ(ui().pressedButton(), nullptr);

  // The click belongs to the release frame alone, so a later frame over the button must not repeat
  // it.
  step(PointerScript::move(over));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointer, AClickNeedsTheDownAndTheUpOverTheSameInteractableButton) {
  struct Case {
    const char* name;
    // Closures rather than plain frames, so that a case can change the button between two pointer
    // frames. Those changes step no frame themselves; the next step has to notice them.
    std::vector<std::function<void()>> frames;
    int clicks;
  } cases[] = {
      {"down and up over it", {[&] { step(PointerScript::down(over)); }, [&] { step(PointerScript::up(over)); }}, 1},
      {"down and up in one frame", {[&] { step(PointerScript::tap(over)); }}, 1},
      {"up outside", {[&] { step(PointerScript::down(over)); }, [&] { step(PointerScript::up(outside)); }}, 0},
      {"down outside, up over",
       {[&] { step(PointerScript::down(outside)); }, [&] { step(PointerScript::held(over)); },
        [&] { step(PointerScript::up(over)); }},
       0},
      {"made non-interactable during the press",
       {[&] { step(PointerScript::down(over)); }, [&] { play->setInteractable(false); },
        [&] { step(PointerScript::up(over)); }},
       0},
      {"object switched off during the press",
       {[&] { step(PointerScript::down(over)); }, [&] { play->gameObject().setActive(false); },
        [&] { step(PointerScript::up(over)); }},
       0},
  };
  for (Case& c : cases) {
    // The last two cases leave the button non-interactable or switched off, so each case first
    // restores it and steps once with the pointer outside.
    clicks = 0;
    play->setInteractable(true);
    play->gameObject().setActive(true);
    step(PointerScript::move(outside));
    for (auto& f : c.frames) f();
    EXPECT_EQ(clicks, c.clicks) << c.name;
  }
}

TEST_F(UiPointer, ANonInteractableButtonIsOverUiButNeverHoveredPressedOrClicked) {
  play->setInteractable(false);
  step(PointerScript::down(over));
  EXPECT_TRUE(world.input().isPointerOverUi());
  EXPECT_FALSE(play->isHovered());
  EXPECT_FALSE(play->isPressed());
  step(PointerScript::up(over));
  EXPECT_EQ(clicks, 0);
  play->click();  // a click from code respects the flag too
  EXPECT_EQ(clicks, 0);
}

// The button covers canvas x -100 to 100 and the cover 0 to 100, so x 60 lies on both. The cover
// has no handler on itself or above it, and the press is swallowed instead of falling through to
// the sibling below. The icon is a child of the button, so a tap at x -50 hits the icon and climbs
// to the button.
TEST_F(UiPointer, ARaycastImageDrawnAboveTheButtonTakesThePointerAButtonsOwnChildImagePassesItOn) {
  GameObject* cover = widget("Cover", {50, 0}, {100, 100});  // later sibling: drawn above, right half
  cover->addComponent<Image>();
  GameObject* label = widget("Icon", {-50, 0}, {60, 60}, &play->gameObject());
  label->addComponent<Image>();

  step(PointerScript::tap(screen({60, 0})));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(ui().raycast(screen({60, 0})), cover);
  EXPECT_EQ(ui().handlerAt(screen({60, 0})), nullptr);

  step(PointerScript::tap(screen({-50, 0})));
  EXPECT_EQ(ui().raycast(screen({-50, 0})), label);
  EXPECT_EQ(clicks, 1);

  // An image that is no raycast target is skipped by the hit test, so the same tap now reaches the
  // button.
  cover->getComponent<Image>()->setRaycastTarget(false);
  step(PointerScript::tap(screen({60, 0})));
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiPointer, ACanvasOfHigherSortingOrderIsHitFirst) {
  GameObject* overlay = world.createObject("Overlay");
  overlay->addComponent<Canvas>()->setSortingOrder(-1);  // below the button's canvas, though made later
  // At canvas scale 0.5 this fills the 540 x 960 screen, so only the sorting order decides which
  // canvas gets the tap.
  widget("Shade", {0, 0}, {1080, 1920}, overlay)->addComponent<Image>();
  step(PointerScript::tap(over));
  EXPECT_EQ(clicks, 1);
  overlay->getComponent<Canvas>()->setSortingOrder(1);
  step(PointerScript::tap(over));
  // The count stays at 1 because the second tap ended on the shade.
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, OverUiCountsButtonsSlidersAndRaycastImagesOnly) {
  struct Case {
    const char* name;
    std::function<void(GameObject*)> make;
    bool over;
  } cases[] = {
      {"button", [](GameObject* o) { o->addComponent<Button>(); }, true},
      {"non-interactable button", [](GameObject* o) { o->addComponent<Button>()->setInteractable(false); }, true},
      {"slider", [](GameObject* o) { o->addComponent<Slider>(); }, true},
      {"non-interactable slider", [](GameObject* o) { o->addComponent<Slider>()->setInteractable(false); }, true},
      {"raycast image", [](GameObject* o) { o->addComponent<Image>(); }, true},
      {"image that is no raycast target", [](GameObject* o) { o->addComponent<Image>()->setRaycastTarget(false); }, false},
      {"text", [](GameObject* o) { o->addComponent<Text>()->setText("LEVEL 1"); }, false},
      {"inactive button", [](GameObject* o) { o->addComponent<Button>(); o->setActive(false); }, false},
      {"disabled button", [](GameObject* o) { o->addComponent<Button>()->setEnabled(false); }, false},
      {"disabled image", [](GameObject* o) { o->addComponent<Image>()->setEnabled(false); }, false},
  };
  for (const Case& c : cases) {
    GameObject* o = widget(c.name, {0, 0}, {200, 200});
    // The widget covers screen x 220 to 320 and y 430 to 530; the point beside it, canvas (0,
    // 300), is at y 630.
    c.make(o);
    step(PointerScript::down(screen({0, 0})));
    EXPECT_EQ(world.input().isPointerOverUi(), c.over) << c.name;
    EXPECT_FALSE(ui().isOverUi(screen({0, 300}))) << c.name << " (beside it)";
    // Removed before the next case, so that this widget cannot answer for the following one at the
    // same spot. The step after it releases the pointer, and the next case begins with a fresh
    // press.
    world.destroy(o);
    step(PointerScript::up(screen({0, 0})));
  }
}

// Asks the over-UI question from a per-frame step, as the tap-to-start does.
struct TapProbe : Component {
  // One answer for each frame in which the button went down; move and up frames add nothing.
  std::vector<bool> answers;
  void update(float) override {
    if (world().input().getMouseButtonDown()) answers.push_back(world().input().isPointerOverUi());
  }
};

// The order of the frames catches an answer left from the frame before. The first press follows a
// frame over empty space and the second follows one over the button, so stale answers would read
// false, true, the reverse of what is expected.
TEST_F(UiFixture, TheOverUiTestAnswersInTheFrameThePointerGoesDown) {
  button("Shop", {0, -600});
  auto* probe = world.createObject("GameManager")->addComponent<TapProbe>();
  step(PointerScript::move(screen({0, 0})));
  step(PointerScript::down(screen({0, -600})));
  step(PointerScript::up(screen({0, -600})));
  step(PointerScript::down(screen({0, 0})));
  EXPECT_EQ(probe->answers, (std::vector<bool>{true, false}));
}

TEST_F(UiFixture, OnlyTheDefaultPointerOrTheFirstTouchsFingerIdIsAskedAbout) {
  button("Shop", {0, 0});
  // With a touch present, -1 asks about the default pointer and 3 about the first touch; 0 matches
  // neither and gets false although the pointer is over the button.
  PointerFrame touch = PointerScript::down(screen({0, 0}));
  touch.touchCount = 1;
  touch.fingerId = 3;
  step(touch);
  EXPECT_TRUE(world.input().isPointerOverUi(-1));
  EXPECT_TRUE(world.input().isPointerOverUi(3));
  EXPECT_FALSE(world.input().isPointerOverUi(0));

  PointerFrame mouse = PointerScript::down(screen({0, 0}));  // no touch: finger ids name nothing
  step(mouse);
  EXPECT_TRUE(world.input().isPointerOverUi(-1));
  EXPECT_FALSE(world.input().isPointerOverUi(0));
}

}  // namespace
