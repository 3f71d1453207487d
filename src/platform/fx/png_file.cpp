/*
 * Encodes the picture in memory, writes it to a neighbouring temporary file and renames that onto
 * the target, which is therefore not touched until all bytes are written. Once the temporary file
 * is open, a failure removes it before reporting.
 */
#include "platform/fx/png_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <stb/stb_image_write.h>

namespace engine {

namespace {

bool fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// Appending makes the result independent of how many pieces the encoder delivers.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<unsigned char>*>(context);
  const auto* bytes = static_cast<const unsigned char*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

bool writePngFile(const std::string& path, int width, int height, const std::uint8_t* rgba, int rowBytes,
                  std::string* error) {
  // A width of 10 needs at least 40 bytes per row; a larger rowBytes means padding between rows.
  if (width <= 0 || height <= 0 || !rgba || rowBytes < width * 4)
    return fail(error, path + ": cannot write an empty or malformed picture");
  std::vector<unsigned char> encoded;
  if (!stbi_write_png_to_func(appendBytes, &encoded, width, height, 4, rgba, rowBytes) || encoded.empty())
    return fail(error, path + ": PNG encoding failed");

  const std::string temp = path + ".tmp";
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) return fail(error, path + ": cannot create file: " + std::strerror(errno));
  bool written = std::fwrite(encoded.data(), 1, encoded.size(), file) == encoded.size();
  // Saved at once because later calls may overwrite errno; the "&& written" tests below keep the
  // code of the first failure.
  int writeErrno = errno;
  if (std::fflush(file) != 0 && written) {
    written = false;
    writeErrno = errno;
  }
  // fclose stands first in the condition so that the file is closed even after a failed write.
  if (std::fclose(file) != 0 && written) {
    written = false;
    writeErrno = errno;
  }
  if (!written) {
    std::remove(temp.c_str());
    return fail(error, path + ": write failed: " + std::strerror(writeErrno));
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    int renameErrno = errno;
    std::remove(temp.c_str());
    return fail(error, path + ": cannot replace file: " + std::strerror(renameErrno));
  }
  return true;
}

}  // namespace engine
