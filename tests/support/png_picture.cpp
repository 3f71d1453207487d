/*
 * Decodes a picture file into a flat RGBA8 array and answers questions about single texels and the
 * variety of colours. The decoder is compiled into this file as static functions. A successful
 * load fills the size and the texels that the two queries read.
 */
#include "support/png_picture.h"

#include <unordered_set>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace sd_test {

bool PngPicture::load(const std::string& path) {
  int channels = 0;
  // Asking for 4 channels makes stb convert to RGBA, so the copy is width * height * 4 bytes
  // whatever count lands in channels.
  stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!data) return false;
  rgba.assign(data, data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  stbi_image_free(data);
  return true;
}

PngPicture::Rgba PngPicture::at(int x, int y) const {
  // Real channels lie in 0..255, so -1 cannot be mistaken for a texel.
  if (x < 0 || y < 0 || x >= width || y >= height) return {-1, -1, -1, -1};
  // Row-major order: in a picture 10 wide, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

std::size_t PngPicture::distinctColours() const {
  std::unordered_set<std::uint32_t> seen;
  // Alpha is left out of the key, so texels that differ only in alpha count as one colour.
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
    seen.insert(static_cast<std::uint32_t>(rgba[i]) << 16 | static_cast<std::uint32_t>(rgba[i + 1]) << 8 | rgba[i + 2]);
  return seen.size();
}

}  // namespace sd_test
