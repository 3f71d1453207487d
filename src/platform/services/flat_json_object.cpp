#include "platform/services/flat_json_object.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/text/float_text.h"

namespace engine {
namespace {

using json = nlohmann::json;
using Kind = FlatJsonObject::Value::Kind;

// nlohmann's error id for a number that does not fit a double (1e400).
constexpr int kNumberOverflow = 406;
// What such a number is replaced with before parsing again: a number no writer of ours produces,
// padded with spaces to the length of the original, so later line and column numbers stay true.
constexpr std::string_view kOverflowMark = "-0E-0";
// More numbers that overflow than this, and the file is refused whole.
constexpr int kMaxOverflowedNumbers = 64;

// Collects the top-level members; nested objects and arrays are recorded by kind only.
class FlatSax : public nlohmann::json_sax<json> {
 public:
  FlatSax(FlatJsonObject& out, const std::vector<std::string>& overflowed) : out_(out), overflowed_(overflowed) {}

  bool null() override { return scalar(Kind::Null, {}); }
  bool boolean(bool value) override { return scalar(Kind::Bool, value ? "true" : "false"); }
  bool number_integer(number_integer_t value) override { return scalar(Kind::Number, std::to_string(value)); }
  bool number_unsigned(number_unsigned_t value) override { return scalar(Kind::Number, std::to_string(value)); }
  bool number_float(number_float_t, const string_t& text) override {
    // A number too large for the parser stands in the text as kOverflowMark; its value is its
    // own digits again, which the readers then refuse as out of range.
    if (text == kOverflowMark && placeholdersSeen_ < overflowed_.size()) return scalar(Kind::Number, overflowed_[placeholdersSeen_++]);
    return scalar(Kind::Number, text);
  }
  bool string(string_t& value) override { return scalar(Kind::String, value); }
  bool binary(binary_t&) override { return scalar(Kind::String, {}); }

  bool start_object(std::size_t) override { return open(Kind::Object); }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(Kind::Array); }
  bool end_array() override { return close(); }

  bool key(string_t& name) override {
    if (depth_ == 1) key_ = name;
    return true;
  }

  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) override {
    if (ex.id == kNumberOverflow) {
      overflowEnd_ = position;
      overflowToken_ = token;
    }
    error_ = ex.what();
    // Drop the library's "[json.exception.parse_error.101] " tag; keep "parse error at line ...".
    if (const std::size_t end = error_.find("] "); error_.rfind("[json.exception.", 0) == 0 && end != std::string::npos) {
      error_.erase(0, end + 2);
    }
    return false;
  }

  const std::string& error() const { return error_; }
  // The number that stopped the parse because it does not fit a double, and where it ends.
  const std::string& overflowToken() const { return overflowToken_; }
  std::size_t overflowEnd() const { return overflowEnd_; }
  bool sawTopLevelObject() const { return topKind_ == Kind::Object; }
  Kind topKind() const { return topKind_; }

 private:
  bool scalar(Kind kind, std::string text) {
    if (depth_ == 0) {
      topKind_ = kind;
      return true;
    }
    if (depth_ == 1) out_.set(key_, FlatJsonObject::Value{kind, std::move(text)});
    return true;
  }

  bool open(Kind kind) {
    if (depth_ == 0) topKind_ = kind;
    if (depth_ == 1) out_.set(key_, FlatJsonObject::Value{kind, {}});
    ++depth_;
    return true;
  }

  bool close() {
    --depth_;
    return true;
  }

  FlatJsonObject& out_;
  const std::vector<std::string>& overflowed_;
  std::size_t placeholdersSeen_ = 0;
  std::string overflowToken_;
  std::size_t overflowEnd_ = 0;
  std::string key_;
  std::string error_;
  int depth_ = 0;
  Kind topKind_ = Kind::Null;
};

// "line 2, column 7 (byte 19)" for a zero-based offset into `text`; the byte count is that of
// the file, which may have `skipped` bytes (a byte-order mark) before `text`.
std::string placeOf(std::string_view text, std::size_t offset, std::size_t skipped) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + " (byte " +
         std::to_string(offset + skipped) + ")";
}

bool isIntegerText(const std::string& text) { return text.find_first_of(".eE") == std::string::npos; }

}  // namespace

const char* FlatJsonObject::Value::kindName() const {
  switch (kind) {
    case Kind::Null: return "null";
    case Kind::Bool: return "a boolean";
    case Kind::Number: return "a number";
    case Kind::String: return "a string";
    case Kind::Object: return "an object";
    case Kind::Array: return "an array";
  }
  return "a value";
}

