#pragma once
// JSON pointers as the loader writes them in messages: "/scene/objects/2/components/0/_speed".
// A key's "~" and "/" are written "~0" and "~1".
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline void appendPathKey(std::string& path, std::string_view key) {
  path += '/';
  for (char c : key) {
    if (c == '~')
      path += "~0";
    else if (c == '/')
      path += "~1";
    else
      path += c;
  }
}

inline void appendPathIndex(std::string& path, std::size_t index) {
  path += '/';
  path += std::to_string(index);
}

}  // namespace engine
