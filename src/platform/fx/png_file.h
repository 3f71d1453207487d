#pragma once
// Writing RGBA8 pictures as PNG files (painted walls, screenshots).
#include <cstdint>
#include <string>

namespace engine {

// Encodes `width` x `height` RGBA8 texels, rows top first, `rowBytes` apart, and writes them to
// `path` through a temporary file renamed into place, so a failed write leaves no partial picture.
// On failure returns false with a message naming the file in `error` (when given).
bool writePngFile(const std::string& path, int width, int height, const std::uint8_t* rgba, int rowBytes,
                  std::string* error = nullptr);

}  // namespace engine
