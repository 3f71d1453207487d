#pragma once
// A JSON object of key -> scalar as the data folder's files hold them (progress, settings, remote
// configuration). Numbers keep their text, so a float reads back from its own digits (no detour
// through double) and an out-of-range integer is reported instead of wrapped.
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class FlatJsonObject {
 public:
  struct Value {
    enum class Kind { Null, Bool, Number, String, Object, Array };
    Kind kind = Kind::Null;
    std::string text;  // the number's digits as written; the string's content

    // False when the value is unusable (`problem` says why, e.g. "found a string, expected an
    // integer"). A number past the type's range is usable: `out` takes the nearest value of the
    // type and `problem` says so ("... is out of range for an integer, used 2147483647").
    bool readInt(int& out, std::string& problem) const;
    bool readFloat(float& out, std::string& problem) const;
    const char* kindName() const;
  };

  // Parses `text` (a leading UTF-8 byte-order mark is skipped). On failure returns false and sets
  // `error` to what is wrong and where (line and column, or the byte offset of a NUL).
  static bool parse(std::string_view text, FlatJsonObject& out, std::string& error);

  // The value of `key` (constant time); for a key given twice, the last one (as JSON readers do).
  // Null if absent.
  const Value* find(std::string_view key) const;
  const std::vector<std::pair<std::string, Value>>& entries() const { return entries_; }

  void set(std::string key, Value value);

 private:
  void clear();

  std::vector<std::pair<std::string, Value>> entries_;
  std::unordered_map<std::string, std::size_t> index_;  // key -> its place in entries_
};

}  // namespace engine
