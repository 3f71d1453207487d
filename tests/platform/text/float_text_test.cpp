/*
 * Checks both directions between floating-point values and their shortest decimal text:
 * shortestText and shortestScientific write, readFloat reads a leading number, and readWholeFloat
 * accepts only a text that is a number to its end. Tables pin the layout and the error results,
 * and random bit patterns check that writing and then reading loses nothing. Where the standard
 * library offers floating to_chars, its output is the reference for the same functions.
 */
#include "platform/text/float_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <version>

namespace {

using engine::readFloat;
using engine::readWholeFloat;
using engine::shortestScientific;
using engine::shortestText;

// Copies the bytes, which is a defined way to view a value as another type. Both types must have
// the same size, because the number of bytes comes from the target.
template <class To, class From>
To bitsOf(From from) {
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

TEST(FloatTextTest, WritesTheShortestTextInToCharsLayout) {
  struct Case {
    float value;
    const char* expected;
  };
  // The shorter of the plain and scientific layouts wins, and plain wins a tie: 10000 and 1e+04
  // both take five characters, but 100000 takes six against five for 1e+05. A large whole number
  // in plain layout shows its exact value, as in 123456790528, and is not padded with zeros after
  // the shortest digits.
  const Case cases[] = {
      {0.0f, "0"},          {-0.0f, "-0"},         {1.0f, "1"},           {0.1f, "0.1"},
      {-2.5f, "-2.5"},      {100.0f, "100"},       {10000.0f, "10000"},   {100000.0f, "1e+05"},
      {123456.0f, "123456"}, {0.001f, "0.001"},    {0.0001f, "1e-04"},   {1e-05f, "1e-05"},
      {3.4028235e38f, "3.4028235e+38"}, {1.17549435e-38f, "1.1754944e-38"}, {1e-45f, "1e-45"},
      {16777216.0f, "16777216"}, {0.3f, "0.3"},    {12.6f, "12.6"},       {8.589973e9f, "8589973504"},
      {1.0e10f, "1e+10"},   {123456790528.0f, "123456790528"},
  };
  for (const Case& c : cases) EXPECT_EQ(shortestText(c.value), c.expected) << "float bits " << bitsOf<std::uint32_t>(c.value);
  EXPECT_EQ(shortestText(0.1), "0.1");
  EXPECT_EQ(shortestText(1e23), "1e+23");
  EXPECT_EQ(shortestText(5e-324), "5e-324");
  EXPECT_EQ(shortestText(std::numeric_limits<float>::infinity()), "inf");
  EXPECT_EQ(shortestText(-std::numeric_limits<double>::infinity()), "-inf");
  // The scientific form is used even where plain would be shorter, with a signed exponent of at
  // least two digits.
  EXPECT_EQ(shortestScientific(250.0f), "2.5e+02");
  EXPECT_EQ(shortestScientific(0.0f), "0e+00");
  EXPECT_EQ(shortestScientific(-1e-300), "-1e-300");
}

TEST(FloatTextTest, ReadsAsFromCharsDoes) {
  struct Case {
    const char* text;
    std::errc error;
    std::size_t used;
    double value;
  };
  const Case cases[] = {
      {"1.5", std::errc(), 3, 1.5},
      {"-0.25xyz", std::errc(), 5, -0.25},
      {"2e3", std::errc(), 3, 2000.0},
      {"2e", std::errc(), 1, 2.0},          // an exponent without digits is not read
      {"2e+", std::errc(), 1, 2.0},
      {".5", std::errc(), 2, 0.5},
      {"5.", std::errc(), 2, 5.0},
      {"0x10", std::errc(), 1, 0.0},        // no hex
      {"inf", std::errc(), 3, std::numeric_limits<double>::infinity()},
      {" 1", std::errc::invalid_argument, 0, 7.0},   // no leading space
      {"+1", std::errc::invalid_argument, 0, 7.0},   // no plus
      {"-", std::errc::invalid_argument, 0, 7.0},
      {".", std::errc::invalid_argument, 0, 7.0},
      {"", std::errc::invalid_argument, 0, 7.0},
      {"1e999", std::errc::result_out_of_range, 5, 7.0},
      {"1e-999", std::errc::result_out_of_range, 6, 7.0},
  };
  for (const Case& c : cases) {
    // Starts at 7 so that the error rows can check that a failed read leaves the value alone.
    double value = 7.0;
    std::size_t used = 99;
    EXPECT_EQ(readFloat(c.text, value, used), c.error) << c.text;
    // The length is compared only where a number was recognised. That includes numbers out of
    // range: 1e999 counts as five characters read although no value is stored.
    if (c.error != std::errc::invalid_argument) {
      EXPECT_EQ(used, c.used) << c.text;
    }
    EXPECT_EQ(value, c.value) << c.text;
  }
  float f = 0.0f;
  EXPECT_TRUE(readWholeFloat("0.1", f));
  EXPECT_EQ(f, 0.1f);
  EXPECT_FALSE(readWholeFloat("0.1 ", f));
  EXPECT_FALSE(readWholeFloat("1e39", f));
  // Neither the trailing space nor the overflow above has changed the earlier result.
  EXPECT_EQ(f, 0.1f);
}

// Every text reads back to the value it was written from.
TEST(FloatTextTest, RoundTripsRandomBitPatterns) {
  // A fixed seed gives the same patterns on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int i = 0; i < 100000; ++i) {
    const float value = bitsOf<float>(static_cast<std::uint32_t>(random()));
    // Infinities and NaNs are left out, as this test is about finite numbers.
    if (!std::isfinite(value)) continue;
    float back = 0.0f;
    const std::string text = shortestText(value);
    ASSERT_TRUE(readWholeFloat(text, back)) << text;
    // Compares bits because 0 and -0 are equal as floats, and a lost sign would go unnoticed.
    ASSERT_EQ(bitsOf<std::uint32_t>(back), bitsOf<std::uint32_t>(value)) << text;
  }
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// Where the standard library has floating to_chars, the texts are its texts, byte for byte.
TEST(FloatTextTest, MatchesTheStandardLibraryWhereItHasOne) {
  std::mt19937_64 random(11);
  // Works for float and double alike. A failed ASSERT returns only from this lambda, so the loops
  // below carry on with the next value.
  auto check = [](auto value) {
    char buffer[400];
    const auto plain = std::to_chars(buffer, buffer + sizeof buffer, value);
    ASSERT_EQ(shortestText(value), std::string(buffer, plain.ptr));
    const auto sci = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    ASSERT_EQ(shortestScientific(value), std::string(buffer, sci.ptr));
    const std::string text = shortestText(value);
    decltype(value) ours = 0, theirs = 0;
    std::size_t used = 0;
    const auto expected = std::from_chars(text.data(), text.data() + text.size(), theirs);
    ASSERT_EQ(readFloat(text, ours, used), expected.ec) << text;
    ASSERT_EQ(ours, theirs) << text;
  };
  for (int i = 0; i < 30000; ++i) {
    // One draw serves both types: the low 32 bits become a float and all 64 a double.
    const std::uint64_t bits = random();
    const float f = bitsOf<float>(static_cast<std::uint32_t>(bits));
    if (std::isfinite(f)) check(f);
    const double d = bitsOf<double>(bits);
    if (std::isfinite(d)) check(d);
    // Small whole numbers and short decimals, where plain and scientific layouts compete.
    check(static_cast<float>(bits % 100000000) * (bits & 1 ? 1.0f : 1000.0f));
    check(static_cast<float>(bits % 10000) / 1000.0f);
    check(static_cast<double>(bits % 1000000000000000000ULL) * 100.0);
  }
  // Shifting by 23 fills the exponent field and leaves the fraction zero, which gives 0 and then
  // the normal powers of two. The gap to the next lower float is usually half the gap above there,
  // a classic trap for shortest digits. Exponent 255 is excluded because it means infinity.
  for (std::uint32_t exponent = 0; exponent < 255; ++exponent) check(bitsOf<float>(exponent << 23));
  for (const char* text : {"1e-50", "1e-39", "1e-46", "3.5e38", "1e-400", "1e-320", "nan", "-infinity"}) {
    // Both sides start at the same 3, so if one stores a value on an error and the other does not,
    // the bits differ. Bits also allow NaN to be compared.
    float f1 = 3, f2 = 3;
    double d1 = 3, d2 = 3;
    std::size_t used = 0;
    const std::string_view t(text);
    EXPECT_EQ(readFloat(t, f1, used), std::from_chars(t.data(), t.data() + t.size(), f2).ec) << text;
    EXPECT_EQ(bitsOf<std::uint32_t>(f1), bitsOf<std::uint32_t>(f2)) << text;
    EXPECT_EQ(readFloat(t, d1, used), std::from_chars(t.data(), t.data() + t.size(), d2).ec) << text;
    EXPECT_EQ(bitsOf<std::uint64_t>(d1), bitsOf<std::uint64_t>(d2)) << text;
  }
}
#endif

}  // namespace
