/*
 * Numbers become text in two stages: a value is first reduced to decimal digits with a scale, then
 * laid out as fixed point or in general form, so all rounding works on decimal digits and not on
 * binary values. NaN and infinities are turned into their names before that, since the decimal
 * form cannot hold them. The composite formatter scans a template and passes each item to its
 * argument, which calls back into the formatting functions here.
 */
#include "platform/text/number_format.h"

#include "platform/text/float_text.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

namespace engine {
namespace {

// A finite number as decimal digits: value = (negative ? -1 : 1) * 0.digits * 10^scale.
// Zero has no digits.
struct Decimal {
  bool negative = false;
  std::string digits;
  // Places the decimal point relative to the front of the digits: 12.5 is "125" with scale 2, 0.05
  // is "5" with scale -1.
  int scale = 0;
};

// Takes finite values only: the text of a NaN or an infinity has no exponent to split at.
template <class Real>
Decimal shortestDecimal(Real value) {
  const std::string text = shortestScientific(value);
  const std::string_view written(text);
  Decimal d;
  std::size_t at = 0;
  if (written[at] == '-') {
    d.negative = true;
    ++at;
  }
  const std::size_t e = written.find('e');
  for (std::size_t i = at; i < e; ++i) {
    if (written[i] != '.') d.digits += written[i];
  }
  int exponent = 0;
  const std::string_view expText = written.substr(e + 1);
  // std::from_chars accepts a minus sign but not a plus, so the plus is stepped over.
  const char* first = expText.data() + (expText.front() == '+' ? 1 : 0);
  std::from_chars(first, expText.data() + expText.size(), exponent);
  // The text has one digit before its point, the decimal form none, hence the extra one:
  // "1.25e+01" gives "125" with scale 2.
  d.scale = exponent + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.scale = 0;
  return d;
}

Decimal integerDecimal(long long value) {
  Decimal d;
  d.negative = value < 0;
  // Through unsigned so that the most negative value has a magnitude too.
  unsigned long long magnitude = d.negative ? 0ULL - static_cast<unsigned long long>(value)
                                            : static_cast<unsigned long long>(value);
  d.digits = std::to_string(magnitude);
  // The scale is taken before trailing zeros are dropped, so 1200 becomes "12" with scale 4.
  d.scale = static_cast<int>(d.digits.size());
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.scale = 0;
  return d;
}

// Adds one to a string of decimal digits; "99" -> "100".
void increment(std::string& digits) {
  // Carries from the right: each 9 turns to 0 until a smaller digit absorbs the one.
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

// Works on the digits as one whole number and sets the point last. For 0.35 with one decimal, keep
// is 1, "3" is taken, the following 5 rounds it to "4", and the result is "0.4".
std::string fixed(const Decimal& d, int decimals) {
  // The digits of round(|value| * 10^decimals), halves away from zero.
  const int keep = d.scale + decimals;
  std::string whole;
  if (keep > 0) {
    const std::size_t taken = std::min<std::size_t>(static_cast<std::size_t>(keep), d.digits.size());
    whole = d.digits.substr(0, taken);
    whole.append(static_cast<std::size_t>(keep) - taken, '0');
  }
  // With keep at 0 the first digit alone decides, so 0.5 without decimals becomes "1". A negative
  // keep means the value is under a tenth of the last place shown, and it goes to zero.
  const bool roundUp = keep >= 0 && static_cast<std::size_t>(keep) < d.digits.size() &&
                       d.digits[static_cast<std::size_t>(keep)] >= '5';
  if (whole.empty()) whole = "0";
  if (roundUp) increment(whole);
  const std::size_t first = whole.find_first_not_of('0');
  const bool isZero = first == std::string::npos;
  whole.erase(0, isZero ? whole.size() : first);
  // Guarantees a digit before the point: 0.05 with two decimals arrives as "5" and is padded to
  // "005", giving "0.05".
  if (whole.size() < static_cast<std::size_t>(decimals) + 1) {
    whole.insert(0, static_cast<std::size_t>(decimals) + 1 - whole.size(), '0');
  }
  std::string out = (d.negative && !isZero) ? "-" : "";
  out += whole.substr(0, whole.size() - static_cast<std::size_t>(decimals));
  if (decimals > 0) out += "." + whole.substr(whole.size() - static_cast<std::size_t>(decimals));
  return out;
}

std::string general(const Decimal& d, int precision) {
  if (d.digits.empty()) return "0";
  const int count = static_cast<int>(d.digits.size());
  std::string out = d.negative ? "-" : "";
  // With precision 7, 1e7f has scale 8 and one digit, so it goes scientific, while 16777216f has
  // eight digits of its own and stays plain. At the small end 0.0001 has scale -3 and is still
  // plain.
  if (d.scale > std::max(count, precision) || d.scale < -3) {
    out += d.digits.substr(0, 1);
    if (count > 1) out += "." + d.digits.substr(1);
    const int exponent = d.scale - 1;
    const std::string expDigits = std::to_string(std::abs(exponent));
    out += exponent < 0 ? "E-" : "E+";
    out += (expDigits.size() < 2 ? "0" : "") + expDigits;
    return out;
  }
  if (d.scale <= 0) return out + "0." + std::string(static_cast<std::size_t>(-d.scale), '0') + d.digits;
  if (d.scale >= count) return out + d.digits + std::string(static_cast<std::size_t>(d.scale - count), '0');
  return out + d.digits.substr(0, static_cast<std::size_t>(d.scale)) + "." +
         d.digits.substr(static_cast<std::size_t>(d.scale));
}

template <class Real>
bool nonFinite(Real value, std::string& out) {
  if (std::isnan(value)) {
    out = "NaN";
    return true;
  }
  if (std::isinf(value)) {
    out = value < 0 ? "-Infinity" : "Infinity";
    return true;
  }
  return false;
}

void checkDecimals(int decimals) {
  if (decimals < 0 || decimals > 99) {
    throw std::invalid_argument("fixed-point formats take 0 to 99 decimals, not " + std::to_string(decimals));
  }
}

template <class Real>
std::string fixedReal(Real value, int decimals) {
  // Checked before the non-finite test, so a bad count throws even for NaN.
  checkDecimals(decimals);
  std::string named;
  if (nonFinite(value, named)) return named;
  return fixed(shortestDecimal(value), decimals);
}

[[noreturn]] void malformed(std::string_view format, std::string_view why) {
  throw std::invalid_argument("format \"" + std::string(format) + "\": " + std::string(why));
}

}  // namespace

std::string formatFixed(float value, int decimals) { return fixedReal(value, decimals); }
std::string formatFixed(double value, int decimals) { return fixedReal(value, decimals); }

std::string formatFixed(long long value, int decimals) {
  checkDecimals(decimals);
  return fixed(integerDecimal(value), decimals);
}

std::optional<double> shownWhole(float value) {
  if (!std::isfinite(value)) return std::nullopt;
  // The text rounds the shortest digits, which lie within half a float step of the value: away
  // from a half by more than that, they round as the value itself does.
  const double v = value;
  const double fraction = v - std::floor(v);
  // The margin grows with the value and reaches 0.5 near 4.17 million; from there on even whole
  // numbers return nothing.
  if (std::fabs(fraction - 0.5) <= 1.2e-7 * std::fabs(v) + 1e-30) return std::nullopt;
  // This rounds halves upward, which would take -2.5 to -2 where the text says -3, but halves have
  // already returned above.
  const double whole = std::floor(v + 0.5);
  return whole == 0 ? 0.0 : whole;
}

std::string formatWhole(float value) { return formatFixed(value, 0); }

std::string formatGeneral(float value) {
  std::string named;
  if (nonFinite(value, named)) return named;
  return general(shortestDecimal(value), 7);
}

std::string formatGeneral(double value) {
  std::string named;
  if (nonFinite(value, named)) return named;
  return general(shortestDecimal(value), 15);
}

// A single left-to-right pass; argument text is appended to the output and not scanned again, so
// braces inside an argument are plain text.
std::string formatCompositeArgs(std::string_view format, const FormatArg* args, std::size_t count) {
  std::string out;
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      malformed(format, "a lone '}'; write \"}}\" for a brace");
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    // The first closing brace ends the item, so a specifier cannot contain one.
    const std::size_t close = format.find('}', i);
    if (close == std::string_view::npos) malformed(format, "a '{' without its '}'");
    const std::string_view item = format.substr(i + 1, close - i - 1);
    const std::size_t colon = item.find(':');
    const std::string_view indexText = item.substr(0, colon);
    std::size_t index = 0;
    const auto [end, ec] = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
    // The number must fill everything before the colon: "{}", "{-1}" and "{0 }" are all malformed.
    if (indexText.empty() || ec != std::errc() || end != indexText.data() + indexText.size()) {
      malformed(format, "\"{" + std::string(item) + "}\" does not start with an argument number");
    }
    if (index >= count) {
      malformed(format, "argument " + std::to_string(index) + " is missing (" + std::to_string(count) + " given)");
    }
    const std::string_view specifier = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
    try {
      out += args[index].format(specifier);
    } catch (const std::invalid_argument& ex) {
      // Rethrown with the whole template in the message, since the argument knows only its
      // specifier.
      malformed(format, ex.what());
    }
    i = close + 1;
  }
  return out;
}

}  // namespace engine
