// Slider values from code and from dragging.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/ui_fixture.h"

namespace {

using namespace engine;
using sd_test::PointerScript;
using sd_test::UiFixture;

// Drives a slider from code and from scripted pointer frames, and compares both its value and
// every notification it sent. `SetUp` hooks a listener that appends to `changes`, so a test can
// check the whole sequence and not just the last value. The slider starts at 0 with a range of 0
// to 1.
class SliderTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    slider = widget("Vibration", {0, 0}, {400, 50})->addComponent<Slider>();  // screen x 170 .. 370
    slider->onValueChanged().addListener([this](float v) { changes.push_back(v); });
  }
  Slider* slider = nullptr;
  std::vector<float> changes;
};

TEST_F(SliderTest, ValuesAreKeptInRangeAndListenersHearOnlyChanges) {
  struct Case {
    float set;
    float value;
  } cases[] = {{0.5f, 0.5f}, {0.5f, 0.5f}, {2, 1}, {-3, 0}, {1, 1}};
  // The cases run in order on one slider: the repeated 0.5 is no change, so five calls give four
  // notifications.
  for (const Case& c : cases) {
    slider->setValue(c.set);
    EXPECT_FLOAT_EQ(slider->value(), c.value) << c.set;
  }
  EXPECT_EQ(changes, (std::vector<float>{0.5f, 1, 0, 1}));

  slider->setValueWithoutNotify(0);
  EXPECT_EQ(slider->value(), 0);
  EXPECT_EQ(changes.size(), 4u);
}

TEST_F(SliderTest, WholeNumbersRoundAndARangeChangeClampsTheValue) {
  slider->setRange(0, 10);
  slider->setWholeNumbers(true);
  slider->setValue(3.6f);
  EXPECT_EQ(slider->value(), 4);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.4f);
  slider->setRange(0, 2);
  EXPECT_EQ(slider->value(), 2);
  EXPECT_EQ(changes, (std::vector<float>{4, 2}));
}

TEST_F(SliderTest, DraggingSetsTheValueFromThePointersXAcrossTheSlider) {
  // The slider spans 200 pixels from x 170, so (220 - 170) / 200 = 0.25.
  step(PointerScript::down({220, 480}));
  EXPECT_TRUE(slider->isDragged());
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  step(PointerScript::held({500, 900}));  // beyond the right edge, off the slider: still dragged
  EXPECT_FLOAT_EQ(slider->value(), 1);
  step(PointerScript::up({270, 900}));
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  EXPECT_FALSE(slider->isDragged());
  // A drag that had outlived the release would pull the value to 0 here.
  step(PointerScript::move({170, 480}));
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  EXPECT_EQ(changes, (std::vector<float>{0.25f, 1, 0.5f}));
}

TEST_F(SliderTest, ANonInteractableSliderIsNotDragged) {
  slider->setInteractable(false);
  step(PointerScript::down({220, 480}));
  step(PointerScript::up({220, 480}));
  EXPECT_EQ(slider->value(), 0);
  EXPECT_TRUE(changes.empty());
}

}  // namespace
