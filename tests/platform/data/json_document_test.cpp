// The positioned JSON reader: same values as nlohmann, a line and column for every value, and
// clear messages (with place and path) for text that is not valid level JSON.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/data/json_document.h"
#include "platform/data/json_reader.h"
#include "platform/data/temp_asset_folder.h"

namespace {

using engine::Json;
using engine::JsonDocument;
using engine::LoadProblems;

// The name "t.json" stands first in every problem message, which is why the expected texts in the
// fault table begin with it. The result is null when the text is refused, and the reasons are then
// in `problems`, so callers print those when a parse they need has failed.
std::shared_ptr<const JsonDocument> parse(const std::string& text, LoadProblems& problems) {
  return JsonDocument::parse("t.json", text, problems);
}

// For text that must be refused: a parse that succeeds fails the test here. It uses EXPECT because
// gtest's ASSERT macros return without a value and so do not compile in a function that returns a
// string. With no problem recorded it gives an empty string instead of calling front() on an empty
// list.
std::string firstProblem(const std::string& text) {
  LoadProblems problems;
  auto doc = parse(text, problems);
  EXPECT_EQ(doc, nullptr) << text;
  return problems.empty() ? std::string() : problems.lines().front();
}

TEST(JsonDocument, GivesEveryValueAndKeyItsLineAndColumn) {
  const std::string text =
      "{\n"
      "  \"name\": \"Player\",\n"
      "  \"list\": [1,\n"
      "     [true, null]],\n"
      "  \"é\": {\"x\": 2.5}\n"
      "}\n";
  LoadProblems problems;
  auto doc = parse(text, problems);
  ASSERT_NE(doc, nullptr) << problems.text();
  const Json& root = doc->root();
  struct Case {
    const Json* value;
    engine::SourcePos value_at;
    engine::SourcePos key_at;
  };
  // The pointers lead to the document's own nodes, not to copies. The root and list elements have
  // no key, so their key position equals the value position. For "name" the two differ: after two
  // spaces the key's quote is at column 3, the colon at 9 and the value at 11.
  const Case cases[] = {
      {&root, {1, 1}, {1, 1}},
      {&root["name"], {2, 11}, {2, 3}},
      {&root["list"], {3, 11}, {3, 3}},
      {&root["list"][0], {3, 12}, {3, 12}},
      {&root["list"][1], {4, 6}, {4, 6}},
      {&root["list"][1][1], {4, 13}, {4, 13}},
      {&root["é"], {5, 8}, {5, 3}},        // columns count characters: "é" is two bytes
      {&root["é"]["x"], {5, 14}, {5, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value->dump());
    EXPECT_EQ(doc->positionOf(*c.value).line, c.value_at.line);
    EXPECT_EQ(doc->positionOf(*c.value).column, c.value_at.column);
    EXPECT_EQ(doc->keyPositionOf(*c.value).line, c.key_at.line);
    EXPECT_EQ(doc->keyPositionOf(*c.value).column, c.key_at.column);
  }
  // Each container counts as one value and keys do not count: the root, "Player", the list, 1, the
  // inner list, true, null, the object under "é" and 2.5 make 9.
  EXPECT_EQ(doc->valueCount(), 9u);
}

TEST(JsonDocument, ReadsTheSameValuesAsNlohmann) {
  // Raw literals hand the backslashes to the reader untouched, so it has to decode the escapes,
  // including the surrogate pair, itself. "big" is 2^64 - 1, the largest unsigned 64-bit integer;
  // "huger" is one more and has to become a float.
  const std::string text =
      R"({"int": -12, "big": 18446744073709551615, "huger": 18446744073709551616, "uint": 7,)"
      R"( "float": 1.25e2, "neg0": -0, "esc": "a\"b\\c\/\b\f\n\r\t\u00e9\ud83d\ude00", "utf8": "ñ€😀",)"
      R"( "keep": {"z": 1, "a": 2}, "empty": [], "obj": {}, "bools": [true, false, null]})";
  LoadProblems problems;
  auto doc = parse(text, problems);
  ASSERT_NE(doc, nullptr) << problems.text();
  Json expected = Json::parse(text);
  EXPECT_EQ(doc->root(), expected);
  // nlohmann's == compares an integer and a float by value, so 1 equals 1.0; the dumped text tells
  // them apart.
  EXPECT_EQ(doc->root().dump(), expected.dump());  // same key order and number kinds
  EXPECT_TRUE(doc->root()["uint"].is_number_unsigned());
  EXPECT_TRUE(doc->root()["int"].is_number_integer());
  EXPECT_TRUE(doc->root()["huger"].is_number_float());
}

// Short decimals take a quicker way than long ones; both give the double a full conversion gives,
// bit for bit: the edges of the quick way (15 digits, powers of ten of 22), signs, zeros, exponents,
// and random numbers written at every length.
TEST(JsonDocument, ReadsEveryNumberAsTheCLibraryDoes) {
  // 9007199254740993 is 2^53 + 1, which lies halfway between two doubles and so tests the
  // rounding. 4.9e-324 is the smallest subnormal, and 1e-400 underflows to zero.
  std::vector<std::string> numbers = {
      "0.0", "-0.0", "0.5", "-2.75", "1e0", "1E+2", "1e-2", "-3.5e-7", "0.1", "0.2", "0.3", "123456789012345.0",
      "1234567890123456.0", "0.123456789012345", "0.1234567890123456", "1e22", "1e23", "1e-22", "1e-23",
      "9007199254740993.0", "4.9e-324", "1.7976931348623157e308", "2.2250738585072014e-308", "0.000000000000000000001",
      "100000000000000000000000.0", "5e-1", "12.340000000000000000", "-0.0e5", "0e-400", "1e-400"};
  // The fixed seed makes a failing number come up again on the next run.
  std::mt19937_64 random(7);
  for (int i = 0; i < 4000; ++i) {
    char buf[64];
    // Shifting by 11 leaves 53 bits, which a double holds exactly. The exponent runs from -80 to
    // 39, so both very small and very large values occur.
    const double value = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 120) - 80);
    // The precision runs from 1 to 17 significant digits, and 17 are enough to identify any
    // double.
    std::snprintf(buf, sizeof buf, "%.*g", 1 + static_cast<int>(random() % 17), (random() & 1) ? -value : value);
    std::string text = buf;
    // %g writes a whole number without a point, and "42" would be read as an integer; it becomes
    // "42.5". The changed value does no harm, because the expected double is taken from the text
    // and not from `value`.
    if (text.find_first_of(".e") == std::string::npos) text += ".5";
    numbers.push_back(text);
  }
  for (const std::string& number : numbers) {
    LoadProblems problems;
    auto doc = parse("[" + number + "]", problems);
    ASSERT_NE(doc, nullptr) << number << ": " << problems.text();
    const double read = doc->root()[0].get<double>();
    const double expected = std::strtod(number.c_str(), nullptr);
    // -0.0 == 0.0 is true, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(read), std::signbit(expected)) << number;
    EXPECT_TRUE(read == expected) << number << ": " << read << " against " << expected;
  }
}

