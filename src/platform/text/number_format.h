#pragma once
// Number formatting for the game's labels, after the composite formats of the original game
// ("LEVEL {0}", "x{0:F1}", "+{0:F1}", "{0}{1:0}"). Culture-free: '.' separates decimals, no
// digit grouping.
//
// Rounding: a float (or double) is rounded from its shortest round-trip decimal digits, the text
// "{0}" shows, with halves away from zero. So 2.5f -> "3" ("F0"), 0.25f -> "0.3", and 0.35f ->
// "0.4" ("F1") although its exact binary value 0.34999999403... lies below the half. A negative
// value that rounds to zero prints without its sign: -0.04f -> "0.0" ("F1"), -0.4f -> "0" ("0").
// NaN and infinities print "NaN", "Infinity", "-Infinity" in every format.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text/format_arg.h"

namespace engine {

// "F<decimals>": fixed point; decimals 0..99.
std::string formatFixed(float value, int decimals);
std::string formatFixed(double value, int decimals);
std::string formatFixed(long long value, int decimals);

// Custom "0": the whole number, rounded as above (the same text as "F0").
std::string formatWhole(float value);

// The whole number formatWhole shows for `value`, told without formatting, or nothing where the
// text is needed to tell it (within rounding reach of a half, or not finite). A label that shows
// a whole number every frame formats only when this changes.
std::optional<double> shownWhole(float value);

// General format of a float: the shortest text that reads back to the same float, as "{0}" shows
// it. Plain digits for magnitudes from 1e-4 up to 10^max(7, digits); scientific notation with a
// signed, at least two-digit exponent outside that: 30 -> "30", 5.5 -> "5.5", 12.6f -> "12.6",
// 0.0001f -> "0.0001", 1e-5f -> "1E-05", 1e7f -> "1E+07", 3.4e38f -> "3.4E+38". -0 prints "0".
std::string formatGeneral(float value);
// The same for a double, with 15 in place of 7.
std::string formatGeneral(double value);

// Replaces each "{N}" or "{N:specifier}" by argument N formatted with `specifier` (see
// FormatArg); "{{" and "}}" stand for braces. Throws std::invalid_argument naming the format
// for a malformed item, an index without an argument or an unsupported specifier.
std::string formatCompositeArgs(std::string_view format, const FormatArg* args, std::size_t count);

template <class... Args>
std::string formatComposite(std::string_view format, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return formatCompositeArgs(format, list.data(), list.size());
}

}  // namespace engine
