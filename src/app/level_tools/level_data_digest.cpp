/*
 * Folds an asset folder into one 64-bit value: regular files are listed by path relative to the
 * root, sorted, then each name and its bytes go through the same running hash. The first listing
 * or read failure ends the work with an empty string and a reason.
 */
#include "app/level_tools/level_data_digest.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/services/atomic_file.h"

namespace app {
namespace {

namespace fs = std::filesystem;

void mix(std::uint64_t& hash, std::string_view bytes) {
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
}

}  // namespace

std::string levelDataDigest(const std::string& root, std::string& error) {
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), root, ec).generic_string());
  if (ec) {
    error = "cannot list the asset folder \"" + root + "\": " + ec.message();
    return "";
  }
  // Directory iteration has no fixed order, so without the sort equal folders could give different
  // digests.
  std::sort(files.begin(), files.end());
  std::uint64_t hash = 14695981039346656037ull;
  for (const std::string& name : files) {
    const engine::FileContents contents = engine::readFile(fs::path(root) / name);
    if (!contents.result) {
      error = contents.result.message;
      return "";
    }
    mix(hash, name);
    // Keeps name and contents apart: "ab" with "c" would otherwise mix like "a" with "bc".
    mix(hash, std::string_view("\0", 1));
    mix(hash, contents.bytes);
    mix(hash, std::string_view("\0", 1));
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace app