// Spaces are passed several at a time: runs of every length, mixed with the other white space,
// before every kind of token, read as nlohmann reads them, and a stray byte after a run is still
// found where it is.
TEST(JsonDocument, PassesWhiteSpaceOfAnyLength) {
  for (int run = 0; run <= 19; ++run) {
    for (const char* other : {"", "\n", "\t", "\r\n"}) {
      // With an empty `other` the two runs of spaces join, the longest being 17 + 8 = 25.
      const std::string gap = std::string(static_cast<std::size_t>(run), ' ') + other + std::string(static_cast<std::size_t>(run % 9), ' ');
      const std::string text = gap + "{" + gap + "\"a\"" + gap + ":" + gap + "[" + gap + "1" + gap + "," + gap + "\"x\"" + gap +
                               "," + gap + "true" + gap + "]" + gap + "}" + gap;
      SCOPED_TRACE(testing::Message() << "run " << run << ", then " << testing::PrintToString(std::string(other)));
      LoadProblems problems;
      auto doc = parse(text, problems);
      ASSERT_NE(doc, nullptr) << problems.text();
      EXPECT_EQ(doc->root(), Json::parse(text));
      LoadProblems stray;
      EXPECT_EQ(parse("[" + gap + "1" + gap + "?]", stray), nullptr);
      // `at` is the zero-based offset of the stray '?'. Without a newline its column is at + 1, a
      // tab counting as one column. Otherwise the count starts after the last newline: with run 1
      // and "\n" the '?' is at offset 8 and the newline at 6, which gives column 2.
      const std::size_t at = ("[" + gap + "1" + gap).size();
      const std::size_t lineStart = ("[" + gap + "1" + gap).rfind('\n');
      const std::size_t column = lineStart == std::string::npos ? at + 1 : at - lineStart;
      // The colons on both sides keep column 1 from matching inside 12.
      EXPECT_NE(stray.text().find(":" + std::to_string(column) + ":"), std::string::npos) << stray.text();
    }
  }
}

