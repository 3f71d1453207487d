#pragma once
// Floats as text, the same bytes on every platform: the shortest decimal that reads back to the
// same value, laid out as std::to_chars lays it out (plain digits when that is no longer than
// scientific notation, "1e+20" otherwise), and reading as std::from_chars reads (no leading space
// or '+', no hex). Reports, traces, saves and the state hash go through here, so a run on another
// standard library (the web build's has no floating to_chars) writes what the desktop writes.
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

// Shortest round-trip text of a value, as std::to_chars(first, last, value) writes it.
std::string shortestText(float value);
std::string shortestText(double value);

// The same digits always in scientific notation, as std::chars_format::scientific writes them.
std::string shortestScientific(float value);
std::string shortestScientific(double value);

// Reads the longest number at the start of `text`, as std::from_chars does. `used` is the count
// of characters read; on an error `out` keeps its value (invalid_argument: no number at all;
// result_out_of_range: too large or too small for the type).
std::errc readFloat(std::string_view text, float& out, std::size_t& used);
std::errc readFloat(std::string_view text, double& out, std::size_t& used);

// True when the whole of `text` is one number that fits.
bool readWholeFloat(std::string_view text, float& out);
bool readWholeFloat(std::string_view text, double& out);

}  // namespace engine
