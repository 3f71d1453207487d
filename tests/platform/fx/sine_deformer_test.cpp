// The sine deformer's switch and its bounded wobble.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/world.h"
#include "platform/fx/sine_deformer.h"

namespace {

using namespace engine;

TEST(SineDeformer, WobblesWithinItsAmplitudeOnlyWhileOnAndActive) {
  World w;
  GameObject* bottle = w.createObject("Bottle");
  auto* d = bottle->addComponent<SineDeformer>();
  EXPECT_TRUE(d->isOn());
  float peak = 0;
  for (int i = 0; i < 120; ++i) peak = std::max(peak, std::fabs(d->wobbleAt(i / 60.0)));
  EXPECT_GT(peak, d->amplitude() * 0.9f);
  EXPECT_LE(peak, d->amplitude());

  const double quarter = 0.25 / d->frequency();  // the sine's crest
  d->setOn(false);
  EXPECT_FALSE(d->isOn());
  EXPECT_EQ(d->wobbleAt(quarter), 0);
  d->setOn(true);
  EXPECT_NEAR(d->wobbleAt(quarter), d->amplitude(), 1e-5f);
  bottle->setActive(false);
  EXPECT_EQ(d->wobbleAt(quarter), 0);
  EXPECT_TRUE(d->isOn());  // deactivation leaves the switch as it was
}

}  // namespace