TEST(JsonDocument, ReadsEveryFixtureFileAsNlohmannDoes) {
  namespace fs = std::filesystem;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(sd_test::TempAssetFolder::fixture("level"))) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    LoadProblems problems;
    auto doc = parse(ss.str(), problems);
    ASSERT_NE(doc, nullptr) << entry.path() << ": " << problems.text();
    EXPECT_EQ(doc->root(), Json::parse(ss.str())) << entry.path();
    ++files;
  }
  // Without this the test would pass on an empty folder, having compared nothing.
  EXPECT_GT(files, 5);
}

TEST(JsonDocument, SkipsAByteOrderMark) {
  LoadProblems problems;
  auto doc = parse("\xEF\xBB\xBF{\"a\": 1}", problems);
  ASSERT_NE(doc, nullptr) << problems.text();
  EXPECT_EQ(doc->root()["a"], 1);
  // The mark is three bytes but one character, so the root starts at column 2.
  EXPECT_EQ(doc->positionOf(doc->root()).column, 2u);
}

TEST(JsonDocument, ReportsTheFirstFaultWithPlaceAndPath) {
  struct Case {
    const char* name;
    // A std::string, because some cases contain a NUL byte, at which a plain C string would end.
    std::string text;
    std::string expected;
  };
  // The path names the value being read when the fault is met. After a finished element it is the
  // list itself (/a), while a missing element is named by its index (/a/b/0). An unterminated
  // string is reported at its opening quote, not at the end of the file. In a path, "~" in a key
  // is written ~0 and "/" is written ~1.
  const Case cases[] = {
      {"missing comma", "{\"a\": [1\n  2]}", "t.json:2:3: at /a: unexpected '2', expected ',' or ']' after a list element"},
      {"missing colon", "{\"a\" 1}", "t.json:1:6: at /: unexpected '1', expected ':' after the key"},
      {"trailing comma", "{\"a\": 1,}", "t.json:1:9: at /: unexpected '}', expected a key in double quotes"},
      {"unquoted key", "{a: 1}", "t.json:1:2: at /: unexpected 'a', expected a key in double quotes"},
      {"end of file", "{\"a\": {\"b\": [", "t.json:1:14: at /a/b/0: unexpected end of file, expected a value"},
      {"empty file", "", "t.json:1:1: at /: unexpected end of file, expected a value"},
      {"text after the document", "{} x", "t.json:1:4: at /: unexpected 'x', expected nothing after the end of the document"},
      {"NUL byte outside strings", std::string("{\"a\":\n ", 7) + '\0' + "}", "t.json:2:2: at /a: NUL byte (the file is binary or damaged)"},
      {"NUL byte in a string", std::string("{\"a\": \"x", 8) + '\0' + "\"}", "t.json:1:9: at /a: NUL byte in a string (the file is binary or damaged)"},
      {"invalid UTF-8", "{\"a\": [\"ok\", \"b\xC3\x28\"]}", "t.json:1:16: at /a/1: invalid UTF-8 (byte 0xC3) in a string"},
      {"overlong UTF-8", "[\"\xC0\xAF\"]", "t.json:1:3: at /0: invalid UTF-8 (byte 0xC0) in a string"},
      {"UTF-8 surrogate", "[\"\xED\xA0\x80\"]", "t.json:1:3: at /0: invalid UTF-8 (byte 0xED) in a string"},
      {"byte outside a string", "[\xC3\xA9]", "t.json:1:2: at /0: unexpected byte 0xC3, expected a value"},
      {"duplicate key", "{\"name\": \"A\",\n \"layer\": 1,\n \"layer\": 2}",
       "t.json:3:2: at /: duplicate key \"layer\" (first at line 2, column 2)"},
      {"raw newline in a string", "[\"a\nb\"]", "t.json:1:4: at /0: control character U+000A in a string (write it as an escape such as \\n)"},
      {"unterminated string", "{\"a\": \"abc", "t.json:1:7: at /a: unterminated string"},
      {"bad escape", "[\"\\x\"]", "t.json:1:3: at /0: invalid escape \\x (use \\\" \\\\ \\/ \\b \\f \\n \\r \\t or \\uXXXX)"},
      {"lone low surrogate", "[\"\\udc00\"]", "t.json:1:3: at /0: \\u escape of a lone low surrogate"},
      {"high surrogate alone", "[\"\\ud83d x\"]", "t.json:1:3: at /0: \\u escape of a high surrogate without its low half"},
      {"leading zero", "[01]", "t.json:1:2: at /0: number with a leading zero"},
      {"bare minus", "[-]", "t.json:1:3: at /0: unexpected ']', expected a digit"},
      {"fraction without digits", "[1.]", "t.json:1:4: at /0: unexpected ']', expected a digit after '.'"},
      {"bad literal", "[tru]", "t.json:1:2: at /0: invalid literal, expected true, false or null"},
      {"key with a slash in the path", "{\"a/b~\": [}", "t.json:1:11: at /a~1b~0/0: unexpected '}', expected a value"},
  };
  for (const Case& c : cases) EXPECT_EQ(firstProblem(c.text), c.expected) << c.name;
}

