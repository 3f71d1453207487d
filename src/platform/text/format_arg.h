#pragma once
// One argument of formatComposite: a whole number, a float, a double or a text.
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine {

class FormatArg {
 public:
  template <class Int, std::enable_if_t<std::is_integral_v<Int> && !std::is_same_v<Int, bool> &&
                                            !std::is_same_v<Int, char>, int> = 0>
  FormatArg(Int value) : value_(static_cast<long long>(value)) {}
  FormatArg(float value) : value_(value) {}
  FormatArg(double value) : value_(value) {}
  FormatArg(const char* text) : value_(std::string(text)) {}
  FormatArg(std::string_view text) : value_(std::string(text)) {}
  FormatArg(const std::string& text) : value_(text) {}
  // "True"/"False" is not a label this game shows; a bool here is a mistake.
  FormatArg(bool) = delete;

  // `specifier` is what follows the colon in "{0:F1}": "" (general), "F<n>"/"f<n>" or "0". A text
  // ignores it. Throws std::invalid_argument for any other specifier.
  std::string format(std::string_view specifier) const;

 private:
  std::variant<long long, float, double, std::string> value_;
};

}  // namespace engine
