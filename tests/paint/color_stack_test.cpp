/*
 * Checks how ColorStack counts and orders its colours: entries are walked place by place, a
 * repeated colour only raises its count, and a new colour fills a freed place before the end
 * grows.
 */
#include "paint/color_stack.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr engine::Color kStackRed{1, 0, 0, 1};
constexpr engine::Color kStackBlue{0, 0, 1, 1};
constexpr engine::Color kStackGreen{0, 1, 0, 1};
constexpr engine::Color kYellow{1, 1, 0, 1};

std::vector<engine::Color> order(const ColorStack& stack) {
  std::vector<engine::Color> out;
  for (const ColorStack::Entry& e : stack) out.push_back(e.color);
  return out;
}

// The red that arrives after the first blue joins the existing entry, so red keeps its place in
// front.
TEST(ColorStack, CountsPerColourInArrivalOrder) {
  ColorStack stack;
  for (engine::Color c : {kStackRed, kStackRed, kStackBlue, kStackRed, kStackBlue}) stack.add(c);
  EXPECT_EQ(order(stack), (std::vector<engine::Color>{kStackRed, kStackBlue}));
  EXPECT_EQ(stack.countOf(kStackRed), 3);
  EXPECT_EQ(stack.countOf(kStackBlue), 2);
  EXPECT_EQ(stack.total(), 5);
  EXPECT_EQ(stack.first()->color, kStackRed);
}

// There is no tolerance: an alpha of 0.999 makes an entry of its own, so three adds leave two
// entries.
TEST(ColorStack, ComparesColoursByExactValue) {
  ColorStack stack;
  stack.add(kStackRed);
  stack.add({1, 0, 0, 0.999f});
  stack.add({1, 0, 0, 1});
  EXPECT_EQ(stack.size(), 2u);
  EXPECT_EQ(stack.countOf(kStackRed), 2);
}

// A colour added after removals takes the most recently freed place, so it can come first.
TEST(ColorStack, ReusesTheMostRecentlyFreedPlace) {
  ColorStack stack;
  for (engine::Color c : {kStackRed, kStackBlue, kStackGreen}) stack.add(c);
  // The places are red 0, blue 1, green 2. Freeing 1 and then 0 means 0 is filled first, then 1.
  ASSERT_TRUE(stack.remove(kStackBlue));
  ASSERT_TRUE(stack.remove(kStackRed));
  stack.add(kYellow);  // into red's place, the last freed
  EXPECT_EQ(order(stack), (std::vector<engine::Color>{kYellow, kStackGreen}));
  stack.add(kStackRed);  // into blue's place
  EXPECT_EQ(order(stack), (std::vector<engine::Color>{kYellow, kStackRed, kStackGreen}));
  stack.add(kStackBlue);  // no place left: at the end
  EXPECT_EQ(order(stack), (std::vector<engine::Color>{kYellow, kStackRed, kStackGreen, kStackBlue}));
}

TEST(ColorStack, EmptyMapHasNoFirstEntry) {
  ColorStack stack;
  EXPECT_FALSE(stack.first().has_value());
  EXPECT_FALSE(stack.remove(kStackRed));
  stack.add(kStackRed);
  // The freed place must not pass for an entry: first() has to skip it.
  stack.remove(kStackRed);
  EXPECT_TRUE(stack.empty());
  EXPECT_FALSE(stack.first().has_value());
  EXPECT_EQ(stack.total(), 0);
}

}  // namespace
