#pragma once
// A PNG file read back into RGBA8 texels (rows top first), for checks on screenshots.
#include <cstdint>
#include <string>
#include <vector>

namespace sd_test {

struct PngPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  // False when the file cannot be read or decoded.
  bool load(const std::string& path);
  struct Rgba {
    int r, g, b, a;
  };
  Rgba at(int x, int y) const;
  // How many different colours the picture holds (a blank picture has one).
  std::size_t distinctColours() const;
};

}  // namespace sd_test
