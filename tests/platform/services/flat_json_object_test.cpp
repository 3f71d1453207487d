#include "platform/services/flat_json_object.h"

#include <gtest/gtest.h>

namespace {

using engine::FlatJsonObject;
using Kind = FlatJsonObject::Value::Kind;

TEST(FlatJsonObjectTest, KeepsTopLevelMembersWithTheirKinds) {
  FlatJsonObject object;
  std::string error;
  ASSERT_TRUE(FlatJsonObject::parse(
      "\xEF\xBB\xBF{ \"i\": -5, \"f\": 1031.1818, \"s\": \"x\", \"b\": true, \"n\": null,"
      " \"o\": {\"i\": 1, \"deep\": [[{}]]}, \"a\": [1, 2], \"i\": 9 }",
      object, error))
      << error;
  ASSERT_EQ(object.entries().size(), 7u);
  EXPECT_EQ(object.find("i")->text, "9");  // the last of a repeated key
  EXPECT_EQ(object.find("f")->text, "1031.1818");
  EXPECT_EQ(object.find("s")->kind, Kind::String);
  EXPECT_EQ(object.find("b")->kind, Kind::Bool);
  EXPECT_EQ(object.find("n")->kind, Kind::Null);
  EXPECT_EQ(object.find("o")->kind, Kind::Object);
  EXPECT_EQ(object.find("a")->kind, Kind::Array);
  EXPECT_EQ(object.find("deep"), nullptr);
}

TEST(FlatJsonObjectTest, ReadsNumbersIntoIntsAndFloats) {
  struct Case {
    const char* text;
    bool intOk;
    int asInt;
    bool floatOk;
    float asFloat;
  };
  const Case cases[] = {
      {"250", true, 250, true, 250.0f},
      {"-2147483648", true, -2147483647 - 1, true, -2147483648.0f},
      // Past an int or a float: the type's nearest value, and the reader says so.
      {"2147483648", true, 2147483647, true, 2147483648.0f},
      {"-18446744073709551616", true, -2147483647 - 1, true, -18446744073709551616.0f},
      {"0.1", false, 0, true, 0.1f},
      {"1.5e2", false, 0, true, 150.0f},
      {"3.4e+38", false, 0, true, 3.4e38f},
      {"1e39", false, 0, true, 3.4028235e38f},
      {"-1e39", false, 0, true, -3.4028235e38f},
      {"1e-50", false, 0, true, 0.0f},
      {"1e-45", false, 0, true, 1e-45f},
      // Just above the midpoint of the floats 16777216 and 16777218. Read from its digits it
      // rounds up; through a double it would land on the midpoint and round to even, 16777216.
      {"16777217.000000001", false, 0, true, 16777218.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FlatJsonObject object;
    std::string error;
    ASSERT_TRUE(FlatJsonObject::parse(std::string("{\"k\":") + c.text + "}", object, error)) << error;
    int i = 0;
    float f = 0.0f;
    std::string problem;
    EXPECT_EQ(object.find("k")->readInt(i, problem), c.intOk) << problem;
    if (c.intOk) {
      EXPECT_EQ(i, c.asInt);
    }
    EXPECT_EQ(object.find("k")->readFloat(f, problem), c.floatOk) << problem;
    if (c.floatOk) {
      EXPECT_EQ(f, c.asFloat);
    }
  }
}

TEST(FlatJsonObjectTest, ErrorsSayWhatAndWhere) {
  struct Case {
    std::string text;
    const char* expected;
  };
  const Case cases[] = {
      {"", "the file is empty"},
      {" \n", "only white space"},
      {"\xEF\xBB\xBF", "the file is empty"},
      {"[1]", "found an array"},
      {"\"text\"", "found a string"},
      {"{\"a\":1}\n{", "line 2, column 1"},
      {"{\"a\":1,\n\"b\":}", "line 2, column 5"},
      {std::string("\xEF\xBB\xBF{\"a\":1}\0", 11), "a NUL byte at line 1, column 8 (byte 10)"},
      {"{\"a\":\"\xff\"}", "not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FlatJsonObject object;
    std::string error;
    EXPECT_FALSE(FlatJsonObject::parse(c.text, object, error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_TRUE(object.entries().empty());
  }
}

// A number the parser cannot hold costs only its own key: the rest of the object reads, the key
// holds its digits (which the readers take as the type's nearest value), and later places in the text stay true.
TEST(FlatJsonObjectTest, NumbersBeyondADoubleCostOnlyTheirKey) {
  const std::string big(400, '9');
  FlatJsonObject object;
  std::string error;
  ASSERT_TRUE(FlatJsonObject::parse("{\"a\":7,\"b\":1e400,\"c\":[-1e999],\"d\":" + big + ",\"e\":2.5}", object, error)) << error;
  int i = 0;
  float f = 0;
  std::string problem;
  EXPECT_TRUE(object.find("a")->readInt(i, problem));
  EXPECT_TRUE(object.find("b")->readFloat(f, problem));
  EXPECT_EQ(problem, "1e400 is out of range for a float, used 3.4028235e+38");
  EXPECT_EQ(f, 3.4028235e38f);
  EXPECT_EQ(object.find("c")->kind, FlatJsonObject::Value::Kind::Array);
  EXPECT_TRUE(object.find("d")->readInt(i, problem));
  EXPECT_EQ(problem, big + " is out of range for an integer, used 2147483647");
  EXPECT_EQ(i, 2147483647);
  EXPECT_TRUE(object.find("e")->readFloat(f, problem));
  EXPECT_EQ(f, 2.5f);
  // A syntax error after an overflowing number still names its true place.
  EXPECT_FALSE(FlatJsonObject::parse("{\"a\":1e400,\n\"b\":}", object, error));
  EXPECT_NE(error.find("line 2, column 5"), std::string::npos) << error;
}

}  // namespace
