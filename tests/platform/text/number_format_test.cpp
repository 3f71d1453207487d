/*
 * Checks the text made from numbers: a fixed count of decimals, whole numbers, the shortest form
 * that reads back to the same value, and composite formats with numbered items in braces. Rounding
 * takes halves away from zero and starts from the number's shortest decimal digits, not from its
 * exact binary value. A composite item picks one of the other forms by the part after its colon.
 * Bad arguments and malformed formats throw std::invalid_argument.
 */
#include "platform/text/number_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <optional>
#include <stdexcept>

namespace {

using engine::formatComposite;

TEST(NumberFormatTest, FixedPointOfFloats) {
  struct Case {
    float value;
    int decimals;
    const char* expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Rounding from the digits matters wherever the float lies just under a half: 9.95f is stored
  // slightly below 9.95, yet gives 10.0. The minus sign goes only when every printed digit is
  // zero, so -0.04 gives 0.0 but -0.05 gives -0.1. The largest row prints 34 followed by 37 zeros
  // instead of the float's exact binary expansion.
  const Case cases[] = {
      {0.0f, 0, "0"},
      {999.0f, 0, "999"},
      {999.6f, 0, "1000"},
      {999.4f, 0, "999"},
      {2.5f, 0, "3"},       // halves away from zero
      {-2.5f, 0, "-3"},
      {0.5f, 0, "1"},
      {-0.4f, 0, "0"},      // no "-0"
      {-0.0f, 1, "0.0"},
      {-0.04f, 1, "0.0"},
      {-0.05f, 1, "-0.1"},
      {0.25f, 1, "0.3"},
      {0.35f, 1, "0.4"},    // from its digits "0.35", though the binary value is just below
      {1.005f, 2, "1.01"},
      {1.5f, 1, "1.5"},
      {12.6f, 1, "12.6"},
      {9.95f, 1, "10.0"},
      {99.99f, 1, "100.0"},
      {3000.0f, 1, "3000.0"},
      {1234.5678f, 2, "1234.57"},
      {0.1f, 5, "0.10000"},
      {1e-5f, 1, "0.0"},
      {0.00005f, 4, "0.0001"},
      {3.4e38f, 0, "340000000000000000000000000000000000000"},
      {std::numeric_limits<float>::quiet_NaN(), 1, "NaN"},
      {inf, 1, "Infinity"},
      {-inf, 0, "-Infinity"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::formatFixed(c.value, c.decimals), c.expected) << c.value << " F" << c.decimals;
  }
}

TEST(NumberFormatTest, FixedPointOfWholeNumbersAndDoubles) {
  EXPECT_EQ(engine::formatFixed(7LL, 1), "7.0");
  EXPECT_EQ(engine::formatFixed(-3LL, 0), "-3");
  EXPECT_EQ(engine::formatFixed(0LL, 2), "0.00");
  // The magnitude of LLONG_MIN does not fit a long long, so simply negating the value before
  // printing would overflow.
  EXPECT_EQ(engine::formatFixed(LLONG_MIN, 0), "-9223372036854775808");
  EXPECT_EQ(engine::formatFixed(0.1 + 0.2, 2), "0.30");
  EXPECT_EQ(engine::formatFixed(2.5, 0), "3");
  // A count of decimals outside the accepted range is refused, not clamped.
  EXPECT_THROW(engine::formatFixed(1.0f, 100), std::invalid_argument);
  EXPECT_THROW(engine::formatFixed(1.0f, -1), std::invalid_argument);
}

TEST(NumberFormatTest, WholeNumberFormatRoundsLikeF0) {
  EXPECT_EQ(engine::formatWhole(12.6f), "13");
  EXPECT_EQ(engine::formatWhole(12.5f), "13");
  EXPECT_EQ(engine::formatWhole(-12.5f), "-13");
  EXPECT_EQ(engine::formatWhole(-0.49f), "0");
}

// A label that shows whole metres formats only when shownWhole changes, so wherever it tells a
// number, that number must be the one the text shows.
TEST(NumberFormatTest, ShownWholeIsTheNumberTheWholeFormatShows) {
  // Going through long long also drops the sign of a negative zero, so a value such as -0.4
  // compares as "0".
  auto text = [](double whole) { return engine::formatFixed(static_cast<long long>(whole), 0); };
  for (float v : {0.0f, -0.0f, 0.3f, 0.7f, 56.99f, 57.2f, -0.4f, -0.6f, -2.7f, 123456.8f}) {
    const std::optional<double> whole = engine::shownWhole(v);
    // Must be an ASSERT, because reading an empty optional on the next line would be undefined.
    ASSERT_TRUE(whole.has_value()) << v;
    EXPECT_EQ(text(*whole), engine::formatWhole(v)) << v;
  }
  // At a half (or where the float's step reaches one) only the text can tell.
  for (float v : {0.5f, 2.5f, -2.5f, 0.35f * 10, 4194304.5f, 1e7f, 3e9f, std::numeric_limits<float>::infinity(),
                  std::numeric_limits<float>::quiet_NaN()})
    EXPECT_FALSE(engine::shownWhole(v).has_value()) << v;
  // A run's total grows a little every frame: every value told matches its text.
  int told = 0;
  // The step gives about 21,850 values, so the bound of 20,000 below lets fewer than one in ten go
  // without an answer.
  for (float v = 0; v < 3000; v += 0.1373f) {
    const std::optional<double> whole = engine::shownWhole(v);
    if (!whole) continue;
    ++told;
    ASSERT_EQ(text(*whole), engine::formatWhole(v)) << v;
  }
  EXPECT_GT(told, 20000);  // nearly all: the text is rarely needed
}

TEST(NumberFormatTest, GeneralFormatIsTheShortestRoundTrip) {
  struct Case {
    float value;
    const char* expected;
  };
  // Size alone does not decide the form: 1e7f takes an exponent while the larger 12345678.0f and
  // 16777216.0f stay plain. At the small end 0.0001 is plain and 1e-5 is not. The exponent has a
  // sign and at least two digits.
  const Case cases[] = {
      {30.0f, "30"},          {5.5f, "5.5"},           {12.6f, "12.6"},
      {0.1f, "0.1"},          {1031.1818f, "1031.1818"}, {-2.5f, "-2.5"},
      {0.0f, "0"},            {-0.0f, "0"},            {0.0001f, "0.0001"},
      {1e-5f, "1E-05"},       {0.000123f, "0.000123"}, {1234567.0f, "1234567"},
      {1e7f, "1E+07"},        {12345678.0f, "12345678"}, {16777216.0f, "16777216"},
      {1e8f, "1E+08"},        {3.4e38f, "3.4E+38"},    {1e-45f, "1E-45"},
      {-1.5e-7f, "-1.5E-07"}, {std::numeric_limits<float>::quiet_NaN(), "NaN"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::formatGeneral(c.value), c.expected) << c.expected;
}

TEST(NumberFormatTest, GeneralFormatOfDoublesSwitchesAfterFifteenDigits) {
  EXPECT_EQ(engine::formatGeneral(0.1), "0.1");
  // This sum is not the double nearest to 0.3, so it takes 17 digits to read back the same; fixed
  // format with two decimals hides that.
  EXPECT_EQ(engine::formatGeneral(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(engine::formatGeneral(123456789012345.0), "123456789012345");
  // One digit longer than the fifteen above, which is where the exponent form begins.
  EXPECT_EQ(engine::formatGeneral(1e15), "1E+15");
  EXPECT_EQ(engine::formatGeneral(1e100), "1E+100");
}

TEST(NumberFormatTest, CompositeFormats) {
  EXPECT_EQ(formatComposite("LEVEL {0}", 3), "LEVEL 3");
  EXPECT_EQ(formatComposite("x{0:F1}", 1.25f), "x1.3");
  EXPECT_EQ(formatComposite("+{0:F1}", 5.0f), "+5.0");
  EXPECT_EQ(formatComposite("{0}{1:0}", "$", 12.6f), "$13");
  EXPECT_EQ(formatComposite("{0:f1}", 2.0f), "2.0");
  // F without a number means two decimals.
  EXPECT_EQ(formatComposite("{0:F}", 1.0f), "1.00");
  EXPECT_EQ(formatComposite("{0:0}", 7), "7");
  EXPECT_EQ(formatComposite("{0:F2}", 7), "7.00");
  EXPECT_EQ(formatComposite("{0}", 2.5), "2.5");
  EXPECT_EQ(formatComposite("{0}", -0.0f), "0");
  EXPECT_EQ(formatComposite("{0}", 12.6f), "12.6");
  // Text ignores a number format instead of failing on it.
  EXPECT_EQ(formatComposite("{0:F1}", std::string("text")), "text");
  EXPECT_EQ(formatComposite("{1}-{0}-{1}", 1, 2u), "2-1-2");
  // Doubled braces stand for one literal brace: the first pair gives {, then {0} gives 5, then
  // each }} gives } and the last {{ gives {.
  EXPECT_EQ(formatComposite("{{{0}}} }}{{", 5), "{5} }{");
  EXPECT_EQ(formatComposite("no items"), "no items");
}

TEST(NumberFormatTest, MalformedCompositeFormatsThrowNamingTheFormat) {
  // Only one argument is passed, so {1} points past the end. {0:N2} and {0,5} are refused as well,
  // although other composite formatters know such forms, and {0:F100} asks for too many decimals.
  const char* formats[] = {"{1}", "{0", "a}b", "{x}", "{}", "{-1}", "{0:N2}", "{0:F100}", "{0:F1x}", "{0,5}"};
  for (const char* format : formats) {
    SCOPED_TRACE(format);
    try {
      formatComposite(format, 1.0f);
      // Reached only when nothing was thrown. An exception of another type is not caught here and
      // fails the test too.
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& ex) {
      EXPECT_NE(std::string(ex.what()).find(format), std::string::npos) << ex.what();
    }
  }
}

}  // namespace
