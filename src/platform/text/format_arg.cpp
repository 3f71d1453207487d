/*
 * Turns one stored argument into text according to its specifier. A string is returned before the
 * specifier is even parsed; a number has it parsed into a style and a decimal count, and its
 * stored type then picks the formatting overload.
 */
#include "platform/text/format_arg.h"

#include <charconv>
#include <stdexcept>

#include "platform/text/number_format.h"

namespace engine {
namespace {

enum class Style { General, Fixed, Whole };

// Reads "", "F", "F<n>", "f<n>" or "0"; "F" alone means two decimals.
Style parseSpecifier(std::string_view specifier, int& decimals) {
  if (specifier.empty()) return Style::General;
  if (specifier == "0") return Style::Whole;
  if (specifier.front() == 'F' || specifier.front() == 'f') {
    const std::string_view digits = specifier.substr(1);
    decimals = 2;
    if (digits.empty()) return Style::Fixed;
    // The parse must consume every character and land in 0..99: "F2x" stops early and "F-1" reads
    // as -1, so both reach the throw below.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), decimals);
    if (ec == std::errc() && end == digits.data() + digits.size() && decimals >= 0 && decimals <= 99) {
      return Style::Fixed;
    }
  }
  throw std::invalid_argument("unsupported number format \"" + std::string(specifier) + "\"");
}

}  // namespace

std::string FormatArg::format(std::string_view specifier) const {
  if (const auto* text = std::get_if<std::string>(&value_)) return *text;
  int decimals = 0;
  const Style style = parseSpecifier(specifier, decimals);
  if (style == Style::Whole) decimals = 0;
  if (const auto* whole = std::get_if<long long>(&value_)) {
    return style == Style::General ? std::to_string(*whole) : formatFixed(*whole, decimals);
  }
  // A float is not widened to double first, because 0.1f would then show the digits
  // 0.10000000149011612.
  if (const auto* single = std::get_if<float>(&value_)) {
    return style == Style::General ? formatGeneral(*single) : formatFixed(*single, decimals);
  }
  const double real = std::get<double>(value_);
  return style == Style::General ? formatGeneral(real) : formatFixed(real, decimals);
}

}  // namespace engine
