#pragma once
// JSON pointers as the loader writes them in messages: "/scene/objects/2/components/0/_speed".
// A key's "~" and "/" are written "~0" and "~1".
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline void appendPathKey(std::string& path, std::string_view key) {
  path += '/';
  std::size_t plain = 0;  // the part before the first character to escape, appended at once
  while (plain < key.size() && key[plain] != '~' && key[plain] != '/') ++plain;
  path.append(key.data(), plain);
  for (char c : key.substr(plain)) {
    if (c == '~')
      path += "~0";
    else if (c == '/')
      path += "~1";
    else
      path += c;
  }
}

inline void appendPathIndex(std::string& path, std::size_t index) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, index).ptr;
  path += '/';
  path.append(digits, static_cast<std::size_t>(end - digits));
}

}  // namespace engine
