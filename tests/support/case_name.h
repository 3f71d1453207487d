#pragma once
// Readable names for the cases of parameterized suites, so test lists and ctest's output show
// "amount_minus5" instead of a byte dump of the case.
#include <cctype>
#include <sstream>
#include <string>
#include <string_view>

namespace sd_test {

// A gtest case name from free text: letters and digits kept, every other run becomes one '_'.
inline std::string caseName(std::string_view text) {
  std::string out;
  for (char ch : text) {
    if (std::isalnum(static_cast<unsigned char>(ch)))
      out += ch;
    else if (!out.empty() && out.back() != '_')
      out += '_';
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out.empty() ? "case" : out;
}

// A number as a name part: "12", "12_6", "minus5".
inline std::string numberName(double value) {
  std::ostringstream text;
  text << (value < 0 ? -value : value);
  std::string digits = text.str();
  for (char& ch : digits)
    if (ch == '.') ch = '_';
  return value < 0 ? "minus" + digits : digits;
}

}  // namespace sd_test
