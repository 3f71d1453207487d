/*
 * Parses a document's text by recursive descent, building its values and noting the byte offset
 * where each one starts. read() sets the cursor p_; the parse functions are entered with it where
 * their token should begin and leave it just past the end. Finished children of open containers
 * wait on stacks shared by all nesting levels, and a container takes its own share off the top
 * when it closes. A fault at any depth fills in the error fields and throws Failure, which read()
 * alone catches. A reader serves one read(), since its stacks and depth_ are not reset.
 */
#include "platform/data/json_reader.h"

#include <bit>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <nlohmann/json.hpp>

#include "platform/data/json_path.h"
#include "platform/text/float_text.h"

namespace engine {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string describeByte(unsigned char c) {
  char buf[32];
  if (c >= 0x20 && c < 0x7f)
    std::snprintf(buf, sizeof buf, "'%c'", c);
  else
    std::snprintf(buf, sizeof buf, "byte 0x%02X", c);
  return buf;
}

// Length of the valid UTF-8 sequence at `p` (RFC 3629: no overlongs, no surrogates, at most
// U+10FFFF), or 0.
std::size_t utf8Length(const unsigned char* p, const unsigned char* end) {
  auto cont = [&](std::size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return p + i < end && p[i] >= lo && p[i] <= hi;
  };
  unsigned char c = p[0];
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  // A second byte below A0 would make an overlong form: E0 9F BF spells U+07FF, which fits in two
  // bytes. The 90 required after F0 is the same rule for four bytes.
  if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
  // ED A0 80 would be U+D800, the first surrogate, so the second byte stops at 9F.
  if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  // F4 90 80 80 would be U+110000, just past the last code point.
  if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

// Expects a code point that is no surrogate and at most U+10FFFF, which appendEscape ensures.
// U+20AC takes the three-byte branch and becomes E2 82 AC.
void encodeUtf8(std::string& s, unsigned cp) {
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Exact powers of ten, as doubles.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The value of the JSON number [s, end) when it has at most 15 significant digits and a power of
// ten of at most 22 either way: then digits and power are exact doubles and one multiplication
// or division rounds correctly, the same double a full decimal conversion gives. False otherwise.
bool readShortDecimal(const char* s, const char* end, double& out) {
  const bool negative = *s == '-';
  if (negative) ++s;
  std::uint64_t digits = 0;
  int significant = 0, power = 0;
  // Leading zeros are not counted as significant. "0.050" ends with digits 50, two of them
  // significant, and power -3, which gives 50 / 1000.
  auto take = [&](char c) {
    if (significant > 0 || c != '0') ++significant;
    digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
  };
  for (; s < end && isDigit(*s); ++s) take(*s);
  if (s < end && *s == '.')
    for (++s; s < end && isDigit(*s); ++s) take(*s), --power;
  // On a long number `digits` may have wrapped, but it is refused here before use. Fifteen digits
  // stay below 2^53, so the conversion to double is exact.
  if (significant > 15) return false;
  if (s < end && (*s == 'e' || *s == 'E')) {
    ++s;
    // Needs no end check: parseNumber has made sure that a digit follows the exponent mark and its
    // optional sign.
    const bool down = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    int exponent = 0;
    // The cap keeps `exponent` from overflowing an int; such numbers are left to the full
    // conversion.
    for (; s < end && isDigit(*s); ++s)
      if ((exponent = exponent * 10 + (*s - '0')) > 1000) return false;
    power += down ? -exponent : exponent;
  }
  if (power < -22 || power > 22) return false;
  const double value = power < 0 ? static_cast<double>(digits) / kPowersOfTen[-power] : static_cast<double>(digits) * kPowersOfTen[power];
  // Negating the double, not the integer, keeps the sign of "-0.0".
  out = negative ? -value : value;
  return true;
}

}  // namespace

// Offsets are 32 bits wide, which suffices because JsonDocument::parse refuses larger texts.
bool JsonReader::read() {
  const std::string& text = doc_.text_;
  begin_ = text.data();
  p_ = begin_;
  end_ = begin_ + text.size();
  if (text.size() >= 3 && std::memcmp(begin_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;  // byte order mark
  try {
    skipSpace();
    std::uint32_t rootOffset = offsetOf(p_);
    parseValue(doc_.root_);
    doc_.marks_.push_back({&doc_.root_, rootOffset, rootOffset});
    skipSpace();
    if (p_ != end_) failUnexpected(p_, "nothing after the end of the document");
  } catch (const Failure&) {
    // A fault after the root value, such as a second value, leaves a whole tree here, and marks
    // made so far may point into values that the unwinding destroyed. Both have to go.
    doc_.root_ = nullptr;
    doc_.marks_.clear();
    return false;
  }
  return true;
}

// The path is built before the throw because path_ points at keys local to the parseObject frames,
// which the unwinding destroys.
void JsonReader::fail(const char* at, std::string message) {
  error_ = std::move(message);
  errorOffset_ = offsetOf(at);
  errorPath_ = currentPath();
  throw Failure{};
}

// Relies on fail() not returning: after the first test `at` is known to lie inside the text and
// can be read.
void JsonReader::failUnexpected(const char* at, const char* expected) {
  if (at >= end_) fail(at, std::string("unexpected end of file, expected ") + expected);
  if (*at == '\0') fail(at, "NUL byte (the file is binary or damaged)");
  fail(at, "unexpected " + describeByte(static_cast<unsigned char>(*at)) + ", expected " + expected);
}

std::string JsonReader::currentPath() const {
  std::string path;
  for (const Segment& s : path_) {
    if (s.key)
      appendPathKey(path, *s.key);
    else
      appendPathIndex(path, s.index);
  }
  return path;
}

void JsonReader::skipSpace() {
  for (;;) {
    // Trailing zero bits locate the first differing byte in memory only on a little-endian
    // machine. With three spaces and then a double quote the lowest set bit is bit 25, and 25 / 8
    // passes 3 bytes.
    if constexpr (std::endian::native == std::endian::little) {
      // Level files are mostly indentation: runs of spaces, passed eight bytes at a time.
      while (end_ - p_ >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p_, 8);
        const std::uint64_t other = word ^ 0x2020202020202020ull;  // the bytes that are not spaces
        if (other != 0) {
          p_ += std::countr_zero(other) / 8;
          break;
        }
        p_ += 8;
      }
    }
    // Takes line breaks, tabs and the last few spaces of the text singly. Going round again after
    // a line break lets the indentation behind it be passed by words.
    if (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) {
      ++p_;
      continue;
    }
    return;
  }
}

void JsonReader::parseValue(Json& out) {
  if (p_ >= end_) failUnexpected(p_, "a value");
  switch (*p_) {
    case '{':
      return parseObject(out);
    case '[':
      return parseArray(out);
    case '"':
      out = parseString();
      return;
    case 't':
    case 'f':
    case 'n':
      return parseLiteral(out);
    default:
      if (*p_ == '-' || isDigit(*p_)) return parseNumber(out);
      failUnexpected(p_, "a value");
  }
}

void JsonReader::parseObject(Json& out) {
  if (++depth_ > kMaxDepth) fail(p_, "lists and objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
  ++p_;
  // Entries from these bases upward belong to this object. The bases can differ because offsets_
  // also serves lists: for an object after two finished elements of the root list, base is 0 and
  // offsetBase is 2.
  const std::size_t base = members_.size();
  const std::size_t offsetBase = offsets_.size();
  skipSpace();
  if (p_ < end_ && *p_ == '}') {
    ++p_;
  } else {
    for (;;) {
      skipSpace();
      if (p_ >= end_ || *p_ != '"') failUnexpected(p_, "a key in double quotes");
      const std::uint32_t keyOffset = offsetOf(p_);
      std::string key = parseString();
      // Looks only at this object's own keys, so a nested or enclosing object may use the same
      // key. The work grows with the square of the member count.
      for (std::size_t i = base; i < members_.size(); ++i) {
        if (members_[i].first != key) continue;
        SourcePos first = doc_.positionAt(offsets_[offsetBase + (i - base)].second);
        fail(begin_ + keyOffset, "duplicate key \"" + key + "\" (first at line " + std::to_string(first.line) +
                                     ", column " + std::to_string(first.column) + ")");
      }
      skipSpace();
      if (p_ >= end_ || *p_ != ':') failUnexpected(p_, "':' after the key");
      ++p_;
      skipSpace();
      const std::uint32_t valueOffset = offsetOf(p_);
      // path_ holds a pointer to the local key, so the segment must be popped before the key is
      // moved away.
      path_.push_back({&key, 0});
      // Parsed into a local because nested objects push onto members_, which may reallocate and
      // leave a reference into it dangling.
      Json value;
      parseValue(value);
      path_.pop_back();
      members_.emplace_back(std::move(key), std::move(value));
      offsets_.emplace_back(valueOffset, keyOffset);
      skipSpace();
      if (p_ < end_ && *p_ == ',') {
        // A comma leads back to the demand for a key, so a trailing comma before '}' is refused.
        ++p_;
        continue;
      }
      if (p_ < end_ && *p_ == '}') {
        ++p_;
        break;
      }
      failUnexpected(p_, "',' or '}' after an object member");
    }
  }
  out = Json::object();
  auto& object = out.get_ref<Json::object_t&>();
  object.reserve(members_.size() - base);
  for (std::size_t i = base; i < members_.size(); ++i)
    object.emplace_back(std::move(members_[i].first), std::move(members_[i].second));
  std::size_t i = offsetBase;
  // Marks are keyed by address, so they are made only once the members sit in their final storage.
  // Moving `out` later hands that storage over without moving the members, so the addresses stay
  // good as outer containers close.
  for (auto& member : object) {
    const auto& [valueOffset, keyOffset] = offsets_[i++];
    doc_.marks_.push_back({&member.second, valueOffset, keyOffset});
  }
  // Drops this object's moved-from entries and leaves those of the enclosing levels in place.
  members_.resize(base);
  offsets_.resize(offsetBase);
  --depth_;
}

// Works like parseObject, with items_ in place of members_ and the element's index on the path. An
// element has no key, so its own offset is stored twice.
void JsonReader::parseArray(Json& out) {
  if (++depth_ > kMaxDepth) fail(p_, "lists and objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
  ++p_;
  const std::size_t base = items_.size();
  const std::size_t offsetBase = offsets_.size();
  skipSpace();
  if (p_ < end_ && *p_ == ']') {
    ++p_;
  } else {
    for (std::size_t index = 0;; ++index) {
      skipSpace();
      const std::uint32_t valueOffset = offsetOf(p_);
      path_.push_back({nullptr, index});
      Json value;
      parseValue(value);
      path_.pop_back();
      items_.push_back(std::move(value));
      offsets_.emplace_back(valueOffset, valueOffset);
      skipSpace();
      if (p_ < end_ && *p_ == ',') {
        // A value must follow the comma, so "[1,]" fails at index 1.
        ++p_;
        continue;
      }
      if (p_ < end_ && *p_ == ']') {
        ++p_;
        break;
      }
      failUnexpected(p_, "',' or ']' after a list element");
    }
  }
  out = Json::array();
  auto& array = out.get_ref<Json::array_t&>();
  array.reserve(items_.size() - base);
  for (std::size_t i = base; i < items_.size(); ++i) array.push_back(std::move(items_[i]));
  for (std::size_t i = 0; i < array.size(); ++i) {
    const auto& [valueOffset, keyOffset] = offsets_[offsetBase + i];
    doc_.marks_.push_back({&array[i], valueOffset, keyOffset});
  }
  items_.resize(base);
  offsets_.resize(offsetBase);
  --depth_;
}

// The first loop serves plain ASCII strings, which are copied out in one go. At the first escape,
// control character or non-ASCII byte the second loop takes over, starting from the prefix already
// passed.
std::string JsonReader::parseString() {
  const char* open = p_;
  ++p_;
  const char* start = p_;
  while (p_ < end_) {
    auto c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      std::string s(start, p_);
      ++p_;
      return s;
    }
    if (c == '\\' || c < 0x20 || c >= 0x80) break;
    ++p_;
  }
  std::string s(start, p_);
  for (;;) {
    // Points at the opening quote, as the end of the file would not show which string was left
    // open.
    if (p_ >= end_) fail(open, "unterminated string");
    auto c = static_cast<unsigned char>(*p_);
    if (c == '"') {
      ++p_;
      return s;
    }
    if (c == '\\') {
      appendEscape(s);
    } else if (c == 0) {
      fail(p_, "NUL byte in a string (the file is binary or damaged)");
    } else if (c < 0x20) {
      char buf[80];
      std::snprintf(buf, sizeof buf, "control character U+%04X in a string (write it as an escape such as \\n)", c);
      fail(p_, buf);
    } else if (c >= 0x80) {
      appendUtf8(s);
    } else {
      s += static_cast<char>(c);
      ++p_;
    }
  }
}

void JsonReader::appendUtf8(std::string& s) {
  std::size_t n = utf8Length(reinterpret_cast<const unsigned char*>(p_), reinterpret_cast<const unsigned char*>(end_));
  if (n == 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "invalid UTF-8 (byte 0x%02X) in a string", static_cast<unsigned char>(*p_));
    fail(p_, buf);
  }
  s.append(p_, n);
  p_ += n;
}

// Leaves p_ past the four digits. For "20AC", v runs through 2, 32, 522 and 8364.
unsigned JsonReader::readHex4() {
  unsigned v = 0;
  for (int i = 0; i < 4; ++i) {
    if (p_ >= end_) fail(p_, "unexpected end of file in a \\u escape");
    char c = *p_;
    unsigned d;
    if (c >= '0' && c <= '9')
      d = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f')
      d = static_cast<unsigned>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F')
      d = static_cast<unsigned>(c - 'A' + 10);
    else
      fail(p_, "expected four hexadecimal digits after \\u");
    v = v * 16 + d;
    ++p_;
  }
  return v;
}

void JsonReader::appendEscape(std::string& s) {
  const char* at = p_;
  ++p_;
  if (p_ >= end_) fail(at, "unterminated escape");
  char c = *p_++;
  switch (c) {
    case '"': s += '"'; return;
    case '\\': s += '\\'; return;
    case '/': s += '/'; return;
    case 'b': s += '\b'; return;
    case 'f': s += '\f'; return;
    case 'n': s += '\n'; return;
    case 'r': s += '\r'; return;
    case 't': s += '\t'; return;
    case 'u': break;
    default: fail(at, "invalid escape \\" + std::string(1, c) + " (use \\\" \\\\ \\/ \\b \\f \\n \\r \\t or \\uXXXX)");
  }
  unsigned cp = readHex4();
  // A low half is valid only straight after a high one, where the code below consumes it, so one
  // met here stands alone.
  if (cp >= 0xDC00 && cp <= 0xDFFF) fail(at, "\\u escape of a lone low surrogate");
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') fail(at, "\\u escape of a high surrogate without its low half");
    p_ += 2;
    unsigned low = readHex4();
    if (low < 0xDC00 || low > 0xDFFF) fail(at, "\\u escape of a high surrogate without its low half");
    // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
  }
  encodeUtf8(s, cp);
}

// Walks the JSON grammar first and converts afterwards, so the conversions only see well-formed
// text.
void JsonReader::parseNumber(Json& out) {
  const char* start = p_;
  bool negative = *p_ == '-';
  if (negative) ++p_;
  if (p_ >= end_ || !isDigit(*p_)) failUnexpected(p_, "a digit");
  if (*p_ == '0') {
    ++p_;
    if (p_ < end_ && isDigit(*p_)) fail(start, "number with a leading zero");
  } else {
    while (p_ < end_ && isDigit(*p_)) ++p_;
  }
  bool integral = true;
  if (p_ < end_ && *p_ == '.') {
    integral = false;
    ++p_;
    if (p_ >= end_ || !isDigit(*p_)) failUnexpected(p_, "a digit after '.'");
    while (p_ < end_ && isDigit(*p_)) ++p_;
  }
  if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
    integral = false;
    ++p_;
    if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    if (p_ >= end_ || !isDigit(*p_)) failUnexpected(p_, "a digit in the exponent");
    while (p_ < end_ && isDigit(*p_)) ++p_;
  }
  if (integral) {
    // Like nlohmann: non-negative whole numbers are unsigned, negative ones signed; a whole number
    // too large for 64 bits becomes a float.
    if (negative) {
      std::int64_t i = 0;
      if (std::from_chars(start, p_, i).ec == std::errc()) {
        out = i;
        return;
      }
    } else {
      std::uint64_t u = 0;
      // The text is all digits here, so failure means overflow: 18446744073709551616, which is
      // 2^64, falls through to the conversion to double.
      if (std::from_chars(start, p_, u).ec == std::errc()) {
        out = u;
        return;
      }
    }
  }
  double d = 0;
  if (readShortDecimal(start, p_, d)) {
    out = d;
    return;
  }
  std::size_t used = 0;
  // The copy is there because strtod needs a terminated string and the number sits in the middle
  // of the text.
  if (readFloat(std::string_view(start, static_cast<std::size_t>(p_ - start)), d, used) == std::errc::result_out_of_range) d = std::strtod(std::string(start, p_).c_str(), nullptr);  // inf or 0
  out = d;
}

// Does not look at what follows the word; the caller does. "[truex]" fails at the x, which is
// neither ',' nor ']'.
void JsonReader::parseLiteral(Json& out) {
  auto is = [&](const char* word, std::size_t n) {
    return static_cast<std::size_t>(end_ - p_) >= n && std::memcmp(p_, word, n) == 0;
  };
  if (is("true", 4)) {
    out = true;
    p_ += 4;
  } else if (is("false", 5)) {
    out = false;
    p_ += 5;
  } else if (is("null", 4)) {
    out = nullptr;
    p_ += 4;
  } else {
    fail(p_, "invalid literal, expected true, false or null");
  }
}

}  // namespace engine