bool FlatJsonObject::Value::readInt(int& out, std::string& problem) const {
  problem.clear();
  if (kind != Kind::Number) {
    problem = std::string("found ") + kindName() + ", expected an integer";
    return false;
  }
  if (!isIntegerText(text)) {
    problem = "found " + text + ", expected an integer";
    return false;
  }
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  const bool whole = ec == std::errc() && end == text.data() + text.size();
  if (whole && value >= INT_MIN && value <= INT_MAX) {
    out = static_cast<int>(value);
    return true;
  }
  // Digits beyond an int (or beyond 64 bits) give the nearest int, as a value out of range does.
  out = text[0] == '-' ? INT_MIN : INT_MAX;
  problem = text + " is out of range for an integer, used " + std::to_string(out);
  return true;
}

bool FlatJsonObject::Value::readFloat(float& out, std::string& problem) const {
  problem.clear();
  if (kind != Kind::Number) {
    problem = std::string("found ") + kindName() + ", expected a number";
    return false;
  }
  float value = 0.0f;
  if (engine::readWholeFloat(text, value)) {
    out = value;
    return true;
  }
  // Past a float's range (or a double's): the nearest finite float; below it, 0 or the nearest
  // small one. The text is a JSON number, so strtod reads all of it.
  const double wide = std::strtod(text.c_str(), nullptr);
  const float largest = std::numeric_limits<float>::max();
  if (std::isnan(wide)) {
    problem = text + " is not a number";
    return false;
  }
  out = std::fabs(wide) > largest ? (wide < 0 ? -largest : largest) : static_cast<float>(wide);
  problem = text + " is out of range for a float, used " + engine::shortestText(out);
  return true;
}

bool FlatJsonObject::parse(std::string_view text, FlatJsonObject& out, std::string& error) {
  out.clear();
  constexpr std::string_view bom = "\xEF\xBB\xBF";
  const std::size_t skipped = text.substr(0, bom.size()) == bom ? bom.size() : 0;
  text.remove_prefix(skipped);
  if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    error = "a NUL byte at " + placeOf(text, nul, skipped);
    return false;
  }
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    error = text.empty() ? "the file is empty" : "the file holds only white space";
    return false;
  }
  // A number that overflows costs only its own key: it is masked and the text parsed again.
  std::string masked;
  std::vector<std::string> overflowed;
  for (;;) {
    FlatSax sax(out, overflowed);
    const std::string_view current = masked.empty() ? text : std::string_view(masked);
    bool parsed = false;
    try {
      parsed = json::sax_parse(current, &sax);
    } catch (const std::exception& ex) {
      error = std::string("not valid JSON: ") + ex.what();
      out.clear();
      return false;
    }
    if (parsed) {
      if (!sax.sawTopLevelObject()) {
        error = std::string("expected a JSON object at the top level, found ") + Value{sax.topKind(), {}}.kindName();
        out.clear();
        return false;
      }
      return true;
    }
    const std::string& token = sax.overflowToken();
    // The parser's position is at the token's end or one past it (its look-ahead).
    std::size_t end = std::string_view::npos;
    for (std::size_t at : {sax.overflowEnd(), sax.overflowEnd() - 1}) {
      if (at >= token.size() && at <= current.size() && current.substr(at - token.size(), token.size()) == token) {
        end = at;
        break;
      }
    }
    const bool maskable = !token.empty() && token.size() >= kOverflowMark.size() && end != std::string_view::npos &&
                          static_cast<int>(overflowed.size()) < kMaxOverflowedNumbers;
    if (!maskable) {
      error = "not valid JSON: " + sax.error();
      out.clear();
      return false;
    }
    if (masked.empty()) masked.assign(text);
    std::string mark(kOverflowMark);
    mark.resize(token.size(), ' ');
    masked.replace(end - token.size(), token.size(), mark);
    overflowed.push_back(token);
    out.clear();
  }
}

const FlatJsonObject::Value* FlatJsonObject::find(std::string_view key) const {
  const auto it = index_.find(std::string(key));
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

void FlatJsonObject::set(std::string key, Value value) {
  const auto [it, added] = index_.try_emplace(key, entries_.size());
  if (!added) {
    entries_[it->second].second = std::move(value);
    return;
  }
  entries_.emplace_back(std::move(key), std::move(value));
}

void FlatJsonObject::clear() {
  entries_.clear();
  index_.clear();
}

}  // namespace engine
