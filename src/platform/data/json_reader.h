#pragma once
// The parser behind JsonDocument: one pass over the text that builds the values and records
// where each one starts. Strict JSON (RFC 8259) plus the checks level files need: no NUL bytes,
// valid UTF-8 in strings, no duplicate keys, at most kMaxDepth nested lists and objects.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/data/json_document.h"

namespace engine {

class JsonReader {
 public:
  static constexpr int kMaxDepth = 512;

  // Parses `doc`'s text into its root. On a fault returns false; error(), errorOffset() and
  // errorPath() describe the first one.
  explicit JsonReader(JsonDocument& doc) : doc_(doc) {}
  bool read();

  const std::string& error() const { return error_; }
  std::uint32_t errorOffset() const { return errorOffset_; }
  const std::string& errorPath() const { return errorPath_; }

 private:
  struct Failure {};
  struct Segment {
    const std::string* key;  // null for a list index
    std::size_t index;
  };

  void parseValue(Json& out);
  void parseObject(Json& out);
  void parseArray(Json& out);
  std::string parseString();
  void parseNumber(Json& out);
  void parseLiteral(Json& out);
  void appendEscape(std::string& s);
  void appendUtf8(std::string& s);
  unsigned readHex4();
  void skipSpace();
  [[noreturn]] void fail(const char* at, std::string message);
  [[noreturn]] void failUnexpected(const char* at, const char* expected);
  std::uint32_t offsetOf(const char* at) const { return static_cast<std::uint32_t>(at - begin_); }
  std::string currentPath() const;

  JsonDocument& doc_;
  const char* begin_ = nullptr;
  const char* p_ = nullptr;
  const char* end_ = nullptr;
  int depth_ = 0;
  // Values of the lists and objects being parsed, all levels stacked; moved into place (with a
  // fitting reserve) when their container closes, so no container grows by copying.
  std::vector<Json> items_;
  std::vector<std::pair<std::string, Json>> members_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> offsets_;  // (value, key) of each stacked value
  std::vector<Segment> path_;

  std::string error_;
  std::uint32_t errorOffset_ = 0;
  std::string errorPath_;
};

}  // namespace engine
