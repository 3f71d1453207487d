#include "platform/text/float_text.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

namespace engine {
namespace {

// A positive finite value as digits d0.d1d2... times 10^exponent, trailing zeros removed.
struct Digits {
  char digits[24] = {};
  int count = 0;
  int exponent = 0;
};

float parse(const char* text, float*) { return std::strtof(text, nullptr); }
double parse(const char* text, double*) { return std::strtod(text, nullptr); }

// The fewest digits that read back to `value`, the nearest of them to it: fmt's shortest
// round-trip text (its own layout, fixed or scientific), taken apart into digits and exponent.
template <class Real>
Digits shortestDigits(Real value) {
  char text[64];
  const auto written = fmt::format_to_n(text, sizeof text - 1, FMT_STRING("{}"), value);
  const char* end = text + std::min<std::size_t>(written.size, sizeof text - 1);
  Digits d;
  int point = -1;      // digits before the decimal point, -1 while none is seen
  int leading = 0;     // zeros skipped before the first significant digit
  const char* p = text;
  for (; p != end && *p != 'e'; ++p) {
    if (*p == '.') {
      point = d.count + leading;
    } else if (*p == '0' && d.count == 0) {
      ++leading;
    } else {
      d.digits[d.count++] = *p;
    }
  }
  const int whole = point < 0 ? d.count + leading : point;
  int scale = 0;
  if (p != end) {
    bool negative = false;
    ++p;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    for (; p != end; ++p) scale = scale * 10 + (*p - '0');
    if (negative) scale = -scale;
  }
  d.exponent = whole - leading - 1 + scale;
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  return d;
}

void appendExponent(std::string& out, int exponent) {
  out += 'e';
  out += exponent < 0 ? '-' : '+';
  unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
  char text[8];
  int n = 0;
  do {
    text[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (n < 2) text[n++] = '0';
  while (n > 0) out += text[--n];
}

std::size_t exponentLength(int exponent) {
  const int magnitude = exponent < 0 ? -exponent : exponent;
  return magnitude >= 100 ? 5 : 4;
}

void appendScientific(std::string& out, const Digits& d) {
  out += d.digits[0];
  if (d.count > 1) {
    out += '.';
    out.append(d.digits + 1, static_cast<std::size_t>(d.count - 1));
  }
  appendExponent(out, d.exponent);
}

// Plain digits. A whole number with more digits than the shortest ones prints its exact value,
// as to_chars does (of two texts of one length it takes the nearer).
template <class Real>
void appendPlain(std::string& out, const Digits& d, Real value) {
  const int count = d.count;
  if (d.exponent >= count - 1) {
    if (value < static_cast<Real>(18446744073709551616.0)) {
      out += std::to_string(static_cast<std::uint64_t>(value));
    } else {
      char text[400];
      std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
      out += text;
    }
    return;
  }
  if (d.exponent >= 0) {
    const auto point = static_cast<std::size_t>(d.exponent + 1);
    out.append(d.digits, point);
    out += '.';
    out.append(d.digits + point, static_cast<std::size_t>(count) - point);
    return;
  }
  out += "0.";
  out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
  out.append(d.digits, static_cast<std::size_t>(count));
}

// The length of the plain text of `d`, a number with a fraction.
std::size_t plainLength(const Digits& d) {
  if (d.exponent >= 0) return static_cast<std::size_t>(d.count + 1);
  return static_cast<std::size_t>(1 - d.exponent + d.count);
}

template <class Real>
std::string special(Real value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  return std::signbit(value) ? "-0" : "0";
}

template <class Real>
std::string shortestOf(Real value, bool alwaysScientific) {
  if (!std::isfinite(value) || value == 0) {
    if (alwaysScientific && std::isfinite(value)) return special(value) + "e+00";
    return special(value);
  }
  std::string out;
  if (value < 0) out += '-';
  const Real magnitude = std::fabs(value);
  const Digits d = shortestDigits(magnitude);
  const std::size_t sciLength = static_cast<std::size_t>(d.count + (d.count > 1 ? 1 : 0)) + exponentLength(d.exponent);
  if (alwaysScientific) {
    appendScientific(out, d);
  } else if (d.exponent >= d.count - 1) {
    // A whole number: its exact digits may be one fewer than the exponent says.
    const std::size_t sign = out.size();
    appendPlain(out, d, magnitude);
    if (out.size() - sign > sciLength) {
      out.resize(sign);
      appendScientific(out, d);
    }
  } else if (plainLength(d) > sciLength) {
    appendScientific(out, d);
  } else {
    appendPlain(out, d, magnitude);
  }
  return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool startsWithWord(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if ((text[i] | 0x20) != word[i]) return false;
  }
  return true;
}

// The length of the number at the start of `text` in from_chars' general form, 0 if none.
std::size_t numberLength(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  const std::string_view rest = text.substr(i);
  if (startsWithWord(rest, "infinity")) return i + 8;
  if (startsWithWord(rest, "inf")) return i + 3;
  if (startsWithWord(rest, "nan")) {
    std::size_t j = i + 3;
    if (j < text.size() && text[j] == '(') {
      std::size_t k = j + 1;
      while (k < text.size() && (isDigit(text[k]) || ((text[k] | 0x20) >= 'a' && (text[k] | 0x20) <= 'z') || text[k] == '_')) ++k;
      if (k < text.size() && text[k] == ')') j = k + 1;
    }
    return j;
  }
  std::size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && isDigit(text[j])) {
      while (j < text.size() && isDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

template <class Real>
std::errc readOf(std::string_view text, Real& out, std::size_t& used) {
  const std::size_t length = numberLength(text);
  if (length == 0) {
    used = 0;
    return std::errc::invalid_argument;
  }
  used = length;
  const std::string copy(text.substr(0, length));
  errno = 0;
  const Real value = parse(copy.c_str(), static_cast<Real*>(nullptr));
  // Overflow to infinity and underflow to zero are errors; a subnormal result is a value.
  const bool wordy = (copy[copy[0] == '-' ? 1 : 0] | 0x20) == 'i' || (copy[copy[0] == '-' ? 1 : 0] | 0x20) == 'n';
  if (errno == ERANGE && !wordy && (std::isinf(value) || value == 0)) return std::errc::result_out_of_range;
  out = value;
  return std::errc();
}

template <class Real>
bool readWholeOf(std::string_view text, Real& out) {
  Real value{};
  std::size_t used = 0;
  if (readOf(text, value, used) != std::errc() || used != text.size()) return false;
  out = value;
  return true;
}

}  // namespace

std::string shortestText(float value) { return shortestOf(value, false); }
std::string shortestText(double value) { return shortestOf(value, false); }
std::string shortestScientific(float value) { return shortestOf(value, true); }
std::string shortestScientific(double value) { return shortestOf(value, true); }
std::errc readFloat(std::string_view text, float& out, std::size_t& used) { return readOf(text, out, used); }
std::errc readFloat(std::string_view text, double& out, std::size_t& used) { return readOf(text, out, used); }
bool readWholeFloat(std::string_view text, float& out) { return readWholeOf(text, out); }
bool readWholeFloat(std::string_view text, double& out) { return readWholeOf(text, out); }

}  // namespace engine
