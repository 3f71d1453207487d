#pragma once
// Marks a test that checks the host rather than the game (process ids, the C library's error
// texts, the native executable, file descriptor capture): it is skipped in the web build, which
// runs under node with one process id for every program.
#include <gtest/gtest.h>

#include <string_view>

#ifdef __EMSCRIPTEN__
#define SD_HOST_DEPENDENT(why) GTEST_SKIP() << "depends on the host: " << (why)
#else
#define SD_HOST_DEPENDENT(why) static_cast<void>(why)
#endif

namespace sd_test {

// A case made of a FIFO, a device or a symbolic link (a loop included) tests the host's file
// system: node's in-memory one, under which the web build's tests run, has none of them as a
// desktop has, so such cases run natively only.
inline bool hostLacksSpecialFile(std::string_view caseName) {
#ifdef __EMSCRIPTEN__
  for (std::string_view word : {"FIFO", "symlink", "symbolic", "device"})
    if (caseName.find(word) != std::string_view::npos) return true;
#else
  static_cast<void>(caseName);
#endif
  return false;
}

}  // namespace sd_test
