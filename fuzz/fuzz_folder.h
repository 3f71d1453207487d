#pragma once
// The scratch folder of one fuzzing process: made under $SD_FUZZ_TMP (else /tmp) at start, removed
// with everything in it when the process exits, so long runs leave nothing behind.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace sd_fuzz {

// Makes "<base>/sd-<name>-fuzz-XXXXXX" once; aborts when it cannot (a fuzzer without it is useless).
inline const std::filesystem::path& scratchFolder(const char* name) {
  static std::filesystem::path folder;
  if (!folder.empty()) return folder;
  const char* base = std::getenv("SD_FUZZ_TMP");
  std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/sd-" + name + "-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  folder = pattern;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  });
  return folder;
}

}  // namespace sd_fuzz
