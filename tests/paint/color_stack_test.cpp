/*
 * Pins down how the colour map counts units, compares colours and orders its entries. Order
 * matters because first() and iteration follow the places entries occupy, which match arrival
 * order only until something is removed.
 */
#include "paint/color_stack.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr engine::Color kRed{1, 0, 0, 1};
constexpr engine::Color kBlue{0, 0, 1, 1};
constexpr engine::Color kGreen{0, 1, 0, 1};
constexpr engine::Color kYellow{1, 1, 0, 1};

// Lists each distinct colour once, in iteration order, leaving the counts out so that tests can
// compare places alone.
std::vector<engine::Color> order(const ColorStack& stack) {
  std::vector<engine::Color> out;
  for (const ColorStack::Entry& e : stack) out.push_back(e.color);
  return out;
}

TEST(ColorStack, CountsPerColourInArrivalOrder) {
  ColorStack stack;
  // Later reds and blues raise the counts of existing entries without moving them, so red stays
  // first with 3 and blue second with 2.
  for (engine::Color c : {kRed, kRed, kBlue, kRed, kBlue}) stack.add(c);
  EXPECT_EQ(order(stack), (std::vector<engine::Color>{kRed, kBlue}));
  EXPECT_EQ(stack.countOf(kRed), 3);
  EXPECT_EQ(stack.countOf(kBlue), 2);
  EXPECT_EQ(stack.total(), 5);
  EXPECT_EQ(stack.first()->color, kRed);
}

TEST(ColorStack, ComparesColoursByExactValue) {
  ColorStack stack;
  stack.add(kRed);
  // An alpha lower by 0.001 is enough to make a separate entry; there is no tolerance.
  stack.add({1, 0, 0, 0.999f});
  stack.add({1, 0, 0, 1});
  EXPECT_EQ(stack.size(), 2u);
  EXPECT_EQ(stack.countOf(kRed), 2);
}

// A colour added after removals takes the most recently freed place, so it can come first.
TEST(ColorStack, ReusesTheMostRecentlyFreedPlace) {
  ColorStack stack;
  for (engine::Color c : {kRed, kBlue, kGreen}) stack.add(c);
  // Blue frees the second place, then red the first, while green keeps the third. The order of
  // these two removals decides where yellow and red land.
  ASSERT_TRUE(stack.remove(kBlue));
  ASSERT_TRUE(stack.remove(kRed));
  stack.add(kYellow);  // into red's place, the last freed
  EXPECT_EQ(order(stack), (std::vector<engine::Color>{kYellow, kGreen}));
  stack.add(kRed);  // into blue's place
  EXPECT_EQ(order(stack), (std::vector<engine::Color>{kYellow, kRed, kGreen}));
  stack.add(kBlue);  // no place left: at the end
  EXPECT_EQ(order(stack), (std::vector<engine::Color>{kYellow, kRed, kGreen, kBlue}));
}

TEST(ColorStack, EmptyMapHasNoFirstEntry) {
  ColorStack stack;
  EXPECT_FALSE(stack.first().has_value());
  EXPECT_FALSE(stack.remove(kRed));
  stack.add(kRed);
  // Removing the only unit must drop the entry itself, not leave one with a count of zero.
  stack.remove(kRed);
  EXPECT_TRUE(stack.empty());
  EXPECT_FALSE(stack.first().has_value());
  EXPECT_EQ(stack.total(), 0);
}

}  // namespace
