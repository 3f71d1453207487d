#pragma once
// Event lines as the SDK calls gave them: each line's ,"id":"...","time":N cut out, for tests
// that check the calls and not the ids.
#include <regex>
#include <string>

namespace sd_test {

inline std::string withoutStamps(const std::string& text) {
  static const std::regex stamp(R"(,?"id":"[0-9a-f]+-[0-9]+","time":-?[0-9]+)");
  return std::regex_replace(text, stamp, "");
}

}  // namespace sd_test