TEST(JsonDocument, RefusesNestingTooDeepInsteadOfOverflowingTheStack) {
  // The brackets are never closed, so the depth message also shows that the reader gave up before
  // it reached the end of the text.
  std::string deep(200000, '[');
  std::string problem = firstProblem(deep);
  EXPECT_NE(problem.find("nested deeper than 512 levels"), std::string::npos) << problem;
  // The limit is inclusive: exactly kMaxDepth levels still parse.
  std::string fine = std::string(engine::JsonReader::kMaxDepth, '[') + std::string(engine::JsonReader::kMaxDepth, ']');
  LoadProblems problems;
  EXPECT_NE(parse(fine, problems), nullptr) << problems.text();
}

// Overflow is no parse error here, so the document is returned without a problem. nlohmann's own
// parser refuses 1e400, so its result cannot serve as the expected value.
TEST(JsonDocument, NumbersTooLargeForADoubleBecomeInfinityForTheFieldCheckToRefuse) {
  LoadProblems problems;
  auto doc = parse("[1e400, -1e400, 1e-400]", problems);
  ASSERT_NE(doc, nullptr) << problems.text();
  EXPECT_TRUE(std::isinf(doc->root()[0].get<double>()));
  EXPECT_TRUE(std::isinf(doc->root()[1].get<double>()));
  EXPECT_EQ(doc->root()[2].get<double>(), 0.0);
}

}  // namespace
