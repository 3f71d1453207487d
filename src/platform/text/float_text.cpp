#include "platform/text/float_text.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine {
namespace {

// A positive finite value as digits d0.d1d2... times 10^exponent, trailing zeros removed.
struct Digits {
  std::string digits;
  int exponent = 0;
};

float parse(const char* text, float*) { return std::strtof(text, nullptr); }
double parse(const char* text, double*) { return std::strtod(text, nullptr); }

template <class Real>
bool readsBack(std::uint64_t mantissa, int scale, Real value) {
  char text[48];
  std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(mantissa), scale);
  return parse(text, static_cast<Real*>(nullptr)) == value;
}

// The fewest digits that read back to `value`; of those, the nearest to it. printf rounds
// correctly (ties to even), so its n-digit text is the nearest n-digit decimal; where the range
// that reads back is lopsided (at a power of two) a neighbour of it may read back instead.
template <class Real>
Digits shortestDigits(Real value) {
  constexpr int most = std::numeric_limits<Real>::max_digits10;
  for (int n = 1; n <= most; ++n) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", n - 1, static_cast<double>(value));
    std::uint64_t mantissa = 0;
    const char* p = text;
    for (; *p != 'e'; ++p) {
      if (*p != '.') mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    const int exponent = std::atoi(p + 1);
    const int scale = exponent - (n - 1);
    std::uint64_t chosen = 0;
    if (readsBack(mantissa, scale, value)) {
      chosen = mantissa;
    } else if (readsBack(mantissa + 1, scale, value)) {
      chosen = mantissa + 1;
    } else if (mantissa > 1 && readsBack(mantissa - 1, scale, value)) {
      chosen = mantissa - 1;
    } else if (n < most) {
      continue;
    } else {
      chosen = mantissa;
    }
    Digits d;
    d.digits = std::to_string(chosen);
    d.exponent = scale + static_cast<int>(d.digits.size()) - 1;
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    return d;
  }
  return {};
}

std::string scientific(const Digits& d) {
  std::string out(1, d.digits[0]);
  if (d.digits.size() > 1) out += '.' + d.digits.substr(1);
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
  return out + exponent;
}

// Plain digits. A whole number with more digits than the shortest ones prints its exact value,
// as to_chars does (of two texts of one length it takes the nearer).
template <class Real>
std::string plain(const Digits& d, Real value) {
  const int count = static_cast<int>(d.digits.size());
  if (d.exponent >= count - 1) {
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
    return text;
  }
  if (d.exponent >= 0) {
    const auto point = static_cast<std::size_t>(d.exponent + 1);
    return d.digits.substr(0, point) + '.' + d.digits.substr(point);
  }
  return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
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
  const std::string sign = value < 0 ? "-" : "";
  const Real magnitude = std::fabs(value);
  const Digits d = shortestDigits(magnitude);
  std::string sci = scientific(d);
  if (alwaysScientific) return sign + sci;
  std::string fixed = plain(d, magnitude);
  return sign + (fixed.size() <= sci.size() ? fixed : sci);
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
