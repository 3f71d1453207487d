// The money abbreviation of Tolvera.AbbrevationUtility.
#include <gtest/gtest.h>

#include "game/tolvera.h"

namespace {

using TolveraStudio::Tolvera;

// Checks the text AbbreviateNumber gives for values around each suffix threshold, for negatives
// and for zero.
TEST(AbbreviateNumberTest, ShortensAtEachThreshold) {
  struct Case {
    float number;
    const char* expected;
  };
  // The suffix follows the unrounded value: 999.6 rounds to "1000" without a K, and 999999 gives
  // "1000.0K", not "1.0M".
  const Case cases[] = {
      {0.0f, "0"},         {999.0f, "999"},    {999.6f, "1000"},       {999.9f, "1000"},
      {1000.0f, "1.0K"},   {1500.0f, "1.5K"},  {999999.0f, "1000.0K"}, {2500000.0f, "2.5M"},
      {-2500.0f, "-2.5K"}, {3e15f, "3000.0T"}, {1e9f, "1.0B"},         {1e12f, "1.0T"},
      {-999.6f, "-1000"},  {-0.3f, "0"},       {1050.0f, "1.1K"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tolvera::AbbrevationUtility::AbbreviateNumber(c.number), c.expected) << c.number;
  }
}

}  // namespace
